// sysvalues.cpp - WinQuerySysValue: the measures of the screen and of the frame controls.
#include "gpi/screen.h"
#include "window.h"

using namespace pm;

// Sizes are read anew at each call, so they follow a change of the screen. An index not listed
// gives 0.
LONG WinQuerySysValue(HWND, LONG iSysValue) {
    switch (iSysValue) {
    case SV_CXSCREEN: return screen().width;
    case SV_CYSCREEN: return screen().height;
    // One measure serves the thickness of both scroll bars and the length of their arrows, which
    // makes the arrows square.
    case SV_CXVSCROLL: return metrics::scrollBar();
    case SV_CYHSCROLL: return metrics::scrollBar();
    case SV_CYVSCROLLARROW: return metrics::scrollBar();
    case SV_CXHSCROLLARROW: return metrics::scrollBar();
    case SV_CXBORDER: return 1;
    case SV_CYBORDER: return 1;
    case SV_CXDLGFRAME: return metrics::dlgFrame();
    case SV_CYDLGFRAME: return metrics::dlgFrame();
    case SV_CYTITLEBAR: return metrics::titleBar();
    case SV_CYMENU: return metrics::menuBar();
    case SV_CXSIZEBORDER: return metrics::sizeBorder();
    case SV_CYSIZEBORDER: return metrics::sizeBorder();
    // Fixed, like the border of 1: these do not go through metrics.
    case SV_CXICON: return 32;
    case SV_CYICON: return 32;
    case SV_CXMINMAXBUTTON: return metrics::titleBar();
    case SV_CYMINMAXBUTTON: return metrics::titleBar();
    default: return 0;
    }
}
