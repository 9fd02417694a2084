// main_window.h - the program's main window for a test: created as main creates it, with the
// About box that greets the operator answered.
#ifndef KIV_TEST_MAIN_WINDOW_H
#define KIV_TEST_MAIN_WINDOW_H

#include "pm/support.h"
#include "resources/resources.h"
#include "shell/mainwindow.h"

class MainWindowSession : public pmtest::Session {
protected:
    void openMainWindow() {
        WinRegisterClass(hab, "CLIENT", ClientWndProc, CS_SIZEREDRAW, 0);
        WinLoadString(hab, 0, ID_RESOURCE, sizeof szTitle, szTitle);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON |
                      FCF_VERTSCROLL | FCF_HORZSCROLL | FCF_SHELLPOSITION | FCF_TASKLIST | FCF_ICON | FCF_AUTOICON;
        script("key Return");  // the About box
        hWndFrame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE | WS_MAXIMIZED, &flags, "CLIENT", szTitle, 0, 0,
                                       ID_RESOURCE, &hWndClient);
        pump();
    }
};

#endif
