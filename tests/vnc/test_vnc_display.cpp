// The VNC display through an RFB client (LibVNCServer's own client library): what keysyms,
// pointer masks and cut text become, and which rectangles of the screen a change sends.
#include "display/vnc/vnc.h"

#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <rfb/keysym.h>
#include <rfb/rfbclient.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using pm::InputEvent;
using Clock = std::chrono::steady_clock;

// At the tile size the last test assumes, 64 x 16, this screen is 4 tiles across and 8 bands down,
// enough for changes that touch and changes that lie apart.
constexpr int kWidth = 256, kHeight = 128;
// Given to the display in openVnc() and to the client in GetPassword, so the two always match. VNC
// authentication uses at most eight characters, which this fills.
constexpr char kPassword[] = "secret12";

// What the client library has said, for the reasons that the server gives.
std::mutex clientLogMutex;
std::string clientLog;

void keepLog(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(clientLogMutex);
    clientLog += line;
}

std::string clientSaid() {
    std::lock_guard<std::mutex> lock(clientLogMutex);
    return clientLog;
}

// Binding to port 0 makes the kernel choose an unused port, and getsockname() tells which. The
// socket is closed again so that the display can listen on that number, returned in host byte
// order.
int freePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), len);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Returns null if the module does not load or the display does not open; SetUp() stops the test on
// that. The caller owns the display.
pm::Display* openVnc(int port) {
    // Loaded once and never unloaded, so the code behind every display stays mapped until the
    // process ends.
    static void* module = dlopen(PM_VNC_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!module) return nullptr;
    // decltype only takes the function's type from the header; the function itself comes from the
    // loaded module, so the test needs no link to it.
    auto open = reinterpret_cast<decltype(&pmOpenVncDisplay)>(dlsym(module, "pmOpenVncDisplay"));
    pm::VncSettings s;
    s.width = kWidth;
    s.height = kHeight;
    s.ipv6.clear();
    s.port = port;
    s.password = kPassword;
    s.passwordFile = "the test";
    std::string error;
    pm::Display* d = open(&s, &error);
    if (!d) ADD_FAILURE() << error;
    return d;
}

// An RFB client in a thread of its own, which answers the server between the jobs it is given.
class Viewer {
public:
    // typingMs: how long the password takes to come once the server has asked for it.
    explicit Viewer(int port, const char* password = kPassword, int typingMs = 0)
        : password_(password), typingMs_(typingMs), thread_([this, port] { run(port); }) {}
    ~Viewer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        thread_.join();
    }

    // Jobs run on the viewer's thread, in the order posted, so only that thread uses the client.
    // One still queued when stop_ is seen is dropped.
    void post(std::function<void(rfbClient*)> job) {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }

    std::atomic<bool> connected{false}, failed{false};
    inline static std::atomic<bool> askedForPassword{false};
    std::atomic<int> updates{0};
    std::mutex mutex_;                    // guards what follows, and the jobs
    std::vector<std::vector<int>> rects;  // x, y, w, h of each rectangle received
    std::string cutText;
    std::vector<uint32_t> frame;  // the client's picture once an update has finished

private:
    static Viewer* of(rfbClient* c) { return static_cast<Viewer*>(rfbClientGetClientData(c, nullptr)); }

    void run(int port) {
        rfbClientLog = rfbClientErr = keepLog;
        rfbClient* c = rfbGetClient(8, 3, 4);
        free(c->serverHost);  // the empty name that rfbGetClient made
        c->serverHost = strdup("127.0.0.1");
        c->serverPort = port;
        // Pixels as the display keeps them, 0x00RRGGBB.
        c->format.redShift = 16;
        c->format.greenShift = 8;
        c->format.blueShift = 0;
        rfbClientSetClientData(c, nullptr, this);
        c->GetPassword = [](rfbClient* cl) {
            askedForPassword = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(of(cl)->typingMs_));
            return strdup(of(cl)->password_);
        };
        c->GotFrameBufferUpdate = [](rfbClient* cl, int x, int y, int w, int h) {
            std::lock_guard<std::mutex> lock(of(cl)->mutex_);
            of(cl)->rects.push_back({x, y, w, h});
        };
        c->FinishedFrameBufferUpdate = [](rfbClient* cl) {
            Viewer* v = of(cl);
            std::lock_guard<std::mutex> lock(v->mutex_);
            const uint32_t* p = reinterpret_cast<const uint32_t*>(cl->frameBuffer);
            v->frame.assign(p, p + size_t(cl->width) * size_t(cl->height));
            ++v->updates;
        };
        c->GotXCutText = [](rfbClient* cl, const char* text, int len) {
            std::lock_guard<std::mutex> lock(of(cl)->mutex_);
            of(cl)->cutText.assign(text, size_t(len));
        };
        if (!rfbInitClient(c, nullptr, nullptr)) {  // frees the client
            failed = true;
            return;
        }
        connected = true;
        for (;;) {
            std::deque<std::function<void(rfbClient*)>> jobs;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (stop_) break;
                jobs.swap(jobs_);
            }
            for (auto& job : jobs) job(c);
            int n = WaitForMessage(c, 10000);
            if (n < 0 || (n > 0 && !HandleRFBServerMessage(c))) break;
        }
        free(c->frameBuffer);  // not the cleanup's to free
        rfbClientCleanup(c);
    }

    bool stop_ = false;
    std::deque<std::function<void(rfbClient*)>> jobs_;
    const char* password_;
    int typingMs_;
    std::thread thread_;
};

class VncDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        port_ = freePort();
        display_.reset(openVnc(port_));
        ASSERT_TRUE(display_);
        viewer_ = std::make_unique<Viewer>(port_);
        // Also ends on failure, so that a refused client is reported at once and not after the
        // full 10 s.
        ASSERT_TRUE(pumpUntil([&] { return viewer_->updates > 0 || viewer_->failed; }));
        ASSERT_FALSE(viewer_->failed);
        settle();  // the whole screen again, after the client has said its pixel format
    }
    // Runs even when SetUp() gave up half way, so either pointer may be null. The viewer goes
    // first, while its server still exists.
    void TearDown() override {
        viewer_.reset();
        display_.reset();
    }

    // Serves the display until done() or 10 s have passed, keeping the events that come.
    bool pumpUntil(const std::function<bool()>& done) {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            InputEvent ev;
            while (display_->pollEvent(ev)) events_.push_back(ev);
            // Asked after the queue is drained, so a condition on events_ sees everything that has
            // arrived.
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Returns the events caused by send, which runs on the viewer's thread. Fewer than count come
    // back if 10 s pass first; with a count of 0 only settle() gathers them.
    std::vector<InputEvent> eventsAfter(std::function<void(rfbClient*)> send, size_t count) {
        events_.clear();
        viewer_->post(std::move(send));
        pumpUntil([&] { return events_.size() >= count; });
        settle();  // anything more that was on its way would be a fault too
        return events_;
    }

    // Serves the display a moment longer, for whatever is still on its way.
    void settle() {
        const auto end = Clock::now() + std::chrono::milliseconds(300);
        pumpUntil([&] { return Clock::now() >= end; });
    }

    int port_ = 0;
    std::unique_ptr<pm::Display> display_;
    std::unique_ptr<Viewer> viewer_;
    std::vector<InputEvent> events_;
};

// The fields of an InputEvent that the keyboard cases compare.
struct Ev {
    InputEvent::Type type;
    pm::Key key;
    uint32_t ch;
    unsigned mods;
};

std::string describe(const InputEvent& e) {
    return std::to_string(int(e.type)) + "/" + std::to_string(int(e.key)) + "/" + std::to_string(e.ch) + "/" +
           std::to_string(e.mods);
}

TEST_F(VncDisplayTest, KeysymsBecomeKeysAndCharacters) {
    using pm::KeyChar;
    const InputEvent::Type D = InputEvent::KeyPress, U = InputEvent::KeyRelease;
    const struct {
        const char* what;
        std::vector<std::pair<uint32_t, bool>> sent;
        std::vector<Ev> expected;
    } cases[] = {
        {"AltGr gives a character, not an Alt shortcut",
         {{XK_ISO_Level3_Shift, true}, {XK_at, true}, {XK_at, false}, {XK_ISO_Level3_Shift, false}},
         {{D, KeyChar, '@', 0}, {U, KeyChar, '@', 0}}},
        {"Alt with a letter is Alt held with that letter",
         {{XK_Alt_L, true}, {XK_f, true}, {XK_f, false}, {XK_Alt_L, false}},
         {{D, pm::KeyAlt, 0, 0}, {D, KeyChar, 'f', pm::ModAlt}, {U, KeyChar, 'f', pm::ModAlt}, {U, pm::KeyAlt, 0, 0}}},
        {"Shift+Tab arrives as the viewer's ISO_Left_Tab",
         {{XK_Shift_L, true}, {XK_ISO_Left_Tab, true}, {XK_ISO_Left_Tab, false}, {XK_Shift_L, false}},
         {{D, pm::KeyShift, 0, 0},
          {D, pm::KeyTab, 0, pm::ModShift},
          {U, pm::KeyTab, 0, pm::ModShift},
          {U, pm::KeyShift, 0, 0}}},
        {"Latin-1, Unicode and Cyrillic keysyms are their characters",
         {{XK_eacute, true}, {0x010020ac, true}, {0x6c1 /* Cyrillic_a */, true}},
         {{D, KeyChar, 0xe9, 0}, {D, KeyChar, 0x20ac, 0}, {D, KeyChar, 0x430, 0}}},
        {"the keypad with and without Num Lock",
         {{XK_KP_1, true}, {XK_KP_End, true}, {XK_KP_Enter, true}, {XK_space, true}},
         {{D, KeyChar, '1', 0}, {D, pm::KeyEnd, 0, 0}, {D, pm::KeyKpEnter, 0, 0}, {D, pm::KeySpace, ' ', 0}}},
        {"dead keys and keys without a meaning here are left out",
         {{XK_dead_acute, true}, {XK_Caps_Lock, true}, {XK_a, true}},
         {{D, KeyChar, 'a', 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sent = c.sent;
        std::vector<InputEvent> got = eventsAfter(
            [sent](rfbClient* cl) {
                for (auto& k : sent) SendKeyEvent(cl, k.first, k.second);
            },
            c.expected.size());
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const Ev& e = c.expected[i];
            EXPECT_TRUE(got[i].type == e.type && got[i].key == e.key && got[i].ch == e.ch && got[i].mods == e.mods)
                << "event " << i << ": " << describe(got[i]);
        }
    }
}

TEST_F(VncDisplayTest, PointerButtonsAndWheel) {
    std::vector<InputEvent> got = eventsAfter(
        [](rfbClient* cl) {
            SendPointerEvent(cl, 10, 20, 0);
            SendPointerEvent(cl, 10, 20, rfbButton1Mask);
            SendPointerEvent(cl, 30, 40, rfbButton1Mask);
            SendPointerEvent(cl, 30, 40, 0);
            SendPointerEvent(cl, 30, 40, rfbButton3Mask);  // the right button
            SendPointerEvent(cl, 30, 40, 0);
            SendPointerEvent(cl, 30, 40, rfbWheelDownMask);
            SendPointerEvent(cl, 30, 40, 0);
            SendPointerEvent(cl, 30, 40, rfbWheelUpMask);
            SendPointerEvent(cl, 30, 40, 0);
        },
        8);
    const struct {
        InputEvent::Type type;
        int button;
        int wheelY;  // notches, > 0 rolled away from the user
        int x, y;
    } expected[] = {
        {InputEvent::MouseMove, 0, 0, 10, 20},  {InputEvent::ButtonDown, 1, 0, 10, 20},
        {InputEvent::MouseMove, 0, 0, 30, 40},  {InputEvent::ButtonUp, 1, 0, 30, 40},
        {InputEvent::ButtonDown, 2, 0, 30, 40}, {InputEvent::ButtonUp, 2, 0, 30, 40},
        {InputEvent::Wheel, 0, -1, 30, 40},     {InputEvent::Wheel, 0, 1, 30, 40},
    };
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        const auto& e = expected[i];
        EXPECT_TRUE(got[i].type == e.type && got[i].button == e.button && got[i].wheelY == e.wheelY &&
                    got[i].wheelX == 0 && got[i].x == e.x && got[i].y == e.y)
            << "event " << i << ": type " << got[i].type << " button " << got[i].button << " wheel " << got[i].wheelY
            << " at " << got[i].x << "," << got[i].y;
    }
}

TEST_F(VncDisplayTest, CutTextIsLatin1OnTheWire) {
    // Four bytes go out, with \xe9 for the last letter; the display must hand it back as UTF-8, c3
    // a9.
    eventsAfter([](rfbClient* cl) { SendClientCutText(cl, const_cast<char*>("caf\xe9"), 4); }, 0);
    pumpUntil([&] { return !display_->clipboardText().empty(); });
    EXPECT_EQ(display_->clipboardText(), "caf\xc3\xa9");

    // The UTF-8 pair c3 af must arrive as the single byte ef. The euro sign has no place in
    // Latin-1 and becomes a question mark.
    display_->setClipboardText("na\xc3\xafve \xe2\x82\xac");
    pumpUntil([&] {
        // Locked anew on each pass, so the viewer's thread can store the text in between.
        std::lock_guard<std::mutex> lock(viewer_->mutex_);
        return !viewer_->cutText.empty();
    });
    std::lock_guard<std::mutex> lock(viewer_->mutex_);
    EXPECT_EQ(viewer_->cutText, "na\xefve ?");
}

// The viewer goes and the next one knocks before the server has served either: the next one must
// not be taken for a second viewer.
TEST_F(VncDisplayTest, AViewerThatHungUpMakesRoomAtOnce) {
    viewer_.reset();  // its connection closes while the display is not served
    Viewer next(port_);
    // Nothing is served during this sleep, so the old hang-up and the new connection are both
    // pending when pumping starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // its connection waits to be taken
    EXPECT_TRUE(pumpUntil([&] { return next.updates > 0 || next.failed; }));
    EXPECT_FALSE(next.failed);
    EXPECT_GT(next.updates, 0);

    // The display takes one viewer at a time, so the handshake of this one must fail.
    Viewer third(port_);  // while the next one is there
    EXPECT_TRUE(pumpUntil([&] { return third.failed.load(); }));
}

// What the display writes on stderr while it lives, read back.
class StderrCapture {
public:
    StderrCapture() : saved_(dup(2)) {
        char name[] = "/tmp/vnc-stderr-XXXXXX";
        fd_ = mkstemp(name);
        unlink(name);
        dup2(fd_, 2);
    }
    ~StderrCapture() {
        dup2(saved_, 2);
        close(saved_);
        close(fd_);
    }
    std::string text() const {
        std::string out(size_t(lseek(fd_, 0, SEEK_END)), '\0');
        pread(fd_, &out[0], out.size(), 0);
        return out;
    }

private:
    int saved_, fd_ = -1;
};

// A wrong password makes its source wait before its next connection is heard: a second, then
// twice as long; the right password afterwards is taken again, and each wait is told.
TEST_F(VncDisplayTest, AWrongPasswordMakesItsSourceWaitLongerEachTime) {
    StderrCapture log;
    viewer_.reset();
    auto attempt = [&](const char* password) {
        Viewer v(port_, password);
        EXPECT_TRUE(pumpUntil([&] { return v.updates > 0 || v.failed; }));
        return !v.failed;
    };
    auto wait = [&](int ms) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        pumpUntil([&] { return Clock::now() >= end; });
    };
    EXPECT_FALSE(attempt("guess1"));
    EXPECT_FALSE(attempt(kPassword)) << "the source waits a second, even with the right password";
    wait(1100);
    EXPECT_FALSE(attempt("guess2"));
    wait(1100);
    EXPECT_FALSE(attempt(kPassword)) << "the second wait is two seconds";
    wait(1000);
    EXPECT_TRUE(attempt(kPassword));
    const std::string said = log.text();
    EXPECT_NE(said.find("a wrong VNC password from 127.0.0.1; its next try is in 1 s"), std::string::npos) << said;
    EXPECT_NE(said.find("a wrong VNC password from 127.0.0.1; its next try is in 2 s"), std::string::npos) << said;
}

TEST_F(VncDisplayTest, OnlyTheTilesThatChangedAreSent) {
    {
        std::lock_guard<std::mutex> lock(viewer_->mutex_);
        // Drops the full-screen rectangles from SetUp(), leaving only what the changes below
        // cause.
        viewer_->rects.clear();
    }
    const int before = viewer_->updates;
    uint32_t* px = display_->pixels();
    // Pixels are addressed as y * kWidth + x: this one is x 100, y 30.
    px[30 * kWidth + 100] = 0x00123456;   // in the tile at 64..127 x 16..31
    px[31 * kWidth + 130] = 0x00abcdef;   // the next tile to the right: one run with the first
    px[100 * kWidth + 250] = 0x00ff0000;  // far from them, in the last tile of its band
    display_->present({});
    ASSERT_TRUE(pumpUntil([&] { return viewer_->updates > before; }));
    // Nothing more must come while nothing changes.
    display_->present({});
    settle();

    std::lock_guard<std::mutex> lock(viewer_->mutex_);
    // One update for all three changes, and none for the second present().
    EXPECT_EQ(viewer_->updates, before + 1);
    int area = 0;
    for (const auto& r : viewer_->rects) {
        area += r[2] * r[3];
        // Containment, not equality: the server may split a run into several rectangles. The first
        // run spans x 64..191 and y 16..31, the second x 192..255 and y 96..111.
        const bool first = r[0] >= 64 && r[0] + r[2] <= 192 && r[1] >= 16 && r[1] + r[3] <= 32;
        const bool second = r[0] >= 192 && r[0] + r[2] <= kWidth && r[1] >= 96 && r[1] + r[3] <= 112;
        EXPECT_TRUE(first || second) << r[0] << "," << r[1] << " " << r[2] << "x" << r[3];
    }
    // 2048 + 1024 = 3072 pixels of the screen's 32768. The sum also catches a tile sent twice,
    // which the bounds alone would let through.
    EXPECT_LE(area, 128 * 16 + 64 * 16);
    ASSERT_EQ(viewer_->frame.size(), size_t(kWidth) * kHeight);
    // The mask drops the top byte, which holds no colour.
    EXPECT_EQ(viewer_->frame[30 * kWidth + 100] & 0xffffff, 0x123456u);
    EXPECT_EQ(viewer_->frame[31 * kWidth + 130] & 0xffffff, 0xabcdefu);
    EXPECT_EQ(viewer_->frame[100 * kWidth + 250] & 0xffffff, 0xff0000u);
}

// A raw connection of the test's own, for what no viewer sends.
int connectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(uint16_t(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the server closes the connection within ms, reading past what it sends.
bool closedWithin(int fd, int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(std::max<long>(left, 0))) <= 0) return false;
        char buf[256];
        if (recv(fd, buf, sizeof buf, 0) <= 0) return true;
    }
}

bool readExactly(int fd, void* to, size_t n) {
    char* p = static_cast<char*>(to);
    while (n > 0) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 2000) <= 0) return false;
        ssize_t k = recv(fd, p, n, 0);
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// Goes as far as the password challenge, and answers nothing.
int connectToChallenge(int port) {
    int fd = connectTo(port);
    char version[12];
    uint8_t count = 0, types[16], challenge[16], vncAuth = 2;
    if (!readExactly(fd, version, 12) || send(fd, "RFB 003.008\n", 12, MSG_NOSIGNAL) != 12 ||
        !readExactly(fd, &count, 1) || count == 0 || count > 16 || !readExactly(fd, types, count) ||
        send(fd, &vncAuth, 1, MSG_NOSIGNAL) != 1 || !readExactly(fd, challenge, 16)) {
        ADD_FAILURE() << "no password challenge";
    }
    return fd;
}

// The start of a WebSocket request, then a byte every 60 ms until the server closes it.
class Trickler {
public:
    explicit Trickler(int port) : thread_([this, port] { run(port); }) {}
    ~Trickler() {
        stop_ = true;
        thread_.join();
    }
    std::atomic<long> closedAfterMs{-1};

private:
    void run(int port) {
        const auto start = Clock::now();
        int fd = connectTo(port);
        send(fd, "GET ", 4, MSG_NOSIGNAL);
        while (!stop_) {
            if (send(fd, "a", 1, MSG_NOSIGNAL) != 1 || closedWithin(fd, 60)) {
                closedAfterMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
                break;
            }
        }
        close(fd);
    }
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

long msSince(Clock::time_point t) {
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

class VncAttackTest : public VncDisplayTest {
protected:
    // Milliseconds from a key sent by the viewer to its event here.
    long keyRoundTrip() {
        events_.clear();
        const auto start = Clock::now();
        viewer_->post([](rfbClient* cl) { SendKeyEvent(cl, XK_a, TRUE); });
        pumpUntil([&] { return !events_.empty(); });
        return events_.empty() ? 100000 : msSince(start);
    }
    // Milliseconds from a change presented here to the viewer's screen update.
    long updateRoundTrip() {
        const int before = viewer_->updates;
        display_->pixels()[5 * kWidth + 5] ^= 0x00ffffff;
        const auto start = Clock::now();
        display_->present({});
        pumpUntil([&] { return viewer_->updates > before; });
        return viewer_->updates > before ? msSince(start) : 100000;
    }
    void expectWorks(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_FALSE(viewer_->failed);
        EXPECT_LT(keyRoundTrip(), 1000);
        EXPECT_LT(updateRoundTrip(), 1000);
    }
    std::vector<int> fds_;
    void TearDown() override {
        for (int fd : fds_) close(fd);
        VncDisplayTest::TearDown();
    }
};

// Before the operator's viewer: one connection trickles a WebSocket request, one stops at the
// password challenge, twenty say nothing. The viewer connects beside them and works at once; of
// theirs, only a few are let wait at a time, the rest are closed at once.
TEST_F(VncAttackTest, ConnectionsThatDoNotLogInDoNotKeepTheViewerOut) {
    viewer_.reset();
    Trickler trickler(port_);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // well into its request
    fds_.push_back(connectToChallenge(port_));
    for (int i = 0; i < 20; ++i) fds_.push_back(connectTo(port_));

    const auto start = Clock::now();
    viewer_ = std::make_unique<Viewer>(port_);
    ASSERT_TRUE(pumpUntil([&] { return viewer_->updates > 0 || viewer_->failed; }));
    EXPECT_FALSE(viewer_->failed);
    EXPECT_LT(msSince(start), 1000) << "from connecting to the first screen";
    expectWorks("beside the connections that do not log in");

    int open = 0;
    for (int fd : fds_) open += !closedWithin(fd, 300);
    EXPECT_LE(open, 8) << "connections left waiting to log in";
    EXPECT_GE(trickler.closedAfterMs, 0) << "the oldest waiting connection makes room";
}

// Connections that come while the operator types the password make room by cutting each other,
// not the operator's, which has got further.
TEST_F(VncAttackTest, ConnectionsThatComeWhileThePasswordIsTypedDoNotCutIt) {
    viewer_.reset();
    Viewer::askedForPassword = false;
    viewer_ = std::make_unique<Viewer>(port_, kPassword, 1500);
    ASSERT_TRUE(pumpUntil([&] { return Viewer::askedForPassword.load(); }));
    for (int i = 0; i < 20; ++i) {
        fds_.push_back(connectTo(port_));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(pumpUntil([&] { return viewer_->updates > 0 || viewer_->failed; }));
    EXPECT_FALSE(viewer_->failed);
    expectWorks("once the password has come");
}

// After the operator's viewer: each way of not logging in is closed ten seconds after it
// connected, and meanwhile the viewer goes on working and keeps the seat.
TEST_F(VncAttackTest, ALoginThatDoesNotComeIsClosedAfterTenSeconds) {
    const auto start = Clock::now();
    Trickler trickler(port_);
    fds_.push_back(connectToChallenge(port_));
    for (int i = 0; i < 3; ++i) fds_.push_back(connectTo(port_));
    long slowest = 0;
    while (msSince(start) < 9000) {
        slowest = std::max({slowest, keyRoundTrip(), updateRoundTrip()});
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_LT(slowest, 1000) << "the viewer's slowest round trip meanwhile, in ms";
    for (int fd : fds_) EXPECT_FALSE(closedWithin(fd, 0)) << "before ten seconds";
    for (int fd : fds_) {
        EXPECT_TRUE(closedWithin(fd, std::max(0L, 11500 - msSince(start))));
        EXPECT_GE(msSince(start), 9500);
    }
    EXPECT_GT(trickler.closedAfterMs, 9500);
    EXPECT_LT(trickler.closedAfterMs, 11500);
    expectWorks("after they have gone");
}

// The seat goes with the password: a second viewer that knows it is told why it cannot come in,
// and the first keeps working.
TEST_F(VncAttackTest, ASecondViewerIsToldThatTheSeatIsTaken) {
    Viewer second(port_);
    EXPECT_TRUE(pumpUntil([&] { return second.failed.load() || second.updates > 0; }));
    EXPECT_TRUE(second.failed);
    EXPECT_EQ(second.updates, 0);
    EXPECT_NE(clientSaid().find("another viewer is connected"), std::string::npos) << clientSaid();
    expectWorks("after the second was refused");
}

// Nothing of the screen or the clipboard goes to a connection before its login.
TEST_F(VncAttackTest, AConnectionThatHasNotLoggedInIsSentNothing) {
    const int fd = connectToChallenge(port_);
    fds_.push_back(fd);
    display_->setClipboardText("the operator's copy");
    display_->pixels()[0] ^= 0x00ffffff;
    display_->present({});
    pollfd p{fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 500), 0) << "bytes came before the password";
    expectWorks("beside it");
}

}  // namespace
