// bridge.cpp - the module that serves the window system's accessible tree over AT-SPI2: finds the
// accessibility bus when a screen reader has turned it on, registers the application with its
// registry, answers from the trees the window system publishes and sends what changed as events.
// Everything of D-Bus happens on the thread that runs pmRunAccessibilityBridge.
#include <poll.h>
#include <time.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <systemd/sd-bus.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "a11y/atspi/changes.h"
#include "a11y/atspi/objects.h"
#include "a11y/atspi/textspan.h"
#include "a11y/bridge.h"

namespace pm {

namespace {

constexpr uint64_t kCallTimeout = 2'000'000;  // microseconds: nothing on the buses takes longer

const char* setting(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

class Bridge final : public AccessibleBridge {
public:
    Bridge(AccessibleHost* host, const AccessibleBridgeOptions& options)
        : host_(host),
          options_(options),
          objects_("pm", [host](AccessibleRequest r) { host->request(std::move(r)); }) {}

    ~Bridge() {
        sd_bus_slot_unref(slot_);
        sd_bus_flush_close_unref(a11y_);
        sd_bus_flush_close_unref(session_);
        if (wake_ >= 0) close(wake_);
    }

    void publish(std::shared_ptr<const AccessibleNode> tree) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_ = std::move(tree);
        }
        wake();
    }

    void wake() override {
        const uint64_t one = 1;
        if (wake_ >= 0) (void)!write(wake_, &one, sizeof one);
    }

    void run() {
        wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wake_ < 0) return fail(std::string("no wake-up: ") + std::strerror(errno));
        host_->attach(this);
        std::string address;
        if (findBus(&address) && connect(address) && embed()) {
            host_->serving();
            serve();
        }
        host_->attach(nullptr);
    }

private:
    void fail(const std::string& why) const {
        if (options_.forced)
            std::fprintf(stderr, "%s: no screen reader can read it: %s\n", options_.programName, why.c_str());
    }

    bool failed(int rc, const char* what, const sd_bus_error* error = nullptr) const {
        if (rc >= 0) return false;
        fail(std::string(what) + ": " + (error && error->message ? error->message : std::strerror(-rc)));
        return true;
    }

    bool statusSays(const char* property) {
        sd_bus_error error{};  // as SD_BUS_ERROR_NULL, which C++ cannot write
        int on = 0;
        const int rc = sd_bus_get_property_trivial(session_, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Status",
                                                   property, &error, 'b', &on);
        sd_bus_error_free(&error);
        return rc >= 0 && on;
    }

    // Handles what the bus has for us, or waits for it; false when the bus went or the window
    // system ends.
    bool waitOn(sd_bus* bus) {
        const int rc = sd_bus_process(bus, nullptr);
        if (rc < 0 || host_->ending()) return false;
        if (rc > 0) return true;
        pollfd fds[2] = {{sd_bus_get_fd(bus), (short)sd_bus_get_events(bus), 0}, {wake_, POLLIN, 0}};
        if (poll(fds, 2, pollTimeout(bus)) < 0 && errno != EINTR) return false;
        if (fds[1].revents & POLLIN) {
            uint64_t n;
            (void)!read(wake_, &n, sizeof n);
        }
        return !host_->ending();
    }

    // Milliseconds until the bus has something to time out, -1 for never.
    static int pollTimeout(sd_bus* bus) {
        uint64_t until = 0;
        if (sd_bus_get_timeout(bus, &until) <= 0 || until == UINT64_MAX) return -1;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const uint64_t usNow = uint64_t(now.tv_sec) * 1000000 + uint64_t(now.tv_nsec) / 1000;
        return until <= usNow ? 0 : int((until - usNow + 999) / 1000);
    }

    // The accessibility bus, when a screen reader listens: nothing here starts a bus or a daemon
    // unless forced. Asking org.a11y.Bus anything would start its launcher, so whether it has an
    // owner is asked first.
    bool findBus(std::string* address) {
        if (const char* given = setting("AT_SPI_BUS_ADDRESS")) {
            *address = given;
            return true;
        }
        if (failed(sd_bus_open_user(&session_), "no session bus")) return false;
        sd_bus_set_method_call_timeout(session_, kCallTimeout);
        sd_bus_error error{};
        sd_bus_message* reply = nullptr;
        int owned = 0;
        int rc = sd_bus_call_method(session_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                    "NameHasOwner", &error, &reply, "s", "org.a11y.Bus");
        if (rc >= 0) rc = sd_bus_message_read(reply, "b", &owned);
        sd_bus_message_unref(reply);
        reply = nullptr;
        if (failed(rc, "the session bus does not answer", &error)) return sd_bus_error_free(&error), false;
        if (!owned && !options_.forced) return false;
        if (!options_.forced && !statusSays("IsEnabled") && !statusSays("ScreenReaderEnabled")) {
            // Turned on later, from the desktop's settings: followed as it changes.
            if (!waitForEnabled()) return false;
        }
        rc = sd_bus_call_method(session_, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", &error, &reply,
                                "");
        const char* found = nullptr;
        if (rc >= 0) rc = sd_bus_message_read(reply, "s", &found);
        if (rc >= 0) *address = found;
        sd_bus_message_unref(reply);
        const bool ok = !failed(rc, "no accessibility bus", &error);
        sd_bus_error_free(&error);
        return ok;
    }

    static int statusChanged(sd_bus_message*, void* self, sd_bus_error*) {
        auto* b = static_cast<Bridge*>(self);
        b->enabled_ = b->statusSays("IsEnabled") || b->statusSays("ScreenReaderEnabled");
        return 0;
    }

    bool waitForEnabled() {
        sd_bus_slot* match = nullptr;
        const int rc = sd_bus_match_signal(session_, &match, "org.a11y.Bus", "/org/a11y/bus",
                                           "org.freedesktop.DBus.Properties", "PropertiesChanged", statusChanged, this);
        if (rc < 0) return false;
        enabled_ = statusSays("IsEnabled") || statusSays("ScreenReaderEnabled");
        while (!enabled_)
            if (!waitOn(session_)) break;
        sd_bus_slot_unref(match);
        return enabled_;
    }

    static int onMessage(sd_bus_message* m, void* self, sd_bus_error*) {
        return static_cast<Bridge*>(self)->objects_.answer(m);
    }

    bool connect(const std::string& address) {
        if (failed(sd_bus_new(&a11y_), "no bus connection")) return false;
        int rc = sd_bus_set_address(a11y_, address.c_str());
        if (rc >= 0) rc = sd_bus_set_bus_client(a11y_, 1);
        if (rc >= 0) rc = sd_bus_start(a11y_);
        if (failed(rc, ("cannot connect to the accessibility bus at " + address).c_str())) return false;
        sd_bus_set_method_call_timeout(a11y_, kCallTimeout);
        const char* name = nullptr;
        if (failed(sd_bus_get_unique_name(a11y_, &name), "no name on the accessibility bus")) return false;
        objects_.setBusName(name);
        return !failed(sd_bus_add_fallback(a11y_, &slot_, "/org/a11y/atspi", onMessage, this), "cannot serve");
    }

    // The registry learns of the application and answers with its desktop, the application's parent.
    bool embed() {
        sd_bus_error error{};
        sd_bus_message* reply = nullptr;
        int rc = sd_bus_call_method(a11y_, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                    "org.a11y.atspi.Socket", "Embed", &error, &reply, "(so)",
                                    objects_.busName().c_str(), kRootPath);
        const char* name = nullptr;
        const char* path = nullptr;
        if (rc >= 0) rc = sd_bus_message_read(reply, "(so)", &name, &path);
        if (rc >= 0) objects_.setDesktop(name, path);
        sd_bus_message_unref(reply);
        const bool ok = !failed(rc, "the registry does not take the application", &error);
        sd_bus_error_free(&error);
        return ok;
    }

    void serve() {
        while (!host_->ending()) {
            takeTree();
            sd_bus_flush(a11y_);
            if (!waitOn(a11y_)) break;
        }
    }

    // The tree published last: what changed since the one before is sent, then it is the one
    // answered from.
    void takeTree() {
        std::shared_ptr<const AccessibleNode> tree;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            tree.swap(pending_);
        }
        if (!tree) return;
        auto now = std::make_unique<Snapshot>(std::move(tree));
        const std::vector<BusEvent> events = changesBetween(objects_.snapshot(), *now);
        const Snapshot* before = objects_.snapshot();
        // Events about nodes that went are sent while the old tree still answers for them.
        for (const BusEvent& e : events)
            if (before && before->find(e.path) && !now->find(e.path)) send(e);
        objects_.setSnapshot(std::move(now));
        for (const BusEvent& e : events)
            if (objects_.snapshot()->find(e.path)) send(e);
    }

    void send(const BusEvent& e) {
        sd_bus_message* m = nullptr;
        int rc = sd_bus_message_new_signal(a11y_, &m, e.path.c_str(), e.interface.c_str(), e.member.c_str());
        if (rc >= 0) rc = sd_bus_message_append(m, "sii", e.detail.c_str(), e.detail1, e.detail2);
        if (rc >= 0) {
            switch (e.data) {
            case BusEvent::Data::Int: rc = sd_bus_message_append(m, "v", "i", 0); break;
            case BusEvent::Data::String: rc = sd_bus_message_append(m, "v", "s", validUtf8(e.text).c_str()); break;
            case BusEvent::Data::Double: rc = sd_bus_message_append(m, "v", "d", e.number); break;
            case BusEvent::Data::Reference:
                rc = sd_bus_message_append(m, "v", "(so)", objects_.busName().c_str(), e.text.c_str());
                break;
            }
        }
        if (rc >= 0) rc = sd_bus_message_append(m, "a{sv}", 0);
        if (rc >= 0) sd_bus_send(a11y_, m, nullptr);
        sd_bus_message_unref(m);
    }

    AccessibleHost* host_;
    AccessibleBridgeOptions options_;
    ObjectServer objects_;
    sd_bus* session_ = nullptr;
    sd_bus* a11y_ = nullptr;
    sd_bus_slot* slot_ = nullptr;
    int wake_ = -1;
    bool enabled_ = false;
    std::mutex mutex_;
    std::shared_ptr<const AccessibleNode> pending_;
};

}  // namespace

}  // namespace pm

extern "C" __attribute__((visibility("default"))) void pmRunAccessibilityBridge(
    pm::AccessibleHost* host, const pm::AccessibleBridgeOptions* options) {
    pm::Bridge bridge(host, *options);
    bridge.run();
}
