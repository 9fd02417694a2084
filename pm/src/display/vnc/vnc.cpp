// vnc.cpp - the virtual desktop served over RFB with LibVNCServer; the only file that knows it.
//
// Each connection has threads of its own, the library's: the door greets it, then it reads the
// viewer's messages and sends it the screen, so that nothing a viewer does can hold up the
// program's loop. Only the viewer that logged in has the seat; its input is queued for the loop
// under one lock, and present() hands it only the tiles that changed since the last frame sent.
#include "display/vnc/vnc.h"

#include "display/framebuffer.h"
#include "display/vnc/listen.h"
#include "display/vnc/viewerdoor.h"
#include "display/vnc/webfiles.h"
#include "base/utf8.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <rfb/keysym.h>
#include <rfb/rfb.h>
extern "C" {
#include <rfb/rfbregion.h>  // a C header that does not say so
}
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace pm {

namespace {

constexpr int kTileWidth = 64;
constexpr int kTileHeight = 16;
// How often a connection's sending thread looks whether its viewer has logged in yet, and how
// long it lets changes gather before it sends them.
constexpr int kSendPauseMs = 1;

// The connection that the door's thread is greeting, for the library's hook that it calls.
thread_local ViewerDoor::Ticket greetedTicket = 0;

struct NamedKey {
    rfbKeySym sym;
    Key key;
};

// Keys that are not characters. The keypad's own keysyms already say whether Num Lock was on.
const NamedKey kKeys[] = {
    {XK_Return, KeyReturn},
    {XK_KP_Enter, KeyKpEnter},
    {XK_Escape, KeyEscape},
    {XK_Tab, KeyTab},
    {XK_ISO_Left_Tab, KeyTab},
    {XK_BackSpace, KeyBackSpace},
    {XK_Delete, KeyDelete},
    {XK_Insert, KeyInsert},
    {XK_Home, KeyHome},
    {XK_End, KeyEnd},
    {XK_Page_Up, KeyPageUp},
    {XK_Page_Down, KeyPageDown},
    {XK_Left, KeyLeft},
    {XK_Right, KeyRight},
    {XK_Up, KeyUp},
    {XK_Down, KeyDown},
    {XK_KP_Insert, KeyInsert},
    {XK_KP_Delete, KeyDelete},
    {XK_KP_Home, KeyHome},
    {XK_KP_End, KeyEnd},
    {XK_KP_Page_Up, KeyPageUp},
    {XK_KP_Page_Down, KeyPageDown},
    {XK_KP_Left, KeyLeft},
    {XK_KP_Right, KeyRight},
    {XK_KP_Up, KeyUp},
    {XK_KP_Down, KeyDown},
    {XK_F1, KeyF1},
    {XK_F2, KeyF2},
    {XK_F3, KeyF3},
    {XK_F4, KeyF4},
    {XK_F5, KeyF5},
    {XK_F6, KeyF6},
    {XK_F7, KeyF7},
    {XK_F8, KeyF8},
    {XK_F9, KeyF9},
    {XK_F10, KeyF10},
    {XK_F11, KeyF11},
    {XK_F12, KeyF12},
};

struct ModifierKey {
    rfbKeySym sym;
    Key key;
    unsigned mod;
};

// AltGr (ISO_Level3_Shift, Mode_switch) is not among them: the viewer sends the character that it
// gives, which must not arrive as an Alt shortcut.
const ModifierKey kModifierKeys[] = {
    {XK_Shift_L, KeyShift, ModShift}, {XK_Shift_R, KeyShift, ModShift}, {XK_Control_L, KeyCtrl, ModCtrl},
    {XK_Control_R, KeyCtrl, ModCtrl}, {XK_Alt_L, KeyAlt, ModAlt},       {XK_Alt_R, KeyAlt, ModAlt},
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
        for (const std::string& a : addresses()) s += (s.empty() ? "" : " and ") + (p ? hostPort(a, p) : a);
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
            if (err == 0)
                e->port = p;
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
        : fb_(s.width, s.height), sent_(size_t(s.width) * size_t(s.height), 0), ipv6_(e.ipv6), password_(s.password) {
        passwords_[0] = &password_[0];
        screen_ = rfbGetScreen(nullptr, nullptr, s.width, s.height, 8, 3, 4);
        if (!screen_) return;
        // The framebuffer's 0x00RRGGBB pixels as they are in memory.
        screen_->serverFormat.redShift = 16;
        screen_->serverFormat.greenShift = 8;
        screen_->serverFormat.blueShift = 0;
        screen_->frameBuffer = reinterpret_cast<char*>(sent_.data());
        screen_->screenData = this;
        setTitle("kivconfig");
        screen_->autoPort = FALSE;
        screen_->port = e.ipv4.empty() ? 0 : e.port;
        screen_->ipv6port = e.ipv6.empty() ? 0 : e.port;
        if (!e.ipv4.empty()) inet_pton(AF_INET, e.ipv4.c_str(), &screen_->listenInterface);
        screen_->listen6Interface = e.ipv6.empty() ? nullptr : &ipv6_[0];
        // The web page has a server of our own; the viewer's WebSocket comes to the VNC port.
        screen_->httpPort = screen_->http6Port = 0;
        screen_->authPasswdData = passwords_;
        screen_->passwordCheck = checkPassword;
        screen_->alwaysShared = TRUE;  // the seat is kept by checkPassword
        screen_->deferUpdateTime = kSendPauseMs;
        screen_->kbdAddEvent = onKey;
        screen_->ptrAddEvent = onPointer;
        screen_->setXCutText = onCutText;
        screen_->newClientHook = onNewClient;
        rfbInitServer(screen_);
        // Each connection gets the library's threads; its own listener, which greets connections
        // one after the other, is not started: the door greets each on a thread of its own.
        screen_->backgroundLoop = TRUE;
        std::vector<int> listeners;
        for (rfbSocket sock : {screen_->listenSock, screen_->listen6Sock})
            if (sock != RFB_INVALID_SOCKET) listeners.push_back(sock);
        doorOpen_ = door_.start(
            listeners, ViewerDoor::Limits{}, [this](int fd, ViewerDoor::Ticket t) { greet(fd, t); },
            [this](ViewerDoor::Ticket t) { return loginProgress(t); });
    }

    ~VncDisplay() override {
        if (!screen_) return;
        door_.stop();
        // What rfbShutdownServer does, but for the library's listener thread, which never ran.
        rfbClientIteratorPtr clients = rfbGetClientIterator(screen_);
        while (rfbClientPtr cl = rfbClientIteratorNext(clients)) rfbCloseClient(cl);
        rfbReleaseClientIterator(clients);
        std::vector<pthread_t> threads;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto& t : threads_) threads.push_back(t.second);
            threads_.clear();
            threads.insert(threads.end(), ended_.begin(), ended_.end());
            ended_.clear();
        }
        for (pthread_t t : threads) pthread_join(t, nullptr);
        rfbShutdownSockets(screen_);
        rfbScreenCleanup(screen_);
    }

    // Whether every socket that the settings ask for is listening, and viewers are let in.
    bool listening(const Endpoints& e) const {
        if (!screen_ || !doorOpen_) return false;
        auto up = [](rfbSocket sock) { return sock != RFB_INVALID_SOCKET; };
        return (e.ipv4.empty() || up(screen_->listenSock)) && (e.ipv6.empty() || up(screen_->listen6Sock));
    }

    int width() const override { return fb_.width(); }
    int height() const override { return fb_.height(); }
    uint32_t* pixels() override { return fb_.pixels(); }

    // The changed tiles are found by comparing them, which the damage given could only narrow.
    // The viewer's thread draws the pointer into the frame while it sends an update and takes it
    // out again after: the frame is compared and changed only between its updates.
    void present(const std::vector<PixelRect>&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (viewer_) pthread_mutex_lock(&viewer_->sendMutex);
        markChanges();
        if (viewer_) pthread_mutex_unlock(&viewer_->sendMutex);
    }

    bool waitEvent(InputEvent& ev) override {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait(lock, [this] { return !out_.empty(); });
        ev = out_.front();
        out_.pop_front();
        return true;
    }

    void wake() override {
        std::lock_guard<std::mutex> lock(mutex_);
        out_.push_back(InputEvent{});
        arrived_.notify_one();
    }

    bool waitEventFor(InputEvent& ev, int timeoutMs) override {
        std::unique_lock<std::mutex> lock(mutex_);
        ev = InputEvent{};
        if (!arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !out_.empty(); }))
            return true;
        ev = out_.front();
        out_.pop_front();
        return true;
    }

    bool pollEvent(InputEvent& ev) override {
        std::lock_guard<std::mutex> lock(mutex_);
        if (out_.empty()) return false;
        ev = out_.front();
        out_.pop_front();
        return true;
    }

    // The viewer learns the name when it connects. The library reads it on the viewer's thread,
    // so each name stays where it is for as long as the display lives.
    void setTitle(const std::string& utf8) override {
        screen_->desktopName = titles_.insert(latin1Of(utf8)).first->c_str();
    }
    void setIcon(const uint32_t*, int, int) override {}

    std::string clipboardText() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return clipboard_;
    }

    // Only to the viewer with the seat: a connection that has not logged in learns nothing.
    void setClipboardText(const std::string& utf8) override {
        std::lock_guard<std::mutex> lock(mutex_);
        clipboard_ = utf8;
        if (!viewer_) return;
        std::string wire = latin1Of(utf8);
        rfbServerCutTextMsg msg{};
        msg.type = rfbServerCutText;
        msg.length = htonl(uint32_t(wire.size()));
        pthread_mutex_lock(&viewer_->sendMutex);
        if (rfbWriteExact(viewer_, reinterpret_cast<const char*>(&msg), sz_rfbServerCutTextMsg) < 0 ||
            rfbWriteExact(viewer_, wire.data(), int(wire.size())) < 0)
            rfbCloseClient(viewer_);
        pthread_mutex_unlock(&viewer_->sendMutex);
    }

    // RFB has one clipboard, the cut text; the primary selection stays with the program.
    std::string primarySelectionText() override { return primary_; }
    void setPrimarySelectionText(const std::string& utf8) override { primary_ = utf8; }

private:
    static VncDisplay* of(rfbClientPtr cl) { return static_cast<VncDisplay*>(cl->screen->screenData); }
    static ViewerDoor::Ticket ticketOf(rfbClientPtr cl) {
        return ViewerDoor::Ticket(reinterpret_cast<uintptr_t>(cl->clientData));
    }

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
    // tiles that changed in each band of rows, all in one region so that they go in one update.
    void markChanges() {
        const int w = fb_.width(), h = fb_.height();
        const uint32_t* now = fb_.pixels();
        sraRegionPtr changes = nullptr;
        auto add = [&](int x1, int y1, int x2, int y2) {
            sraRegionPtr r = sraRgnCreateRect(x1, y1, x2, y2);
            if (!changes)
                changes = r;
            else {
                sraRgnOr(changes, r);
                sraRgnDestroy(r);
            }
        };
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
                    add(runStart, y, x, y + rows);
                    runStart = -1;
                }
            }
            if (runStart >= 0) add(runStart, y, w, y + rows);
        }
        if (!changes) return;
        rfbMarkRegionAsModified(screen_, changes);
        sraRgnDestroy(changes);
    }

    // The rest of the class runs on the viewers' threads. What it keeps is guarded by mutex_.

    void push(const InputEvent& ev) {
        out_.push_back(ev);
        arrived_.notify_one();
    }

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
        const InputEvent::Type type = down ? InputEvent::KeyPress : InputEvent::KeyRelease;
        for (int i = 0; i < kModifierKeyCount; ++i) {
            if (kModifierKeys[i].sym != sym) continue;
            if (down)
                heldModifiers_ |= 1u << i;
            else
                heldModifiers_ &= ~(1u << i);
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

    // Input counts only from the viewer with the seat.
    static void onKey(rfbBool down, rfbKeySym sym, rfbClientPtr cl) {
        VncDisplay* self = of(cl);
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (cl == self->viewer_) self->key(down, sym);
    }

    static void onPointer(int mask, int x, int y, rfbClientPtr cl) {
        VncDisplay* self = of(cl);
        {
            std::lock_guard<std::mutex> lock(self->mutex_);
            if (cl != self->viewer_) return;
            self->pointer(mask, x, y);
        }
        rfbDefaultPtrAddEvent(mask, x, y, cl);  // moves the cursor that the server shows
    }

    static void onCutText(char* str, int len, rfbClientPtr cl) {
        std::string utf8;
        for (int i = 0; i < len; ++i) utf8Append(utf8, static_cast<unsigned char>(str[i]));
        VncDisplay* self = of(cl);
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (cl == self->viewer_) self->clipboard_ = utf8;
    }

    // Whether the viewer's end of the connection has closed, which its thread may not have seen
    // yet when the next viewer logs in.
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

    // A viewer that gives the right password gets the seat, unless another viewer has it.
    static rfbBool checkPassword(rfbClientPtr cl, const char* response, int length) {
        VncDisplay* self = of(cl);
        const std::string source = cl->host ? cl->host : "";
        const bool right = rfbCheckPasswordByList(cl, response, length);
        std::unique_lock<std::mutex> lock(self->mutex_);
        if (!right) {
            Failures& f = self->failures_[source];
            const int seconds = std::min(kMaxPenaltySeconds, 1 << std::min(f.count, 5));
            ++f.count;
            f.until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            lock.unlock();
            std::fprintf(stderr, "%s: a wrong VNC password from %s; its next try is in %d s\n",
                         program_invocation_short_name, source.c_str(), seconds);
            return FALSE;
        }
        self->failures_.erase(source);
        if (self->viewer_ && self->viewer_ != cl && !hungUp(self->viewer_)) {
            lock.unlock();
            refuse(cl, "another viewer is connected");
            return FALSE;
        }
        // The one before, gone without its thread having seen it yet, leaves nothing held.
        if (self->viewer_ && self->viewer_ != cl) self->releaseAll();
        self->viewer_ = cl;
        lock.unlock();
        self->door_.admitted(ticketOf(cl));
        return TRUE;
    }

    // Ends the login with the reason that the viewer shows. The library's own answer, which
    // follows, finds the connection closed for sending.
    static void refuse(rfbClientPtr cl, const std::string& reason) {
        const uint32_t failed = htonl(rfbVncAuthFailed), length = htonl(uint32_t(reason.size()));
        rfbWriteExact(cl, reinterpret_cast<const char*>(&failed), 4);
        if (cl->protocolMinorVersion >= 8) {
            rfbWriteExact(cl, reinterpret_cast<const char*>(&length), 4);
            rfbWriteExact(cl, reason.data(), int(reason.size()));
        }
        shutdown(cl->sock, SHUT_WR);
    }

    bool waiting(rfbClientPtr cl) {
        auto f = failures_.find(cl->host ? cl->host : "");
        return f != failures_.end() && std::chrono::steady_clock::now() < f->second.until;
    }

    // On the door's thread for the connection: the library's greeting (a WebSocket's handshake
    // among it), then the connection's own threads.
    void greet(int fd, ViewerDoor::Ticket t) {
        joinEnded();
        greetedTicket = t;
        rfbClientPtr cl = rfbNewClient(screen_, fd);
        if (!cl) return door_.gone(t);
        rfbIncrClientRef(cl);  // so that it cannot end before its thread is on record
        rfbStartOnHoldClient(cl);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            threads_[t] = cl->client_thread;
        }
        rfbDecrClientRef(cl);
    }

    // The threads of connections that have ended hold their stacks until they are joined: each
    // new connection joins those of the ones before.
    void joinEnded() {
        std::vector<pthread_t> ended;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ended.swap(ended_);
        }
        for (pthread_t t : ended) pthread_join(t, nullptr);
    }

    // A source that gave a wrong password a moment ago is turned away before its login.
    static rfbNewClientAction onNewClient(rfbClientPtr cl) {
        VncDisplay* self = of(cl);
        std::lock_guard<std::mutex> lock(self->mutex_);
        if (self->waiting(cl)) return RFB_CLIENT_REFUSE;
        cl->clientData = reinterpret_cast<void*>(uintptr_t(greetedTicket));
        cl->clientGoneHook = onClientGone;
        self->clients_[greetedTicket] = cl;
        return RFB_CLIENT_ACCEPT;
    }

    // How far a connection has got with its login: -1 while the library still waits to see
    // whether it is a WebSocket, then its state, up to the password challenge.
    int loginProgress(ViewerDoor::Ticket t) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto c = clients_.find(t);
        return c == clients_.end() ? -1 : __atomic_load_n(&c->second->state, __ATOMIC_RELAXED);
    }

    // On the connection's own thread, which ends right after.
    static void onClientGone(rfbClientPtr cl) {
        VncDisplay* self = of(cl);
        self->door_.gone(ticketOf(cl));
        std::lock_guard<std::mutex> lock(self->mutex_);
        self->clients_.erase(ticketOf(cl));
        auto thread = self->threads_.find(ticketOf(cl));
        if (thread != self->threads_.end()) {
            self->ended_.push_back(thread->second);
            self->threads_.erase(thread);
        }
        if (self->viewer_ != cl) return;
        self->viewer_ = nullptr;
        self->releaseAll();
    }

    Framebuffer fb_;
    std::vector<uint32_t> sent_;  // the server's framebuffer: what the viewer was last given
    std::string ipv6_, password_;
    std::set<std::string> titles_;  // every name the desktop has had
    char* passwords_[2] = {nullptr, nullptr};
    rfbScreenInfoPtr screen_ = nullptr;
    std::string primary_;

    std::mutex mutex_;  // guards what follows, which the viewers' threads share with the loop
    std::condition_variable arrived_;
    rfbClientPtr viewer_ = nullptr;  // the one with the seat
    std::deque<InputEvent> out_;
    unsigned heldModifiers_ = 0;  // bits of kModifierKeys
    int buttons_ = 0;             // the last RFB button mask
    int pointerX_ = -1, pointerY_ = -1;
    std::string clipboard_;
    std::map<std::string, Failures> failures_;            // by the address that a wrong password came from
    std::map<ViewerDoor::Ticket, rfbClientPtr> clients_;  // the connections that the library serves
    std::map<ViewerDoor::Ticket, pthread_t> threads_;     // and their threads
    std::vector<pthread_t> ended_;                        // of those that have ended, to be joined

    ViewerDoor door_;
    bool doorOpen_ = false;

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
