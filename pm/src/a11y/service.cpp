// service.cpp - starts the bridge to the desktop's screen readers when one may listen, publishes the
// accessible tree to it and carries out what it asks for, on the window system's own thread.
#include "accessibility.h"

#include <errno.h>  // program_invocation_short_name
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "a11y/bridge.h"
#include "accessible.h"
#include "display/module.h"
#include "menu.h"
#include "window.h"

// The build names the module's file.
#ifndef PM_ATSPI_MODULE
#error "PM_ATSPI_MODULE must name the accessibility bridge's module file"
#endif

std::atomic<bool> pm::accessibilityServed{false};

using namespace pm;

namespace {

class Host final : public AccessibleHost {
public:
    explicit Host(Display& display) : display_(display) {}

    void request(AccessibleRequest r) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(std::move(r));
        }
        display_.wake();
    }

    void attach(AccessibleBridge* bridge) override {
        std::lock_guard<std::mutex> lock(bridgeMutex_);
        bridge_ = bridge;
        if (!bridge) accessibilityServed.store(false);
    }

    void serving() override {
        accessibilityServed.store(true);
        display_.wake();  // for the first tree
    }

    bool ending() const override { return ending_.load(); }

    void end() {
        std::lock_guard<std::mutex> lock(bridgeMutex_);
        ending_.store(true);
        if (bridge_) bridge_->wake();
    }

    void publish(std::shared_ptr<const AccessibleNode> tree) {
        std::lock_guard<std::mutex> lock(bridgeMutex_);
        if (bridge_) bridge_->publish(std::move(tree));
    }

    std::deque<AccessibleRequest> takeRequests() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::deque<AccessibleRequest> taken;
        taken.swap(requests_);
        return taken;
    }

private:
    Display& display_;
    std::mutex mutex_;
    std::deque<AccessibleRequest> requests_;
    std::mutex bridgeMutex_;  // the bridge is not woken while it goes
    AccessibleBridge* bridge_ = nullptr;
    std::atomic<bool> ending_{false};
};

// Neither is destroyed at exit: a program that ends by exit() while the bridge runs (its X server
// went) must not have a running thread's destructor end it by std::terminate.
Host* host = nullptr;
std::thread* bridgeThread = nullptr;
bool started = false;
bool published = false;
HWND publishedFocus = 0, publishedActive = 0;

const char* setting(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Whether there is a session bus to ask: the D-Bus library's own address, or the user's bus in
// the runtime folder. "disabled:" is how a session says it has none.
bool sessionBusThere() {
    if (const char* address = setting("DBUS_SESSION_BUS_ADDRESS")) return std::strncmp(address, "disabled:", 9) != 0;
    const char* runtime = setting("XDG_RUNTIME_DIR");
    struct stat st;
    return runtime && stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

void runBridge(bool forced) {
    std::string why;
    auto run = reinterpret_cast<decltype(&pmRunAccessibilityBridge)>(
        loadModuleEntry(PM_ATSPI_MODULE, "pmRunAccessibilityBridge", "accessibility bridge", &why));
    if (!run) {
        if (forced)
            std::fprintf(stderr, "%s: no screen reader can read it: %s\n", program_invocation_short_name, why.c_str());
        return;
    }
    AccessibleBridgeOptions options;
    options.forced = forced;
    options.programName = program_invocation_short_name;
    run(host, &options);
}

void carryOut(const AccessibleRequest& r) {
    Window* w = windowFromHandle(r.target.hwnd);
    // Only where input could reach the window now: it and its frame take input.
    if (!w || !isEnabled(w)) return;
    const HWND hwnd = w->hwnd;
    const int index = r.target.index;
    using Kind = AccessibleRequest::Kind;
    switch (r.kind) {
    case Kind::Activate:
        if (index >= 0) {
            if (isOfClass(w, WC_MENU))
                menuActivateItem(hwnd, index);
            else if (isOfClass(w, WC_LISTBOX))
                WinSendMsg(hwnd, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
            else
                WinSendMsg(hwnd, WM_PRESSACCESSIBLECHILD, MPFROMSHORT(index), 0);
        } else if (isOfClass(w, WC_BUTTON)) {
            WinSendMsg(hwnd, BM_CLICK, 0, 0);
        }
        break;
    case Kind::GrabFocus:
        WinSetFocus(HWND_DESKTOP, hwnd);
        if (index >= 0 && isOfClass(w, WC_LISTBOX))
            WinSendMsg(hwnd, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
        break;
    case Kind::SetValue:
        if (isOfClass(w, WC_SPINBUTTON)) WinSendMsg(hwnd, SPBM_SETCURRENTVALUE, MPFROMLONG((LONG)r.value), 0);
        break;
    case Kind::SetText:
        if (isOfClass(w, WC_ENTRYFIELD) && !(w->style & ES_READONLY)) WinSetWindowText(hwnd, r.text.c_str());
        break;
    case Kind::Select:
    case Kind::Deselect:
        if (isOfClass(w, WC_LISTBOX) && index >= 0)
            WinSendMsg(hwnd, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(r.kind == Kind::Select));
        break;
    }
}

}  // namespace

void pm::accessibilityStart(Display& display) {
    if (started) return;
    started = true;
    const char* wanted = setting("PM_A11Y");
    if (wanted && std::strcmp(wanted, "0") == 0) return;
    const bool forced = wanted && std::strcmp(wanted, "1") == 0;
    if (!forced && !setting("AT_SPI_BUS_ADDRESS") &&
        (!display.localDesktop() || !sessionBusThere() || !display.mayHaveAccessibilityBus()))
        return;
    host = new Host(display);
    bridgeThread = new std::thread(runBridge, forced);
}

bool pm::accessibilityIdle(bool screenChanged) {
    if (!host) return false;
    const std::deque<AccessibleRequest> requests = host->takeRequests();
    for (const AccessibleRequest& r : requests) carryOut(r);
    if (!requests.empty()) return true;
    const System& s = sys();
    if (published && !screenChanged && s.focus == publishedFocus && s.active == publishedActive) return false;
    host->publish(std::make_shared<const AccessibleNode>(accessibleTree()));
    published = true;
    publishedFocus = s.focus;
    publishedActive = s.active;
    return false;
}

void pm::accessibilityStop() {
    if (!host) return;
    host->end();
    bridgeThread->join();
    delete bridgeThread;
    bridgeThread = nullptr;
    accessibilityServed.store(false);
    delete host;
    host = nullptr;
    started = false;
    published = false;
}
