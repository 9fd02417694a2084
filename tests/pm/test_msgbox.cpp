// The message box: the answers that keys and clicks give, modality over the owner, the end of the
// program while it is up, the layout of its text, and what it looks like on the screen.
#include "tests/support/session.h"

#include <algorithm>

#include "gpi/font.h"
#include "msgbox.h"

using namespace pmtest;

namespace {

constexpr const char* kText = "Something happened.";
constexpr ULONG kProbe = WM_USER + 1;

// What the owner's client saw when it was asked to look, from inside the box's loop.
struct Probe {
    bool ran = false;
    bool destroyBox = false;  // destroy the box instead of waiting for an answer
    BOOL ownerEnabled = TRUE;
    HWND active = 0, focus = 0, boxOwner = 0, boxClient = 0;
    USHORT boxId = 0;
    SWP frame{}, client{};
    std::vector<uint32_t> pixels;  // the screen as the box left it, top row first
    int width = 0, height = 0;

    // The colour at screen point (x, y), origin at the bottom left.
    uint32_t at(LONG x, LONG y) const { return pixels.at((size_t)(height - 1 - y) * width + x) & 0xFFFFFF; }
};

Probe& probe() {
    static Probe p;
    return p;
}

std::vector<HWND> clicked;  // the windows of the owner's class that a click reached

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case kProbe: {
        Probe& p = probe();
        p.ran = true;
        p.ownerEnabled = WinIsWindowEnabled(WinQueryWindow(hwnd, QW_PARENT));
        p.active = WinQueryActiveWindow(HWND_DESKTOP);
        p.focus = WinQueryFocus(HWND_DESKTOP);
        p.boxOwner = WinQueryWindow(p.active, QW_OWNER);
        p.boxClient = WinWindowFromID(p.active, FID_CLIENT);
        p.boxId = WinQueryWindowUShort(p.active, QWS_ID);
        WinQueryWindowPos(p.active, &p.frame);
        WinQueryWindowPos(p.boxClient, &p.client);
        if (p.destroyBox) {
            WinDestroyWindow(p.active);
            return 0;
        }
        WinUpdateWindow(HWND_DESKTOP);
        const pm::Screen& s = pm::screen();
        p.pixels.assign(s.pixels, s.pixels + (size_t)s.width * s.height);
        p.width = s.width;
        p.height = s.height;
        return 0;
    }
    case WM_BUTTON1DOWN: clicked.push_back(hwnd); break;
    default: break;
    }
    return ErasingWndProc(hwnd, msg, mp1, mp2);
}

uint32_t red(uint32_t c) { return (c >> 16) & 0xFF; }
uint32_t green(uint32_t c) { return (c >> 8) & 0xFF; }
uint32_t blue(uint32_t c) { return c & 0xFF; }
bool isDark(uint32_t c) { return red(c) < 0x60 && green(c) < 0x60 && blue(c) < 0x60; }
bool isRed(uint32_t c) { return red(c) > 0xB0 && green(c) < 0x50 && blue(c) < 0x50; }
bool isYellow(uint32_t c) { return red(c) > 0xD0 && green(c) > 0xA0 && blue(c) < 0x60; }
bool isBlue(uint32_t c) { return blue(c) > 0xA0 && red(c) < 0x60; }

class MessageBox : public Session {
protected:
    void SetUp() override {
        Session::SetUp();
        WinRegisterClass(hab, "MBOWNER", OwnerProc, 0, 0);
        ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_TASKLIST;
        owner = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &fcf, "MBOWNER", "Owner", 0, 0, 1,
                                   &ownerClient);
        boxOwner = ownerClient;
        settle();
        probe() = Probe{};
        clicked.clear();
    }

    // Shows a box that the input answers. Input that runs out with the box still up fails the test.
    ULONG ask(ULONG style, const std::string& input, PCSZ text = kText, PCSZ caption = "Title") {
        if (!input.empty()) script(input);
        ULONG answer = 0;
        try {
            answer = WinMessageBox(HWND_DESKTOP, boxOwner, text, caption, 42, style);
        } catch (const std::runtime_error&) {
            ADD_FAILURE() << "the box was still up when the input ran out: " << input;
        }
        if (display().pending() > 0) pump();  // the key releases that are left over
        return answer;
    }

    // The owner's client looks at the screen from inside the box's loop, before any input.
    void probeInsideTheBox() { WinPostMsg(ownerClient, kProbe, 0, 0); }

    // Script coordinates (origin top-left) of the middle of a rectangle in the box's client.
    static std::string where(const pm::MessageBoxLayout& layout, const RECTL& clientRect, LONG dx = 0, LONG dy = 0) {
        RECTL r = pm::messageBoxToScreen(layout, clientRect);
        LONG x = (r.xLeft + r.xRight) / 2 + dx, y = (r.yBottom + r.yTop) / 2 + dy;
        return std::to_string(x) + " " + std::to_string(767 - y);
    }

    HWND owner = 0, ownerClient = 0, boxOwner = 0;
};

// --- answers ----------------------------------------------------------------------------------

TEST_F(MessageBox, KeysAnswerIt) {
    struct Case {
        ULONG style;
        const char* input;
        ULONG expected;
    } cases[] = {
        {MB_OK, "key Return", MBID_OK},
        {MB_OK, "key Escape", MBID_OK},
        {MB_OK, "key alt+F4", MBID_OK},
        {MB_OKCANCEL, "key Return", MBID_OK},
        {MB_OKCANCEL, "key KP_Enter", MBID_OK},
        {MB_OKCANCEL, "key space", MBID_OK},
        {MB_OKCANCEL, "key Escape", MBID_CANCEL},
        {MB_OKCANCEL, "key alt+F4", MBID_CANCEL},
        {MB_OKCANCEL, "key alt+space c", MBID_CANCEL},  // Close in the system menu
        {MB_OKCANCEL, "key Tab Return", MBID_CANCEL},
        {MB_OKCANCEL, "key Tab space", MBID_CANCEL},
        {MB_OKCANCEL, "key Tab Tab Return", MBID_OK},  // the focus goes round
        {MB_OKCANCEL, "key shift+Tab Return", MBID_CANCEL},
        {MB_OKCANCEL, "key Right Return", MBID_CANCEL},
        {MB_OKCANCEL, "key Right Left Return", MBID_OK},
        {MB_OKCANCEL, "key a x Tab Return", MBID_CANCEL},  // other keys change nothing
        {MB_YESNO | MB_ICONQUESTION, "key Return", MBID_YES},
        {MB_YESNO | MB_ICONQUESTION, "key Tab Return", MBID_NO},
        {MB_YESNO | MB_ICONQUESTION, "key Escape", MBID_NO},
        {MB_YESNO | MB_DEFBUTTON2, "key Return", MBID_NO},
        {MB_YESNO | MB_DEFBUTTON2, "key shift+Tab Return", MBID_YES},
        {MB_YESNO | MB_DEFBUTTON3, "key Return", MBID_NO},  // no third button: the last one
        {MB_YESNOCANCEL, "key Return", MBID_YES},
        {MB_YESNOCANCEL, "key Tab Return", MBID_NO},
        {MB_YESNOCANCEL, "key Tab Tab space", MBID_CANCEL},
        {MB_YESNOCANCEL, "key Escape", MBID_CANCEL},
        {MB_YESNOCANCEL, "key alt+F4", MBID_CANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, "key Return", MBID_CANCEL},
        {0x0003, "key Tab Return", MBID_OK},  // a button style it does not know shows OK alone
        // A button's underlined letter answers, alone or with Alt, in either case.
        {MB_OK, "key o", MBID_OK},
        {MB_OKCANCEL, "key c", MBID_CANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, "key O", MBID_OK},
        {MB_YESNO, "key n", MBID_NO},
        {MB_YESNO | MB_DEFBUTTON2, "key alt+y", MBID_YES},
        {MB_YESNOCANCEL, "key N", MBID_NO},
        {MB_YESNOCANCEL, "key alt+c", MBID_CANCEL},
        {MB_YESNOCANCEL, "key y", MBID_YES},
        {MB_OK, "key alt+o", MBID_OK},
        {MB_YESNO | MB_DEFBUTTON2, "key Y", MBID_YES},
        {MB_YESNOCANCEL, "key alt+n", MBID_NO},
        {MB_YESNOCANCEL, "key C", MBID_CANCEL},
        {MB_YESNO, "key c o ctrl+n Escape", MBID_NO},  // no such button, and Ctrl does not count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask(c.style, c.input), c.expected) << "style " << c.style << ", " << c.input;
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner) << c.input;
    }
}

TEST_F(MessageBox, AButtonActsWhenReleasedOverTheButtonItWentDownOn) {
    const auto okCancel = pm::messageBoxLayout(kText, "Title", MB_OKCANCEL);
    const std::string ok = where(okCancel, okCancel.buttons[0].rc), cancel = where(okCancel, okCancel.buttons[1].rc);
    const std::string text = where(okCancel, RECTL{okCancel.textLeft, okCancel.textTop - 4, okCancel.textLeft + 8,
                                                   okCancel.textTop});
    const auto okOnly = pm::messageBoxLayout(kText, "Title", MB_OK);
    struct Case {
        ULONG style;
        std::string input;
        ULONG expected;
    } cases[] = {
        {MB_OK, "click " + where(okOnly, okOnly.buttons[0].rc), MBID_OK},
        {MB_OKCANCEL, "click " + ok, MBID_OK},
        {MB_OKCANCEL, "click " + cancel, MBID_CANCEL},
        // Let go elsewhere: nothing, so Esc answers.
        {MB_OKCANCEL, "press " + ok + "\nmove " + text + "\nrelease " + text + "\nkey Escape", MBID_CANCEL},
        {MB_OKCANCEL, "press " + cancel + "\nmove " + ok + "\nrelease " + ok + "\nkey Escape", MBID_CANCEL},
        {MB_OKCANCEL, "press " + ok + "\nmove " + cancel + "\nrelease " + cancel + "\nkey Escape", MBID_CANCEL},
        // Down, away and back again still counts.
        {MB_OKCANCEL, "press " + ok + "\nmove " + text + "\nmove " + ok + "\nrelease " + ok, MBID_OK},
        // A click beside the buttons does nothing.
        {MB_OKCANCEL, "click " + text + "\nkey Escape", MBID_CANCEL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ask(c.style, c.input), c.expected) << c.input;
        EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u) << c.input;
    }
}

TEST_F(MessageBox, MovesByItsTitleBar) {
    const auto layout = pm::messageBoxLayout(kText, "Title", MB_OK);
    const LONG titleY = layout.frame.yTop - pm::metrics::dlgFrame() - pm::metrics::titleBar() / 2;
    const LONG titleX = (layout.frame.xLeft + layout.frame.xRight) / 2 + 30;
    auto at = [](LONG x, LONG y) { return std::to_string(x) + " " + std::to_string(767 - y); };
    // Only a box that moved is still under its OK button afterwards.
    const std::string input = "press " + at(titleX, titleY) + "\nmove " + at(titleX - 200, titleY + 100) +
                              "\nrelease " + at(titleX - 200, titleY + 100) + "\nclick " +
                              where(layout, layout.buttons[0].rc, -200, 100);
    EXPECT_EQ(ask(MB_OK, input), (ULONG)MBID_OK);
}

// --- modality -----------------------------------------------------------------------------------

TEST_F(MessageBox, IsModalOverItsOwnersFrameUntilAnswered) {
    probeInsideTheBox();
    EXPECT_EQ(ask(MB_OKCANCEL, "click 40 200\nkey Escape"), (ULONG)MBID_CANCEL);
    const Probe& p = probe();
    ASSERT_TRUE(p.ran) << "the box's loop does not dispatch the program's messages";
    EXPECT_FALSE(p.ownerEnabled);
    EXPECT_EQ(p.boxOwner, owner);
    EXPECT_NE(p.active, owner);
    EXPECT_EQ(p.focus, p.boxClient);
    EXPECT_EQ(p.boxId, 42u) << "the box's frame has the id it was given";
    EXPECT_TRUE(clicked.empty()) << "a click on the disabled owner reached it";
    // The box is where its layout says, which the click tests rely on.
    const auto layout = pm::messageBoxLayout(kText, "Title", MB_OKCANCEL);
    EXPECT_EQ(p.frame.x, layout.frame.xLeft);
    EXPECT_EQ(p.frame.y, layout.frame.yBottom);
    EXPECT_EQ(p.frame.cx, layout.frame.xRight - layout.frame.xLeft);
    EXPECT_EQ(p.frame.cy, layout.frame.yTop - layout.frame.yBottom);
    EXPECT_EQ(p.client.x, layout.client.xLeft);
    EXPECT_EQ(p.client.y, layout.client.yBottom);
    EXPECT_EQ(p.client.cx, layout.client.xRight - layout.client.xLeft);
    EXPECT_EQ(p.client.cy, layout.client.yTop - layout.client.yBottom);
    // Afterwards the owner has the keyboard again and the box is gone.
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ownerClient);
    EXPECT_FALSE(WinIsWindow(hab, p.active));
}

TEST_F(MessageBox, GivesTheKeyboardBackToItsOwnerEvenAfterAnotherWindowWasUsed) {
    // Two other top-level windows in the lower corners, above the owner, stay usable while the box
    // is up; after it the owner takes over again, not whichever of them is on top.
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    HWND otherClient[2] = {0, 0};
    HWND other[2];
    for (int i = 0; i < 2; ++i) {
        other[i] = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "MBOWNER", "Other", 0, 0, 2, &otherClient[i]);
        WinSetWindowPos(other[i], HWND_TOP, i ? 810 : 10, 10, 200, 150, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    }
    WinSetActiveWindow(HWND_DESKTOP, owner);
    for (HWND o : other) WinSetWindowPos(o, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);  // the owner stays active
    settle();
    const auto layout = pm::messageBoxLayout(kText, "Title", MB_OKCANCEL);
    EXPECT_EQ(ask(MB_OKCANCEL, "click 100 700\nclick " + where(layout, layout.buttons[0].rc)), (ULONG)MBID_OK);
    EXPECT_EQ(clicked, std::vector<HWND>{otherClient[0]}) << "the other window was not usable while the box was up";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), ownerClient);
}

TEST_F(MessageBox, LeavesTheOwnersStateAsItFoundIt) {
    // An owner that a dialog had already disabled stays disabled.
    WinEnableWindow(owner, FALSE);
    EXPECT_EQ(ask(MB_OK, "key Return"), (ULONG)MBID_OK);
    EXPECT_FALSE(WinIsWindowEnabled(owner));
    WinEnableWindow(owner, TRUE);
    // Without an owner nothing is disabled.
    boxOwner = NULLHANDLE;
    probeInsideTheBox();
    EXPECT_EQ(ask(MB_OKCANCEL, "key Tab Return"), (ULONG)MBID_CANCEL);
    EXPECT_TRUE(probe().ownerEnabled);
    EXPECT_EQ(probe().boxOwner, 0u);
}

TEST_F(MessageBox, UnansweredBoxReturnsErrorAndTheProgramStillEnds) {
    struct Case {
        const char* how;
        void (*cause)(pm::HeadlessDisplay&, HWND ownerClient);
    } cases[] = {
        {"WM_QUIT posted", [](pm::HeadlessDisplay&, HWND) { WinPostMsg(0, WM_QUIT, 0, 0); }},
        {"the desktop window closed",
         [](pm::HeadlessDisplay& d, HWND) {
             pm::InputEvent ev;
             ev.type = pm::InputEvent::CloseRequest;
             d.push(ev);
         }},
    };
    for (const Case& c : cases) {
        c.cause(display(), ownerClient);
        EXPECT_EQ(ask(MB_OKCANCEL, ""), (ULONG)MBID_ERROR) << c.how;
        QMSG q;
        EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0)) << c.how << ": the quit must reach the program's own loop";
        EXPECT_TRUE(WinIsWindowEnabled(owner)) << c.how;
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner) << c.how;
    }
    // Destroyed while up, it does not wait for an answer that cannot come.
    probe().destroyBox = true;
    probeInsideTheBox();
    EXPECT_EQ(ask(MB_OKCANCEL, ""), (ULONG)MBID_ERROR);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
}

// --- layout -------------------------------------------------------------------------------------

TEST_F(MessageBox, TextBreaksAtNewLinesAndWrapsToTheWidthLimit) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } exact[] = {
        {"First line\nSecond line", {"First line", "Second line"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\nb\n", {"a", "b", ""}},
        {"", {""}},
    };
    for (const Case& c : exact) EXPECT_EQ(pm::messageBoxLayout(c.text, "", MB_OK).lines, c.lines) << c.text;

    std::string sentence;
    for (int i = 0; i < 60; ++i) sentence += "word" + std::to_string(i) + " ";
    sentence.pop_back();
    const std::string longWord(400, 'x');
    std::string umlauts;
    for (int i = 0; i < 300; ++i) umlauts += "\xC3\xA4";  // a-umlaut, two bytes
    struct Wrapped {
        std::string text;
        bool wholeWords;  // every break falls on a space
    } wrapped[] = {{sentence, true}, {longWord, false}, {umlauts, false}, {"short " + longWord + " end", false}};
    const pm::Font* font = pm::systemFont();
    auto withoutSpaces = [](std::string t) {
        t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
        return t;
    };
    for (const Wrapped& c : wrapped) {
        const auto layout = pm::messageBoxLayout(c.text.c_str(), "", MB_OK | MB_ERROR);
        EXPECT_GT(layout.lines.size(), 1u) << c.text;
        EXPECT_LE(layout.frame.xRight - layout.frame.xLeft, 1024 * 2 / 3) << c.text;
        std::string joined;
        for (const std::string& line : layout.lines) {
            EXPECT_LE(pm::fontTextWidth(font, line.c_str()), layout.maxLineWidth) << line;
            ASSERT_FALSE(line.empty());
            const bool cut = ((unsigned char)line.front() & 0xC0) == 0x80 || (unsigned char)line.back() >= 0xC0;
            EXPECT_FALSE(cut) << "a character was cut in two: " << line;
            joined += (joined.empty() || !c.wholeWords ? "" : " ") + line;
        }
        if (c.wholeWords)
            EXPECT_EQ(joined, c.text);
        else
            EXPECT_EQ(withoutSpaces(joined), withoutSpaces(c.text)) << "text was lost or changed";
    }
}

TEST_F(MessageBox, SitsInTheMiddleOfTheScreenWithItsButtonsCentred) {
    for (ULONG style : {MB_OK, MB_OKCANCEL | MB_INFORMATION}) {
        const auto l = pm::messageBoxLayout("A short message.", "A caption", style);
        EXPECT_LE(std::abs((l.frame.xLeft + l.frame.xRight) - 1024), 1) << style;
        EXPECT_LE(std::abs((l.frame.yBottom + l.frame.yTop) - 768), 1) << style;
        const LONG clientW = l.client.xRight - l.client.xLeft;
        const LONG leftGap = l.buttons.front().rc.xLeft, rightGap = clientW - l.buttons.back().rc.xRight;
        EXPECT_LE(std::abs(leftGap - rightGap), 1) << style;
        const LONG textBottom = l.textTop - (LONG)l.lines.size() * l.lineHeight;
        EXPECT_LT(l.buttons.front().rc.yTop, textBottom) << "the buttons stand below the text";
    }
    // A long caption widens the box so that it shows whole.
    const std::string caption(60, 'M');
    const auto wide = pm::messageBoxLayout("Hi.", caption.c_str(), MB_OK);
    EXPECT_GT(wide.client.xRight - wide.client.xLeft, pm::fontTextWidth(pm::systemFont(), caption.c_str()));
}

// --- on the screen ------------------------------------------------------------------------------

TEST_F(MessageBox, ShowsEachLineOfTheTextOnItsOwnRows) {
    struct Case {
        const char* text;
        int bands;  // separate runs of rows with ink in them
    } cases[] = {{"Upper line\nLower line", 2}, {"Just one line", 1}, {"One\n\nThree", 2}};
    for (const Case& c : cases) {
        probe() = Probe{};
        probeInsideTheBox();
        ask(MB_OK, "key Return", c.text);
        ASSERT_TRUE(probe().ran);
        const auto l = pm::messageBoxLayout(c.text, "Title", MB_OK);
        const RECTL area = pm::messageBoxToScreen(l, RECTL{l.textLeft, l.textTop - (LONG)l.lines.size() * l.lineHeight,
                                                           l.client.xRight - l.client.xLeft, l.textTop});
        int bands = 0;
        bool inked = false;
        for (LONG y = area.yTop - 1; y >= area.yBottom; --y) {
            bool ink = false;
            for (LONG x = area.xLeft; x < area.xRight && !ink; ++x) ink = isDark(probe().at(x, y));
            if (ink && !inked) ++bands;
            inked = ink;
        }
        EXPECT_EQ(bands, c.bands) << c.text;
    }
}

TEST_F(MessageBox, IsARaisedGreyBoxWithItsSignAndADefaultButton) {
    probeInsideTheBox();
    ask(MB_OKCANCEL | MB_ERROR, "key Return", "The file could not be written.");
    const Probe& p = probe();
    ASSERT_TRUE(p.ran);
    const auto l = pm::messageBoxLayout("The file could not be written.", "Title", MB_OKCANCEL | MB_ERROR);
    const RECTL& f = l.frame;
    const LONG midY = (f.yBottom + f.yTop) / 2, midX = (f.xLeft + f.xRight) / 2;

    // Face and border: a dark outline, light inside it on the top and left, shadow on the bottom and right.
    const RECTL client = pm::messageBoxToScreen(l, RECTL{0, 0, 1, 1});
    EXPECT_EQ(p.at(client.xLeft + 1, client.yBottom + 1), pm::look::kFace);
    EXPECT_EQ(p.at(f.xLeft, midY), pm::look::kDark);
    EXPECT_EQ(p.at(f.xLeft + 1, midY), pm::look::kLight);
    EXPECT_EQ(p.at(f.xRight - 1, midY), pm::look::kDark);
    EXPECT_EQ(p.at(f.xRight - 2, midY), pm::look::kShadow);
    EXPECT_EQ(p.at(midX, f.yTop - 1), pm::look::kDark);
    EXPECT_EQ(p.at(midX, f.yTop - 2), pm::look::kLight);
    EXPECT_EQ(p.at(midX, f.yBottom), pm::look::kDark);
    EXPECT_EQ(p.at(midX, f.yBottom + 1), pm::look::kShadow);
    // The box is the active window: its title bar says so.
    EXPECT_EQ(p.at(f.xRight - pm::metrics::dlgFrame() - 2, f.yTop - pm::metrics::dlgFrame() - 2),
              pm::look::kTitleActive);

    // The error sign: a red disc with a white cross, on the face.
    const RECTL icon = pm::messageBoxToScreen(l, l.icon);
    EXPECT_EQ(icon.xRight - icon.xLeft, 32);
    const uint32_t centre = p.at(icon.xLeft + 16, icon.yBottom + 16), disc = p.at(icon.xLeft + 16, icon.yBottom + 25);
    EXPECT_EQ(centre, 0xFFFFFFu);
    EXPECT_TRUE(isRed(disc)) << std::hex << disc;
    EXPECT_EQ(p.at(icon.xLeft, icon.yBottom), pm::look::kFace);

    // OK, focused and default, has the dark frame and the dotted focus line; Cancel has neither.
    const RECTL ok = pm::messageBoxToScreen(l, l.buttons[0].rc), cancel = pm::messageBoxToScreen(l, l.buttons[1].rc);
    const LONG buttonMidY = (ok.yBottom + ok.yTop) / 2;
    EXPECT_EQ(p.at(ok.xLeft, buttonMidY), pm::look::kDark);
    EXPECT_EQ(p.at(cancel.xLeft, buttonMidY), pm::look::kLight);
    auto dotsOnRow = [&](const RECTL& b) {
        int dots = 0;
        for (LONG x = b.xLeft + 4; x < b.xRight - 4; ++x) dots += isDark(p.at(x, b.yTop - 5));
        return dots;
    };
    EXPECT_GT(dotsOnRow(ok), (ok.xRight - ok.xLeft) / 4);
    EXPECT_EQ(dotsOnRow(cancel), 0);
}

TEST_F(MessageBox, EachSignHasItsColour) {
    struct Case {
        ULONG style;
        LONG x, y;  // in the sign's square, origin at its lower left
        bool (*looksRight)(uint32_t);
        const char* what;
    } cases[] = {
        {MB_WARNING, 8, 5, isYellow, "yellow"},
        {MB_INFORMATION, 24, 16, isBlue, "blue"},
        {MB_ICONQUESTION, 8, 16, isBlue, "blue"},
    };
    for (const Case& c : cases) {
        probe() = Probe{};
        probeInsideTheBox();
        ask(MB_OK | c.style, "key Return");
        ASSERT_TRUE(probe().ran);
        const auto l = pm::messageBoxLayout(kText, "Title", MB_OK | c.style);
        const RECTL icon = pm::messageBoxToScreen(l, l.icon);
        const uint32_t colour = probe().at(icon.xLeft + c.x, icon.yBottom + c.y);
        EXPECT_TRUE(c.looksRight(colour)) << c.what << " expected, got " << std::hex << colour;
    }
    // Without a sign the text starts at the margin.
    const auto plain = pm::messageBoxLayout(kText, "Title", MB_OK);
    const auto signed_ = pm::messageBoxLayout(kText, "Title", MB_OK | MB_ERROR);
    EXPECT_EQ(plain.icon.xRight - plain.icon.xLeft, 0);
    EXPECT_GE(signed_.textLeft, signed_.icon.xRight);
}

}  // namespace
