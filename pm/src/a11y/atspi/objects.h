// objects.h - the method calls and properties of AT-SPI2's interfaces, answered from the tree the
// window system published last; what changes anything is handed on as a request.
#ifndef PM_A11Y_ATSPI_OBJECTS_H
#define PM_A11Y_ATSPI_OBJECTS_H

#include <systemd/sd-bus.h>

#include <functional>
#include <memory>
#include <string>

#include "a11y/atspi/snapshot.h"
#include "a11y/bridge.h"

namespace pm {

class ObjectServer {
public:
    ObjectServer(std::string toolkit, std::function<void(AccessibleRequest)> request)
        : toolkit_(std::move(toolkit)), request_(std::move(request)) {}

    void setBusName(std::string name) { busName_ = std::move(name); }
    const std::string& busName() const { return busName_; }
    // The registry's desktop, which is the application's parent.
    void setDesktop(std::string name, std::string path) {
        desktopName_ = std::move(name);
        desktopPath_ = std::move(path);
    }
    void setSnapshot(std::unique_ptr<Snapshot> s) { snapshot_ = std::move(s); }
    const Snapshot* snapshot() const { return snapshot_.get(); }

    // A method call on a path below /org/a11y/atspi: answers it and returns 1, or returns 0 for
    // sd-bus to answer that there is no such method.
    int answer(sd_bus_message* m);

private:
    int answerAccessible(sd_bus_message* m, const Snapshot::Entry& e, const char* member);
    int answerComponent(sd_bus_message* m, const Snapshot::Entry& e, const char* member);
    int answerText(sd_bus_message* m, const AccessibleNode& n, const char* member);
    int answerEditableText(sd_bus_message* m, const AccessibleNode& n, const char* member);
    int answerAction(sd_bus_message* m, const AccessibleNode& n, const char* member);
    int answerSelection(sd_bus_message* m, const AccessibleNode& n, const char* member);
    int answerProperties(sd_bus_message* m, const Snapshot::Entry& e, const char* member);
    // Appends the property's value as a variant; false when the interface has no such property.
    bool appendProperty(sd_bus_message* r, const Snapshot::Entry& e, const std::string& interface,
                        const std::string& name);
    int appendReference(sd_bus_message* r, const AccessibleNode* n);
    int replyReference(sd_bus_message* m, const AccessibleNode* n);

    std::string toolkit_;
    std::function<void(AccessibleRequest)> request_;
    std::string busName_, desktopName_, desktopPath_;
    std::unique_ptr<Snapshot> snapshot_;
    int applicationId_ = 0;
};

}  // namespace pm

#endif
