// messages.h - the messages that windows of a recording class receive, and one comparison of
// what they received against a table of what they should have, which names the first difference.
#ifndef KIV_TEST_SUPPORT_MESSAGES_H
#define KIV_TEST_SUPPORT_MESSAGES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pm.h"
#include "tests/support/loop.h"
#include "tests/support/owner.h"

namespace pmtest {

struct Received {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
    bool sent;  // arrived inside the test's own call, not while a loop of loop.h dispatched
};

// The messages that windows of a recording class received, in order.
inline std::vector<Received>& received() {
    static std::vector<Received> r;
    return r;
}

inline void record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    received().push_back(Received{hwnd, msg, mp1, mp2, loopDepth == 0});
}

// Records, erases itself when painted and leaves the rest to the default.
inline MRESULT EXPENTRY RecordingWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    record(hwnd, msg, mp1, mp2);
    return ErasingWndProc(hwnd, msg, mp1, mp2);
}

inline std::vector<Received> receivedWhere(const std::function<bool(const Received&)>& keep) {
    std::vector<Received> out;
    for (const Received& r : received())
        if (keep(r)) out.push_back(r);
    return out;
}

inline std::vector<Received> receivedOnly(ULONG msg) {
    return receivedWhere([msg](const Received& r) { return r.msg == msg; });
}

// What one window received of these messages.
inline std::vector<Received> receivedAt(HWND hwnd, std::initializer_list<ULONG> msgs) {
    const std::vector<ULONG> wanted(msgs);
    return receivedWhere([&](const Received& r) {
        if (r.hwnd != hwnd) return false;
        for (ULONG m : wanted)
            if (r.msg == m) return true;
        return false;
    });
}

// The WM_CONTROL notifications that a control gave its owner.
inline std::vector<Received> notificationsFrom(HWND control) {
    return receivedWhere([control](const Received& r) { return r.msg == WM_CONTROL && HWNDFROMMP(r.mp2) == control; });
}

// How an expected message may arrive. Sent: inside the test's own call; posted: while a loop of
// loop.h dispatched; neither flag: either way. Optional: it may be missing. A modal loop that the
// test itself enters (WinDlgBox, WinMessageBox) dispatches outside those loops: what it delivers
// counts as sent.
enum Arrival : unsigned { kEitherWay = 0, kSent = 1, kPosted = 2, kOptional = 4 };

// A row of the table that received messages are compared against; a parameter left out is not
// compared.
struct Expected {
    ULONG msg;
    std::optional<MPARAM> mp1 = std::nullopt, mp2 = std::nullopt;
    unsigned flags = kEitherWay;
};

// WM_CONTROL from a control with this id.
inline Expected notification(USHORT id, USHORT code, HWND control, unsigned flags = kEitherWay) {
    return Expected{WM_CONTROL, MPFROM2SHORT(id, code), MPFROMHWND(control), flags};
}

inline std::string messageName(ULONG msg) {
    static const struct {
        ULONG msg;
        const char* name;
    } names[] = {
        {WM_CREATE, "WM_CREATE"},       {WM_DESTROY, "WM_DESTROY"},
        {WM_SIZE, "WM_SIZE"},           {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},         {WM_QUIT, "WM_QUIT"},
        {WM_COMMAND, "WM_COMMAND"},     {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_HELP, "WM_HELP"},           {WM_CONTROL, "WM_CONTROL"},
        {WM_CHAR, "WM_CHAR"},           {WM_VSCROLL, "WM_VSCROLL"},
        {WM_HSCROLL, "WM_HSCROLL"},     {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"}, {WM_BUTTON1DOWN, "WM_BUTTON1DOWN"},
        {WM_BUTTON1UP, "WM_BUTTON1UP"},
    };
    for (const auto& n : names)
        if (n.msg == msg) return n.name;
    char buf[32];
    if (msg >= WM_USER)
        std::snprintf(buf, sizeof buf, "WM_USER+%lu", (unsigned long)(msg - WM_USER));
    else
        std::snprintf(buf, sizeof buf, "0x%lx", (unsigned long)msg);
    return buf;
}

inline std::string hexOf(MPARAM mp) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)(uintptr_t)mp);
    return buf;
}

inline std::string describe(const Received& r) {
    return messageName(r.msg) + " mp1 " + hexOf(r.mp1) + " mp2 " + hexOf(r.mp2) + (r.sent ? " sent" : " posted");
}

inline std::string describe(const Expected& e) {
    std::string s = messageName(e.msg);
    if (e.mp1) s += " mp1 " + hexOf(*e.mp1);
    if (e.mp2) s += " mp2 " + hexOf(*e.mp2);
    if (e.flags & kSent) s += " sent";
    if (e.flags & kPosted) s += " posted";
    if (e.flags & kOptional) s += " (optional)";
    return s;
}

inline bool matches(const Received& r, const Expected& e) {
    if (r.msg != e.msg) return false;
    if (e.mp1 && *e.mp1 != r.mp1) return false;
    if (e.mp2 && *e.mp2 != r.mp2) return false;
    if ((e.flags & kSent) && !r.sent) return false;
    if ((e.flags & kPosted) && r.sent) return false;
    return true;
}

// Goes down both in order; an optional row that the next message does not match is passed over.
// On a difference, says where it is and lists both.
inline ::testing::AssertionResult sameMessages(const std::vector<Received>& got, const std::vector<Expected>& want) {
    size_t g = 0, w = 0;
    std::string difference;
    while (w < want.size()) {
        if (g < got.size() && matches(got[g], want[w])) {
            ++g;
            ++w;
        } else if (want[w].flags & kOptional) {
            ++w;
        } else {
            difference = "message " + std::to_string(g) + ": expected " + describe(want[w]) + ", " +
                         (g < got.size() ? "received " + describe(got[g]) : "received nothing more");
            break;
        }
    }
    if (difference.empty() && g == got.size()) return ::testing::AssertionSuccess();
    if (difference.empty()) difference = "message " + std::to_string(g) + ": unexpected " + describe(got[g]);
    std::ostringstream out;
    out << difference << "\n  expected:";
    for (const Expected& e : want) out << "\n    " << describe(e);
    out << "\n  received:";
    for (const Received& r : got) out << "\n    " << describe(r);
    return ::testing::AssertionFailure() << out.str();
}

}  // namespace pmtest

#endif
