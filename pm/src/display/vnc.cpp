// vnc.cpp - the virtual desktop served over RFB with LibVNCServer; the only file that knows it.
//
// One thread: the server's sockets are served while the program waits for input, and right after
// each present(), which hands the viewer only the tiles that changed since the last frame sent.
#include "display/vnc.h"

#include "display/framebuffer.h"
#include "display/listen.h"
#include "display/webfiles.h"
#include "utf8.h"

#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <rfb/keysym.h>
#include <rfb/rfb.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace pm {

namespace {

constexpr int kTileWidth = 64;
constexpr int kTileHeight = 16;
constexpr long kWaitMicroseconds = 1000000;

struct NamedKey {
    rfbKeySym sym;
    Key key;
};

// Keys that are not characters. The keypad's own keysyms already say whether Num Lock was on.
const NamedKey kKeys[] = {
    {XK_Return, KeyReturn}, {XK_KP_Enter, KeyKpEnter}, {XK_Escape, KeyEscape}, {XK_Tab, KeyTab},
    {XK_ISO_Left_Tab, KeyTab}, {XK_BackSpace, KeyBackSpace}, {XK_Delete, KeyDelete},
    {XK_Insert, KeyInsert}, {XK_Home, KeyHome}, {XK_End, KeyEnd}, {XK_Page_Up, KeyPageUp},
    {XK_Page_Down, KeyPageDown}, {XK_Left, KeyLeft}, {XK_Right, KeyRight}, {XK_Up, KeyUp},
    {XK_Down, KeyDown}, {XK_KP_Insert, KeyInsert}, {XK_KP_Delete, KeyDelete}, {XK_KP_Home, KeyHome},
    {XK_KP_End, KeyEnd}, {XK_KP_Page_Up, KeyPageUp}, {XK_KP_Page_Down, KeyPageDown},
    {XK_KP_Left, KeyLeft}, {XK_KP_Right, KeyRight}, {XK_KP_Up, KeyUp}, {XK_KP_Down, KeyDown},
    {XK_F1, KeyF1}, {XK_F2, KeyF2}, {XK_F3, KeyF3}, {XK_F4, KeyF4}, {XK_F5, KeyF5},
    {XK_F6, KeyF6}, {XK_F7, KeyF7}, {XK_F8, KeyF8}, {XK_F9, KeyF9}, {XK_F10, KeyF10},
    {XK_F11, KeyF11}, {XK_F12, KeyF12},
};

struct ModifierKey {
    rfbKeySym sym;
    Key key;
    unsigned mod;
};

// AltGr (ISO_Level3_Shift, Mode_switch) is not among them: the viewer sends the character that it
// gives, which must not arrive as an Alt shortcut.
const ModifierKey kModifierKeys[] = {
    {XK_Shift_L, KeyShift, ModShift}, {XK_Shift_R, KeyShift, ModShift},
    {XK_Control_L, KeyCtrl, ModCtrl}, {XK_Control_R, KeyCtrl, ModCtrl},
    {XK_Alt_L, KeyAlt, ModAlt},       {XK_Alt_R, KeyAlt, ModAlt},
    {XK_Meta_L, KeyAlt, ModAlt},      {XK_Meta_R, KeyAlt, ModAlt},
};
constexpr int kModifierKeyCount = int(sizeof kModifierKeys / sizeof kModifierKeys[0]);

// The character that a keysym types, or 0: Latin-1 keysyms, Unicode ones and the legacy tables of
// other scripts alike. Control characters are keys, not characters.
uint32_t characterOf(rfbKeySym sym) {
    uint32_t cp = xkb_keysym_to_utf32(sym);
    if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) return 0;
    return cp;
}

// Button mask bits of RFB: left, middle, right, then the wheel's four directions.
constexpr int kButtonOfBit[3] = {1, 3, 2};
// A notch of each of them as InputEvent's wheelX and wheelY.
constexpr int kWheelXOfBit[4] = {0, 0, -1, 1}, kWheelYOfBit[4] = {1, -1, 0, 0};

void quietLog(const char*, ...) {}

// Whether ADDRESS:PORT can be listened on now; errno's value when not.
int tryListen(const std::string& address, int port) {
    int err = 0;
    int fd = listenSocket(address, port, &err);
    if (fd >= 0) close(fd);
    return err;
}

// The addresses that are listened on, and the one port for all of them.
struct Endpoints {
    std::string ipv4, ipv6;
    int port = 0;

    std::vector<std::string> addresses() const {
        std::vector<std::string> a;
        if (!ipv4.empty()) a.push_back(ipv4);
        if (!ipv6.empty()) a.push_back(ipv6);
        return a;
    }
    // errno's value for the first address that cannot take PORT, 0 when all can; *where names it.
    int unavailable(int p, std::string* where) const {
        for (const std::string& a : addresses())
            if (int err = tryListen(a, p)) {
                *where = hostPort(a, p);
                return err;
            }
        return 0;
    }
    // "127.0.0.1:5900 and [::1]:5900", or without the ports when p is 0.
    std::string describe(int p) const {
        std::string s;
        for (const std::string& a : addresses())
            s += (s.empty() ? "" : " and ") + (p ? hostPort(a, p) : a);
        return s;
    }
};

bool noIpv6(int err) { return err == EADDRNOTAVAIL || err == EAFNOSUPPORT; }

// Settles where the server listens before it starts, so that a port that is taken or an address
// that is not this machine's is reported in one line, and the default takes the first free port.
// A free port is sought from FROM on.
bool chooseEndpoints(const VncSettings& s, int from, Endpoints* e, std::string* error) {
    e->ipv4 = s.ipv4;
    e->ipv6 = s.ipv6;
    if (!e->ipv6.empty() && s.ipv6Optional && noIpv6(tryListen(e->ipv6, 0))) e->ipv6.clear();
    std::string where;
    if (s.port != 0) {
        if (int err = e->unavailable(s.port, &where)) {
            *error = "cannot listen for VNC viewers on " + where + ": " + std::strerror(err);
            return false;
        }
        e->port = s.port;
    } else {
        for (int p = from; p <= kVncLastPort && e->port == 0; ++p) {
            if (p == s.webPort) continue;
            int err = e->unavailable(p, &where);
            if (err == 0) e->port = p;
            else if (err != EADDRINUSE && err != EACCES) {
                *error = "cannot listen for VNC viewers on " + where + ": " + std::strerror(err);
                return false;
            }
        }
        if (e->port == 0) {
            *error = "cannot listen for VNC viewers: ports " + std::to_string(kVncFirstPort) + " to " +
                     std::to_string(kVncLastPort) + " are all in use on " + e->describe(0);
            return false;
        }
    }
    if (s.webPort != 0 && s.webPort == e->port) {
        *error = "PM_VNC_WEB=" + std::to_string(s.webPort) + " is the port of the VNC viewers: choose another";
        return false;
    }
    return true;
}

class VncDisplay : public Display {
public:
    VncDisplay(const VncSettings& s, const Endpoints& e)
        : fb_(s.width, s.height), sent_(size_t(s.width) * size_t(s.height), 0), ipv6_(e.ipv6),
          password_(s.password) {
        passwords_[0] = &password_[0];
        screen_ = rfbGetScreen(nullptr, nullptr, s.width, s.height, 8, 3, 4);
        if (!screen_) return;
        // The framebuffer's 0x00RRGGBB pixels as they are in memory.
        screen_->serverFormat.redShift = 16;
        screen_->serverFormat.greenShift = 8;
        screen_->serverFormat.blueShift = 0;
        screen_->frameBuffer = reinterpret_cast<char*>(sent_.data());
        screen_->screenData = this;
        screen_->desktopName = title_.c_str();
        screen_->autoPort = FALSE;
        screen_->port = e.ipv4.empty() ? 0 : e.port;
        screen_->ipv6port = e.ipv6.empty() ? 0 : e.port;
        if (!e.ipv4.empty()) inet_pton(AF_INET, e.ipv4.c_str(), &screen_->listenInterface);
        screen_->listen6Interface = e.ipv6.empty() ? nullptr : &ipv6_[0];
        // The web page has a server of our own; the viewer's WebSocket comes to the VNC port.
        screen_->httpPort = screen_->http6Port = 0;
        screen_->authPasswdData = passwords_;
        screen_->passwordCheck = checkPassword;
        screen_->alwaysShared = TRUE;  // one viewer at a time is kept by onNewClient
        screen_->deferUpdateTime = 0;  // frames go out as soon as present() has them
        screen_->kbdAddEvent = onKey;
        screen_->ptrAddEvent = onPointer;
        screen_->setXCutText = onCutText;
        screen_->newClientHook = onNewClient;
        rfbInitServer(screen_);
    }

    ~VncDisplay() override {
        if (!screen_) return;
        rfbShutdownServer(screen_, TRUE);
        rfbScreenCleanup(screen_);
    }

    // Whether every socket that the settings ask for is listening.
    bool listening(const Endpoints& e) const {
        if (!screen_) return false;
        auto up = [](rfbSocket sock) { return sock != RFB_INVALID_SOCKET; };
        return (e.ipv4.empty() || up(screen_->listenSock)) && (e.ipv6.empty() || up(screen_->listen6Sock));
    }

    int width() const override { return fb_.width(); }
    int height() const override { return fb_.height(); }
    uint32_t* pixels() override { return fb_.pixels(); }

    // The changed tiles are found by comparing them, which the damage given could only narrow.
    void present(const std::vector<PixelRect>&) override {
        markChanges();
        rfbProcessEvents(screen_, 0);
    }

    bool waitEvent(InputEvent& ev) override {
        while (out_.empty()) rfbProcessEvents(screen_, kWaitMicroseconds);
        ev = out_.front();
        out_.pop_front();
        return true;
    }

    bool pollEvent(InputEvent& ev) override {
        if (out_.empty()) rfbProcessEvents(screen_, 0);
        if (out_.empty()) return false;
        ev = out_.front();
        out_.pop_front();
        return true;
    }

    // The viewer learns the name when it connects.
    void setTitle(const std::string& utf8) override {
        title_ = latin1Of(utf8);
        screen_->desktopName = title_.c_str();
    }
    void setIcon(const uint32_t*, int, int) override {}

    std::string clipboardText() override { return clipboard_; }

    void setClipboardText(const std::string& utf8) override {
        clipboard_ = utf8;
        std::string wire = latin1Of(utf8);
        rfbSendServerCutText(screen_, &wire[0], int(wire.size()));
    }

    // RFB has one clipboard, the cut text; the primary selection stays with the program.
    std::string primarySelectionText() override { return primary_; }
    void setPrimarySelectionText(const std::string& utf8) override { primary_ = utf8; }

private:
    static VncDisplay* of(rfbClientPtr cl) { return static_cast<VncDisplay*>(cl->screen->screenData); }

    // RFB cut text is Latin-1: what it cannot hold becomes '?'.
    static std::string latin1Of(const std::string& utf8) {
        std::string out;
        const char* p = utf8.data();
        const char* end = p + utf8.size();
        while (p < end) {
            uint32_t cp = utf8Next(p, end);
            out += cp <= 0xff ? char(cp) : '?';
        }
        return out;
    }

    // Compares the frame with the last one sent, tile by tile, and hands the viewer the runs of
    // tiles that changed in each band of rows.
    void markChanges() {
        const int w = fb_.width(), h = fb_.height();
        const uint32_t* now = fb_.pixels();
        for (int y = 0; y < h; y += kTileHeight) {
            const int rows = std::min(kTileHeight, h - y);
            int runStart = -1;
            for (int x = 0; x < w; x += kTileWidth) {
                const int cols = std::min(kTileWidth, w - x);
                bool changed = false;
                for (int r = 0; r < rows && !changed; ++r) {
                    const size_t at = size_t(y + r) * size_t(w) + size_t(x);
                    changed = std::memcmp(now + at, &sent_[at], size_t(cols) * sizeof(uint32_t)) != 0;
                }
                if (changed) {
                    for (int r = 0; r < rows; ++r) {
                        const size_t at = size_t(y + r) * size_t(w) + size_t(x);
                        std::memcpy(&sent_[at], now + at, size_t(cols) * sizeof(uint32_t));
                    }
                    if (runStart < 0) runStart = x;
                } else if (runStart >= 0) {
                    rfbMarkRectAsModified(screen_, runStart, y, x, y + rows);
                    runStart = -1;
                }
            }
            if (runStart >= 0) rfbMarkRectAsModified(screen_, runStart, y, w, y + rows);
        }
    }

    void push(const InputEvent& ev) { out_.push_back(ev); }

    void pushKey(InputEvent::Type type, Key key, uint32_t ch, unsigned mods) {
        InputEvent ev;
        ev.type = type;
        ev.key = key;
        ev.ch = ch;
        ev.mods = mods;
        push(ev);
    }

    unsigned mods() const {
        unsigned m = 0;
        for (int i = 0; i < kModifierKeyCount; ++i)
            if (heldModifiers_ & (1u << i)) m |= kModifierKeys[i].mod;
        return m;
    }

    void key(bool down, rfbKeySym sym) {
        const InputEvent::Type type = down ? InputEvent::KeyDown : InputEvent::KeyUp;
        for (int i = 0; i < kModifierKeyCount; ++i) {
            if (kModifierKeys[i].sym != sym) continue;
            if (down) heldModifiers_ |= 1u << i;
            else heldModifiers_ &= ~(1u << i);
            // A modifier key's own event does not count that modifier as held.
            pushKey(type, kModifierKeys[i].key, 0, mods() & ~kModifierKeys[i].mod);
            return;
        }
        for (const NamedKey& k : kKeys)
            if (k.sym == sym) return pushKey(type, k.key, 0, mods());
        if (uint32_t ch = characterOf(sym)) pushKey(type, ch == ' ' ? KeySpace : KeyChar, ch, mods());
    }

    void pointer(int mask, int x, int y) {
        x = std::clamp(x, 0, fb_.width() - 1);
        y = std::clamp(y, 0, fb_.height() - 1);
        InputEvent ev;
        ev.x = x;
        ev.y = y;
        if (x != pointerX_ || y != pointerY_) {
            ev.type = InputEvent::MouseMove;
            push(ev);
            pointerX_ = x;
            pointerY_ = y;
        }
        for (int bit = 0; bit < 3; ++bit) {
            if (((mask ^ buttons_) & (1 << bit)) == 0) continue;
            ev.type = (mask & (1 << bit)) ? InputEvent::ButtonDown : InputEvent::ButtonUp;
            ev.button = kButtonOfBit[bit];
            push(ev);
        }
        ev.button = 0;
        for (int bit = 3; bit < 7; ++bit) {
            if ((mask & ~buttons_ & (1 << bit)) == 0) continue;  // a notch is a press; its release says nothing
            ev.type = InputEvent::Wheel;
            ev.wheelX = kWheelXOfBit[bit - 3];
            ev.wheelY = kWheelYOfBit[bit - 3];
            push(ev);
            ev.wheelX = ev.wheelY = 0;
        }
        buttons_ = mask;
    }

    // A viewer that goes away with keys or buttons held must not leave them held for the next.
    void releaseAll() {
        for (int i = 0; i < kModifierKeyCount; ++i)
            if (heldModifiers_ & (1u << i)) key(false, kModifierKeys[i].sym);
        pointer(0, pointerX_, pointerY_);
    }

    static void onKey(rfbBool down, rfbKeySym sym, rfbClientPtr cl) { of(cl)->key(down, sym); }

    static void onPointer(int mask, int x, int y, rfbClientPtr cl) {
        of(cl)->pointer(mask, x, y);
        rfbDefaultPtrAddEvent(mask, x, y, cl);  // moves the cursor that the server shows
    }

    static void onCutText(char* str, int len, rfbClientPtr cl) {
        std::string utf8;
        for (int i = 0; i < len; ++i) utf8Append(utf8, static_cast<unsigned char>(str[i]));
        of(cl)->clipboard_ = utf8;
    }

    // Whether the viewer's end of the connection has closed, which the server may not have seen
    // yet when the next viewer knocks in the same round.
    static bool hungUp(rfbClientPtr cl) {
        if (cl->sock == RFB_INVALID_SOCKET) return true;
        pollfd p{cl->sock, POLLRDHUP, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
    }

    // A wrong password costs its source time: its next connection is turned away for a second,
    // then two, doubling to thirty, so that passwords cannot be guessed at the speed of the line.
    struct Failures {
        int count = 0;
        std::chrono::steady_clock::time_point until;
    };
    static constexpr int kMaxPenaltySeconds = 30;

    static rfbBool checkPassword(rfbClientPtr cl, const char* response, int length) {
        if (rfbCheckPasswordByList(cl, response, length)) {
            of(cl)->failures_.erase(cl->host ? cl->host : "");
            return TRUE;
        }
        const std::string source = cl->host ? cl->host : "";
        Failures& f = of(cl)->failures_[source];
        const int seconds = std::min(kMaxPenaltySeconds, 1 << std::min(f.count, 5));
        ++f.count;
        f.until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        std::fprintf(stderr, "%s: a wrong VNC password from %s; its next try is in %d s\n",
                     program_invocation_short_name, source.c_str(), seconds);
        return FALSE;
    }

    bool waiting(rfbClientPtr cl) {
        auto f = failures_.find(cl->host ? cl->host : "");
        return f != failures_.end() && std::chrono::steady_clock::now() < f->second.until;
    }

    // One viewer at a time: the next is turned away until the first has gone.
    static rfbNewClientAction onNewClient(rfbClientPtr cl) {
        VncDisplay* self = of(cl);
        if (self->waiting(cl)) return RFB_CLIENT_REFUSE;
        if (self->viewer_ && !hungUp(self->viewer_)) return RFB_CLIENT_REFUSE;
        if (self->viewer_) {
            rfbCloseClient(self->viewer_);
            onClientGone(self->viewer_);
        }
        self->viewer_ = cl;
        cl->clientGoneHook = onClientGone;
        return RFB_CLIENT_ACCEPT;
    }

    static void onClientGone(rfbClientPtr cl) {
        VncDisplay* self = of(cl);
        if (self->viewer_ != cl) return;
        self->viewer_ = nullptr;
        self->releaseAll();
    }

    Framebuffer fb_;
    std::vector<uint32_t> sent_;  // the server's framebuffer: what the viewer was last given
    std::string ipv6_, password_, title_ = "kivconfig";
    char* passwords_[2] = {nullptr, nullptr};
    rfbScreenInfoPtr screen_ = nullptr;
    rfbClientPtr viewer_ = nullptr;
    std::deque<InputEvent> out_;
    unsigned heldModifiers_ = 0;  // bits of kModifierKeys
    int buttons_ = 0;             // the last RFB button mask
    int pointerX_ = -1, pointerY_ = -1;
    std::string clipboard_;
    std::string primary_;
    std::map<std::string, Failures> failures_;  // by the address that a wrong password came from

public:
    WebFileServer web;  // last: its thread ends before the rest goes
};

// Only this machine can reach a loopback address.
bool onLoopbackOnly(const Endpoints& e) {
    unsigned char v4[4], v6[16];
    static const unsigned char kLoopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    if (!e.ipv4.empty() && !(inet_pton(AF_INET, e.ipv4.c_str(), v4) == 1 && v4[0] == 127)) return false;
    return e.ipv6.empty() || (inet_pton(AF_INET6, e.ipv6.c_str(), v6) == 1 && std::memcmp(v6, kLoopback6, 16) == 0);
}

}  // namespace

}  // namespace pm

extern "C" __attribute__((visibility("default"))) pm::Display* pmOpenVncDisplay(const pm::VncSettings* s,
                                                                               std::string* error) {
    using namespace pm;
    rfbLog = rfbErr = quietLog;  // the library's own chatter; failures are told in one line below
    Endpoints e;
    std::unique_ptr<VncDisplay> display;
    for (int from = kVncFirstPort;; from = e.port + 1) {
        if (!chooseEndpoints(*s, from, &e, error)) return nullptr;
        display = std::make_unique<VncDisplay>(*s, e);
        if (display->listening(e)) break;
        // Another program took the free port a moment ago: the default moves on to the next one.
        if (s->port != 0 || e.port == kVncLastPort) {
            *error = "cannot listen for VNC viewers on " + e.describe(e.port);
            return nullptr;
        }
    }
    if (s->webPort && !display->web.start(e.addresses(), s->webPort, s->webDir, error)) return nullptr;
    const char* me = program_invocation_short_name;
    std::fprintf(stderr, "%s: VNC viewers connect to %s, %s\n", me, e.describe(e.port).c_str(),
                 s->passwordFile.empty() ? ("password " + s->password).c_str()
                                         : ("with the password in " + s->passwordFile).c_str());
    if (!onLoopbackOnly(e))
        std::fprintf(stderr,
                     "%s: VNC traffic is not encrypted, and others on the network can read it: listen on "
                     "127.0.0.1 and reach it through ssh instead\n",
                     me);
    if (s->webPort)
        std::fprintf(stderr, "%s: web browsers open http://%s/vnc.html?port=%d&autoconnect=true\n", me,
                     hostPort(e.ipv4.empty() ? e.ipv6 : e.ipv4, s->webPort).c_str(), e.port);
    return display.release();
}
