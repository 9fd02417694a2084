// sysmenu.cpp - the system menu button and the minimise and maximise buttons of a frame.
#include "frame.h"
#include "menu.h"

using namespace pm;

namespace {

// sysmenuUpdate finds these items by their SC_ ids, so an id changed here must change there as
// well.
const MENUTEMPLATEITEM kSystemItems[] = {
    {MIS_TEXT | MIS_SYSCOMMAND, 0, SC_RESTORE, "~Restore\tAlt+F5", nullptr},
    {MIS_TEXT | MIS_SYSCOMMAND, 0, SC_MOVE, "~Move\tAlt+F7", nullptr},
    {MIS_TEXT | MIS_SYSCOMMAND, 0, SC_SIZE, "~Size\tAlt+F8", nullptr},
    {MIS_TEXT | MIS_SYSCOMMAND, 0, SC_MINIMIZE, "Mi~nimize\tAlt+F9", nullptr},
    {MIS_TEXT | MIS_SYSCOMMAND, 0, SC_MAXIMIZE, "Ma~ximize\tAlt+F10", nullptr},
    {MIS_SEPARATOR, 0, 0, "", nullptr},
    {MIS_TEXT | MIS_SYSCOMMAND, 0, SC_CLOSE, "~Close\tAlt+F4", nullptr},
};
const MENUTEMPLATE kSystemMenu = {sizeof kSystemItems / sizeof kSystemItems[0], kSystemItems};
// The button is a menu of one item with the system menu as its submenu, so the items above lie one
// level below the window that sysmenuCreate returns.
const MENUTEMPLATEITEM kButton[] = {{MIS_BITMAP | MIS_SUBMENU, 0, SC_SYSMENU, "", &kSystemMenu}};
const MENUTEMPLATE kButtonMenu = {1, kButton};

// TRUE beside the id extends the search to submenus, where the items are. The mask MIA_DISABLED
// leaves the item's other attributes as they were.
void setDisabled(HWND menu, USHORT id, bool disabled) {
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, disabled ? MIA_DISABLED : 0));
}

void insertButton(HWND minmax, USHORT id, SHORT pos) {
    MENUITEM mi{};
    mi.iPosition = pos;
    mi.afStyle = MIS_BITMAP | MIS_SYSCOMMAND;
    mi.id = id;
    WinSendMsg(minmax, MM_INSERTITEM, &mi, const_cast<PSZ>(""));
}

}  // namespace

HWND pm::sysmenuCreate(HWND frame) {
    return menuCreateFromTemplate(frame, frame, &kButtonMenu, MS_TITLEBUTTON | WS_VISIBLE, FID_SYSMENU);
}

// The menu starts empty and gets only the buttons that fcf asks for, maximise last; sysmenuUpdate
// later reads from the items which buttons there are.
HWND pm::minmaxCreate(HWND frame, ULONG fcf) {
    HWND h = menuCreateFromTemplate(frame, frame, nullptr, MS_TITLEBUTTON | WS_VISIBLE, FID_MINMAX);
    if (fcf & FCF_MINBUTTON) insertButton(h, SC_MINIMIZE, MIT_END);
    if (fcf & FCF_MAXBUTTON) insertButton(h, SC_MAXIMIZE, MIT_END);
    return h;
}

// The system menu offers what can be done from the window's present state, and the maximise
// button turns into a restore button while the window is maximised.
void pm::sysmenuUpdate(HWND frame, bool minimized, bool maximized) {
    HWND minmax = WinWindowFromID(frame, FID_MINMAX);
    HWND sysm = WinWindowFromID(frame, FID_SYSMENU);
    MENUITEM mi{};
    bool canMax = false, canMin = false;
    if (minmax) {
        // Only the result counts here, mi merely receives the item. Without a minimise button
        // canMin stays false, and the menu's Minimize is disabled too.
        canMin = WinSendMsg(minmax, MM_QUERYITEM, MPFROM2SHORT(SC_MINIMIZE, FALSE), &mi) != 0;
        canMax = WinSendMsg(minmax, MM_QUERYITEM, MPFROM2SHORT(SC_MAXIMIZE, FALSE), &mi) != 0 ||
                 WinSendMsg(minmax, MM_QUERYITEM, MPFROM2SHORT(SC_RESTORE, FALSE), &mi) != 0;
        if (canMax) {
            USHORT want = maximized ? SC_RESTORE : SC_MAXIMIZE, other = maximized ? SC_MAXIMIZE : SC_RESTORE;
            // Swaps only while the wrong button is there, so a repeated update changes nothing. On
            // maximising, other is SC_MAXIMIZE: it is found, deleted and replaced by SC_RESTORE;
            // the next call no longer finds it. MIT_END puts the new button where the old one was,
            // after minimise.
            if (WinSendMsg(minmax, MM_QUERYITEM, MPFROM2SHORT(other, FALSE), &mi)) {
                WinSendMsg(minmax, MM_DELETEITEM, MPFROM2SHORT(other, FALSE), 0);
                insertButton(minmax, want, MIT_END);
            }
        }
    }
    if (sysm) {
        setDisabled(sysm, SC_RESTORE, !minimized && !maximized);
        setDisabled(sysm, SC_MINIMIZE, minimized || !canMin);
        setDisabled(sysm, SC_MAXIMIZE, maximized || !canMax);
        setDisabled(sysm, SC_SIZE, minimized || maximized);
        // A minimised window can still be moved but not sized; a maximised one can be neither.
        setDisabled(sysm, SC_MOVE, maximized);
    }
}
