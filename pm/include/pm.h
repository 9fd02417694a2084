// pm.h - the window and graphics services that the program is written against.
//
// A message-based window system: windows with procedures, one message queue for the one
// thread, frames with their controls, menus, dialogs, presentation spaces and fonts. Everything
// is drawn into a framebuffer that a display shows (a desktop window, or a headless screen).
//
// Coordinates have their origin at the lower-left corner and y grows upward; a window's
// position is relative to its parent. Rectangles exclude their right and top edges.
#ifndef PM_H
#define PM_H

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Basic types
// ---------------------------------------------------------------------------------------------
typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef uint8_t UCHAR;
typedef uint8_t BYTE;
typedef char CHAR;
typedef ULONG BOOL;
typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef char* PSZ;
typedef const char* PCSZ;
typedef char* PCH;
typedef void* PVOID;
typedef ULONG FIXED;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE ((ULONG)0)

#define APIENTRY
#define EXPENTRY

typedef ULONG LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HMODULE;
typedef LHANDLE HPOINTER;
typedef LHANDLE HRGN;
typedef HWND* PHWND;

// Message parameters and results are pointer sized, so that a pointer (a dialog's creation
// parameter, a control's data) travels in them unchanged.
typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT(EXPENTRY* PFNWP)(HWND, ULONG, MPARAM, MPARAM);

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(USHORT)(c))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MPFROMSH2CH(s, c1, c2) \
    ((MPARAM)(uintptr_t)((ULONG)(USHORT)(s) | ((ULONG)(UCHAR)(c1) << 16) | ((ULONG)(UCHAR)(c2) << 24)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((void*)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))
// WM_CHAR's whole character: its 16-bit one (mp2's low half) is U+FFFD for a character beyond
// U+FFFF, and the whole code point stands in mp2's upper 32 bits, for every character typed.
#define CHAR32FROMMP(mp) ((ULONG)((uint64_t)(uintptr_t)(mp) >> 32))
static_assert(sizeof(MPARAM) >= 8, "a WM_CHAR character beyond U+FFFF needs 64-bit message parameters");
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)(uintptr_t)((ULONG)(USHORT)(s1) | ((ULONG)(USHORT)(s2) << 16)))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define LOUSHORT(l) ((USHORT)((ULONG)(l)))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l) >> 16) & 0xffff))

typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

typedef struct _RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

typedef struct _QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
} QMSG, *PQMSG;

typedef struct _SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
} SWP, *PSWP;

typedef struct _CREATESTRUCT {
    PVOID pPresParams;
    PVOID pCtlData;
    ULONG id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    ULONG flStyle;
    PSZ pszText;
    PSZ pszClass;
    HWND hwndParent;
} CREATESTRUCT, *PCREATESTRUCT;

// ---------------------------------------------------------------------------------------------
// Session and message queue
// ---------------------------------------------------------------------------------------------
HAB APIENTRY WinInitialize(ULONG flOptions);
BOOL APIENTRY WinTerminate(HAB hab);
HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl);
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG APIENTRY WinGetLastError(HAB hab);

#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000

// A window's timer: WM_TIMER, with the timer's id in mp1, every dtTimeout milliseconds from now, as
// the queue's lowest message (after posted messages, input and painting; never more than one
// waiting). Starting a running timer again sets its interval anew. The id, or 0 for no window.
ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

// The clipboard as text (UTF-8, copied): what Ctrl+V pastes, and with CBT_PRIMARY the primary
// selection of X desktops, the text last selected, which the middle button pastes.
#define CBT_CLIPBOARD 0x0001
#define CBT_PRIMARY 0x0002
BOOL APIENTRY WinSetClipbrdText(HAB hab, PCSZ pszText, ULONG fl);

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_FOCUSCHANGE 0x000E
#define WM_SETFOCUS 0x000F
#define WM_SETSELECTION 0x0010
#define WM_ACTIVATE 0x000D
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_ERASEBACKGROUND 0x004F
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0037
#define WM_SETICON 0x0038
#define WM_QUERYICON 0x0039
#define WM_INITDLG 0x003B
#define WM_QUERYDLGCODE 0x003A
#define WM_SETWINDOWPARAMS 0x0042
#define WM_QUERYWINDOWPARAMS 0x0043
#define WM_PRESPARAMCHANGED 0x0051
#define WM_SYSCOLORCHANGE 0x0052
#define WM_TIMER 0x0024
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON3DOWN 0x0077  // the middle button
#define WM_BUTTON3UP 0x0078
#define WM_CHAR 0x007A
// The mouse wheel, to the window under the pointer: mp1 = the pointer in the window's coordinates,
// mp2 = MPFROM2SHORT(notches, WHEEL_*): notches > 0 rolled away from the user (up), or to the right
// with WHEEL_HORIZONTAL (Shift makes a vertical roll horizontal). WinDefWindowProc hands it to the
// parent; a frame to its scroll bar; a scroll bar moves three lines a notch, a list box scrolls, a
// spin button steps.
#define WM_MOUSEWHEEL 0x0090
#define WHEEL_VERTICAL 0x0000
#define WHEEL_HORIZONTAL 0x0001
// Asked of a window that draws text of its own, such as a viewer, for what it shows now, for screen
// readers: the lines with "\n" between them, as UTF-8, into mp1, a buffer of mp2 bytes (cut to
// fit, with a NUL after). Answers the whole text's length in bytes and one for the NUL: 0 only
// from a window that draws no text of its own.
#define WM_QUERYACCESSIBLETEXT 0x00A2
#define WM_MINMAXFRAME 0x0046
#define WM_FORMATFRAME 0x0041
#define WM_QUERYFRAMECTLCOUNT 0x0059
#define WM_USER 0x1000

// Notification codes and sources.
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3
#define CMDSRC_OTHER 0

// WM_CHAR flags (low 16 bits of mp1); repeat count in bits 16-23, scan code in bits 24-31;
// mp2 holds the character (low 16 bits) and the virtual key (high 16 bits).
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_DEADKEY 0x0200
#define KC_COMPOSITE 0x0400
#define KC_INVALIDCOMP 0x0800

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

// Mouse messages: mp1 holds the pointer position in window coordinates (x low, y high, signed).

// ---------------------------------------------------------------------------------------------
// Window classes, creation and the window tree
// ---------------------------------------------------------------------------------------------
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

// Public window classes.
#define WC_FRAME ((PSZ) "#1")
#define WC_COMBOBOX ((PSZ) "#2")
#define WC_BUTTON ((PSZ) "#3")
#define WC_MENU ((PSZ) "#4")
#define WC_STATIC ((PSZ) "#5")
#define WC_ENTRYFIELD ((PSZ) "#6")
#define WC_LISTBOX ((PSZ) "#7")
#define WC_SCROLLBAR ((PSZ) "#8")
#define WC_TITLEBAR ((PSZ) "#9")
#define WC_SPINBUTTON ((PSZ) "#32")

// Class styles.
#define CS_MOVENOTIFY 0x00000001
#define CS_SIZEREDRAW 0x00000004
#define CS_HITTEST 0x00000008
#define CS_PUBLIC 0x00000010
#define CS_FRAME 0x00000020
#define CS_CLIPCHILDREN 0x20000000
#define CS_CLIPSIBLINGS 0x10000000
#define CS_PARENTCLIP 0x08000000
#define CS_SAVEBITS 0x04000000
#define CS_SYNCPAINT 0x02000000

// Window styles.
#define WS_VISIBLE 0x80000000
#define WS_DISABLED 0x40000000
#define WS_CLIPCHILDREN 0x20000000
#define WS_CLIPSIBLINGS 0x10000000
#define WS_PARENTCLIP 0x08000000
#define WS_SAVEBITS 0x04000000
#define WS_SYNCPAINT 0x02000000
#define WS_MINIMIZED 0x01000000
#define WS_MAXIMIZED 0x00800000
#define WS_ANIMATE 0x00400000
#define WS_GROUP 0x00010000
#define WS_TABSTOP 0x00020000
#define WS_MULTISELECT 0x00040000

BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                              LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                              PVOID pPresParams);
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8
HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id);
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index);
ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)
#define QWL_USER 0

PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

// Window parameters: how a control's text is set and queried (WM_SETWINDOWPARAMS,
// WM_QUERYWINDOWPARAMS; mp1 points to the record).
#define WPM_TEXT 0x0001
#define WPM_CTLDATA 0x0002
#define WPM_PRESPARAMS 0x0004
#define WPM_CCHTEXT 0x0008
#define WPM_CBCTLDATA 0x0010
#define WPM_CBPRESPARAMS 0x0020
typedef struct _WNDPARAMS {
    ULONG fsStatus;
    ULONG cchText;
    PSZ pszText;
    ULONG cbPresParams;
    PVOID pPresParams;
    ULONG cbCtlData;
    PVOID pCtlData;
} WNDPARAMS, *PWNDPARAMS;

LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG APIENTRY WinQueryWindowTextLength(HWND hwnd);
BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);

// Positions and sizes.
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000
#define SWP_FOCUSACTIVATE 0x2000
#define SWP_FOCUSDEACTIVATE 0x4000
BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd);
BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);

// Focus, activation, capture.
BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop);
HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop);
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryCapture(HWND hwndDesktop);

// Presentation parameters: colours and fonts that a window (and, unless it sets its own, its
// children) is drawn with.
#define PP_FOREGROUNDCOLOR 1L
#define PP_FOREGROUNDCOLORINDEX 2L
#define PP_BACKGROUNDCOLOR 3L
#define PP_BACKGROUNDCOLORINDEX 4L
#define PP_HILITEFOREGROUNDCOLOR 5L
#define PP_HILITEFOREGROUNDCOLORINDEX 6L
#define PP_HILITEBACKGROUNDCOLOR 7L
#define PP_HILITEBACKGROUNDCOLORINDEX 8L
#define PP_DISABLEDFOREGROUNDCOLOR 9L
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10L
#define PP_DISABLEDBACKGROUNDCOLOR 11L
#define PP_DISABLEDBACKGROUNDCOLORINDEX 12L
#define PP_BORDERCOLOR 13L
#define PP_BORDERCOLORINDEX 14L
#define PP_FONTNAMESIZE 15L
#define PP_FONTHANDLE 16L
#define PP_RESERVED 17L
#define PP_ACTIVECOLOR 18L
#define PP_ACTIVECOLORINDEX 19L
#define PP_INACTIVECOLOR 20L
#define PP_INACTIVECOLORINDEX 21L
#define PP_ACTIVETEXTFGNDCOLOR 22L
#define PP_ACTIVETEXTBGNDCOLOR 24L
#define PP_INACTIVETEXTFGNDCOLOR 26L
#define PP_INACTIVETEXTBGNDCOLOR 28L
#define PP_MENUFOREGROUNDCOLOR 38L
#define PP_MENUBACKGROUNDCOLOR 40L
#define PP_MENUHILITEFGNDCOLOR 42L
#define PP_MENUHILITEBGNDCOLOR 44L
#define PP_USER 0x8000L

typedef struct _PARAM {
    ULONG id;
    ULONG cb;
    BYTE ab[1];
} PARAM, *PPARAM;
typedef struct _PRESPARAMS {
    ULONG cb;  // bytes of aparam that follow
    PARAM aparam[1];
} PRESPARAMS, *PPRESPARAMS;

#define QPF_NOINHERIT 0x0001
#define QPF_ID1COLORINDEX 0x0002
#define QPF_ID2COLORINDEX 0x0004
#define QPF_PURERGBCOLOR 0x0008
ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf, ULONG fs);
BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);

// Screen readers name a field by the static text on its row just to its left, or else just above
// it. Where neither is its label, this names the one that is, a sibling of the field; 0 goes back
// to the rule.
BOOL APIENTRY WinSetAccessibleLabel(HWND hwndField, HWND hwndLabel);

// ---------------------------------------------------------------------------------------------
// Frame windows
// ---------------------------------------------------------------------------------------------
#define FCF_TITLEBAR 0x00000001
#define FCF_SYSMENU 0x00000002
#define FCF_MENU 0x00000004
#define FCF_SIZEBORDER 0x00000008
#define FCF_MINBUTTON 0x00000010
#define FCF_MAXBUTTON 0x00000020
#define FCF_MINMAX 0x00000030
#define FCF_VERTSCROLL 0x00000040
#define FCF_HORZSCROLL 0x00000080
#define FCF_DLGBORDER 0x00000100
#define FCF_BORDER 0x00000200
#define FCF_SHELLPOSITION 0x00000400
#define FCF_TASKLIST 0x00000800
#define FCF_NOBYTEALIGN 0x00001000
#define FCF_NOMOVEWITHOWNER 0x00002000
#define FCF_ICON 0x00004000
#define FCF_ACCELTABLE 0x00008000
#define FCF_SYSMODAL 0x00010000
#define FCF_AUTOICON 0x40000000
#define FCF_STANDARD 0x0000CC3F

#define FS_ICON 0x00000001
#define FS_ACCELTABLE 0x00000002
#define FS_SHELLPOSITION 0x00000004
#define FS_TASKLIST 0x00000008
#define FS_NOBYTEALIGN 0x00000010
#define FS_NOMOVEWITHOWNER 0x00000020
#define FS_SYSMODAL 0x00000040
#define FS_DLGBORDER 0x00000080
#define FS_BORDER 0x00000100
#define FS_SCREENALIGN 0x00000200
#define FS_MOUSEALIGN 0x00000400
#define FS_SIZEBORDER 0x00000800
#define FS_AUTOICON 0x00001000

// Frame control ids.
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

// System commands (WM_SYSCOMMAND, mp1 low 16 bits).
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008

// The control data of a frame window (WinCreateWindow with WC_FRAME).
typedef struct _FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags;
    USHORT hmodResources;
    USHORT idResources;
} FRAMECDATA, *PFRAMECDATA;

// Title bars.
#define TBM_SETHILITE 0x01E3
#define TBM_QUERYHILITE 0x01E4

HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                                 PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources, PHWND phwndClient);

// ---------------------------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------------------------
#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_BREAK 0x0400

#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

#define MS_ACTIONBAR 0x00000001
#define MS_TITLEBUTTON 0x00000002
#define MS_VERTICALFLIP 0x00000004

#define MIT_END ((SHORT)-1)
#define MIT_NONE ((SHORT)-1)
#define MIT_ERROR ((SHORT)-1)

#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_REMOVEITEM 0x0194
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
#define MM_SETITEMTEXT 0x018A
#define MM_QUERYITEMTEXT 0x018B
#define MM_SELECTITEM 0x018E
#define MM_QUERYSELITEMID 0x018F
#define MM_QUERYITEMRECT 0x0191  // mp1: id, include submenus; mp2: PRECTL, menu window coordinates
#define MM_QUERYITEMATTR 0x0192
#define MM_SETITEMATTR 0x0193
#define MM_ITEMIDFROMPOSITION 0x0195

typedef struct _MENUITEM {
    SHORT iPosition;
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
} MENUITEM, *PMENUITEM;

// ---------------------------------------------------------------------------------------------
// Scroll bars
// ---------------------------------------------------------------------------------------------
#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001
#define SBS_THUMBSIZE 0x0002
#define SBS_AUTOTRACK 0x0004
#define SBS_AUTOSIZE 0x2000

#define SBM_SETSCROLLBAR 0x01A0  // mp1: position (low); mp2: first (low), last (high)
#define SBM_SETPOS 0x01A1        // mp1: position (low)
#define SBM_QUERYPOS 0x01A2      // result: position
#define SBM_QUERYRANGE 0x01A3    // result: first (low), last (high)
#define SBM_SETTHUMBSIZE 0x01A6  // mp1: visible (low), total (high)

// Notifications (WM_VSCROLL, WM_HSCROLL to the owner): mp1 low = the scroll bar's id,
// mp2 low = the slider position, mp2 high = the command.
#define SB_LINEUP 1
#define SB_LINEDOWN 2
#define SB_LINELEFT 1
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_PAGELEFT 3
#define SB_PAGERIGHT 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

// ---------------------------------------------------------------------------------------------
// Message boxes
//
// WinMessageBox shows a modal box over the owner's frame (disabled meanwhile) and returns the
// answer: MBID_OK, MBID_CANCEL, MBID_YES or MBID_NO. Esc and Alt+F4 give Cancel, or No in a
// Yes/No box, or OK. MBID_ERROR means the box was never answered: WM_QUIT arrived while it was
// up (it is posted again, so that the program's own loop ends too) or the box was destroyed.
// Button styles other than those below show an OK button alone. Esc and Alt+F4 give Cancel in a
// Yes/No/Cancel box. MB_DEFBUTTON2 and 3 give the focus to the second or third button at the start.
// ---------------------------------------------------------------------------------------------
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x0030
#define MB_INFORMATION MB_ICONASTERISK
#define MB_ICONHAND 0x0040
#define MB_ERROR MB_ICONHAND
#define MB_APPLMODAL 0x0000
#define MB_MOVEABLE 0x4000

#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_YES 6
#define MBID_NO 7
#define MBID_ERROR 0xFFFF

#ifndef DID_OK
#define DID_OK 1
#endif
#ifndef DID_CANCEL
#define DID_CANCEL 2
#endif

ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, USHORT idWindow,
                             ULONG flStyle);

// ---------------------------------------------------------------------------------------------
// Resources bound into the executable
//
// The program defines the table pmResourceTable (terminated by an entry of type 0); the
// window system finds its menus, strings, icons and dialog templates there when a call names
// the null module.
// ---------------------------------------------------------------------------------------------
#define RT_POINTER 1
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5
#define RT_ACCELTABLE 8

// Menu resource: an item list, each item possibly leading to a submenu.
typedef struct _MENUTEMPLATE MENUTEMPLATE;
typedef struct _MENUTEMPLATEITEM {
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    PCSZ pszText;
    const MENUTEMPLATE* pSubmenu;
} MENUTEMPLATEITEM;
struct _MENUTEMPLATE {
    ULONG cItems;
    const MENUTEMPLATEITEM* pItems;
};

// String resource: one string of the string table.
typedef struct _STRINGTEMPLATE {
    PCSZ pszText;
} STRINGTEMPLATE;

// Pointer (icon) resource: cx * cy pixels, row by row from the top; each pixel is a hex digit
// naming one of the sixteen palette entries (0xRRGGBB), or '.' for a transparent pixel.
typedef struct _ICONTEMPLATE {
    USHORT cx;
    USHORT cy;
    ULONG aulPalette[16];
    PCSZ pszPixels;
} ICONTEMPLATE;

typedef struct _RESOURCE {
    ULONG ulType;
    ULONG ulId;
    const void* pData;
} RESOURCE;

extern "C" const RESOURCE pmResourceTable[];

// ---------------------------------------------------------------------------------------------
// Accelerator tables
//
// A key that matches an entry of the active frame's table (or, when that frame has none, of the
// frame that owns it) becomes WM_COMMAND (CMDSRC_ACCELERATOR) posted to the frame's client, or to
// the frame when it has no client, instead of WM_CHAR. A frame that a modal window disables takes
// none; the command of a disabled item of the frame's menu is not sent.
// ---------------------------------------------------------------------------------------------
#define AF_CHAR 0x0001        // key is a character, matched without regard to case
#define AF_VIRTUALKEY 0x0002  // key is a VK_* code
#define AF_SCANCODE 0x0004    // not supported: such an entry never matches
#define AF_SHIFT 0x0008       // Shift held (for AF_CHAR, Shift is otherwise not looked at)
#define AF_CONTROL 0x0010     // Ctrl held
#define AF_ALT 0x0020         // Alt held

typedef LHANDLE HACCEL;

typedef struct _ACCEL {
    USHORT fs;   // AF_*
    USHORT key;  // the character or the virtual key
    USHORT cmd;  // the command posted
} ACCEL;
typedef ACCEL* PACCEL;

typedef struct _ACCELTABLE {
    USHORT cAccel;
    USHORT codepage;
    ACCEL aaccel[1];  // cAccel entries
} ACCELTABLE;
typedef ACCELTABLE* PACCELTABLE;

// Accelerator table resource (RT_ACCELTABLE): also what FCF_ACCELTABLE loads for a frame.
typedef struct _ACCELTEMPLATE {
    ULONG cAccel;
    const ACCEL* pAccel;
} ACCELTEMPLATE;

HACCEL APIENTRY WinCreateAccelTable(HAB hab, const ACCELTABLE* pAccelTable);
HACCEL APIENTRY WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
BOOL APIENTRY WinDestroyAccelTable(HACCEL haccel);
// The table of a frame window, 0 to take it away. Only frames have one: NULLHANDLE is refused.
BOOL APIENTRY WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
HACCEL APIENTRY WinQueryAccelTable(HAB hab, HWND hwndFrame);

LONG APIENTRY WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);

// ---------------------------------------------------------------------------------------------
// System values
// ---------------------------------------------------------------------------------------------
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CYVSCROLLARROW 24
#define SV_CXHSCROLLARROW 25
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CYMENU 35
#define SV_CXSIZEBORDER 36
#define SV_CYSIZEBORDER 37
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXMINMAXBUTTON 40
#define SV_CYMINMAXBUTTON 41
LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------
HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL APIENTRY WinEndPaint(HPS hps);
HPS APIENTRY WinGetPS(HWND hwnd);
BOOL APIENTRY WinReleasePS(HPS hps);
BOOL APIENTRY WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinUpdateWindow(HWND hwnd);
BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl);

#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATERGN 0x0002
LONG APIENTRY WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll, const RECTL* prclClip,
                              HRGN hrgnUpdate, PRECTL prclUpdate, ULONG fsScroll);

// Colours: indexes into the default colour table, or RGB values after GpiCreateLogColorTable.
#define CLR_NOINDEX (-254)
#define CLR_ERROR (-255)
#define CLR_DEFAULT (-3)
#define CLR_WHITE (-2)
#define CLR_BLACK (-1)
#define CLR_BACKGROUND 0
#define CLR_BLUE 1
#define CLR_RED 2
#define CLR_PINK 3
#define CLR_GREEN 4
#define CLR_CYAN 5
#define CLR_YELLOW 6
#define CLR_NEUTRAL 7
#define CLR_DARKGRAY 8
#define CLR_DARKBLUE 9
#define CLR_DARKRED 10
#define CLR_DARKPINK 11
#define CLR_DARKGREEN 12
#define CLR_DARKCYAN 13
#define CLR_BROWN 14
#define CLR_PALEGRAY 15

#define SYSCLR_WINDOW (-43)
#define SYSCLR_WINDOWTEXT (-40)
#define SYSCLR_DIALOGBACKGROUND (-9)

#define LCOL_RESET 0x0001
#define LCOL_PURECOLOR 0x0004
#define LCOLF_CONSECRGB 1
#define LCOLF_RGB 2
BOOL APIENTRY GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart, LONG lCount,
                                     const LONG* alTable);

BOOL APIENTRY WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);

#define DB_PATCOPY 0x0000
#define DB_PATINVERT 0x0001
#define DB_DESTINVERT 0x0002
#define DB_AREAMIXMODE 0x0003
#define DB_ROP 0x0007
#define DB_INTERIOR 0x0008
#define DB_AREAATTRS 0x0010
#define DB_STANDARD 0x0100
#define DB_DLGBORDER 0x0200
#define DB_RAISED 0x0400
#define DB_DEPRESSED 0x0800
BOOL APIENTRY WinDrawBorder(HPS hps, const RECTL* prcl, LONG cx, LONG cy, LONG clrFore, LONG clrBack, ULONG flCmd);

#define DT_LEFT 0x00000000
#define DT_QUERYEXTENT 0x00000002
#define DT_UNDERSCORE 0x00000010
#define DT_STRIKEOUT 0x00000020
#define DT_TEXTATTRS 0x00000040
#define DT_EXTERNALLEADING 0x00000080
#define DT_CENTER 0x00000100
#define DT_RIGHT 0x00000200
#define DT_TOP 0x00000000
#define DT_VCENTER 0x00000400
#define DT_BOTTOM 0x00000800
#define DT_HALFTONE 0x00001000
#define DT_MNEMONIC 0x00002000
#define DT_WORDBREAK 0x00004000
#define DT_ERASERECT 0x00008000
// Draws one line of text (cchText bytes of UTF-8, or all of it when -1) aligned in *prcl;
// with DT_MNEMONIC a "~" underlines the character after it; returns the bytes drawn.
LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCSZ pchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd);

// ---------------------------------------------------------------------------------------------
// Graphics: presentation spaces, drawing, text and fonts
// ---------------------------------------------------------------------------------------------
#define GPI_ERROR 0L
#define GPI_OK 1L
#define GPI_ALTERROR (-1L)

BOOL APIENTRY GpiErase(HPS hps);
BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor);
LONG APIENTRY GpiQueryColor(HPS hps);
BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor);
LONG APIENTRY GpiQueryBackColor(HPS hps);
#define BM_DEFAULT 0
#define BM_OR 1
#define BM_OVERPAINT 2
#define BM_LEAVEALONE 5
BOOL APIENTRY GpiSetBackMix(HPS hps, LONG lMixMode);
BOOL APIENTRY GpiMove(HPS hps, const POINTL* pptlPoint);
BOOL APIENTRY GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint);
LONG APIENTRY GpiLine(HPS hps, const POINTL* pptlEndPoint);
#define DRO_FILL 1
#define DRO_OUTLINE 2
#define DRO_OUTLINEFILL 3
LONG APIENTRY GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG lHRound, LONG lVRound);
LONG APIENTRY GpiSetPel(HPS hps, const POINTL* pptlPoint);
LONG APIENTRY GpiQueryPel(HPS hps, const POINTL* pptlPoint);

// Text: UTF-8, drawn with its baseline starting at the point.
LONG APIENTRY GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, PCSZ pchString);
LONG APIENTRY GpiCharString(HPS hps, LONG lCount, PCSZ pchString);
#define TXTBOX_TOPLEFT 0
#define TXTBOX_BOTTOMLEFT 1
#define TXTBOX_TOPRIGHT 2
#define TXTBOX_BOTTOMRIGHT 3
#define TXTBOX_CONCAT 4
#define TXTBOX_COUNT 5
BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints);

#define FACESIZE 32
#define FM_TYPE_FIXED 0x0001
#define FM_TYPE_LICENSED 0x0002
#define FM_TYPE_KERNING 0x0004
#define FM_DEFN_OUTLINE 0x0001
#define FM_DEFN_IFI 0x0002
#define FM_DEFN_WIN 0x0004
#define FM_DEFN_GENERIC 0x8000
#define FM_SEL_ITALIC 0x0001
#define FM_SEL_UNDERSCORE 0x0002
#define FM_SEL_NEGATIVE 0x0004
#define FM_SEL_OUTLINE 0x0008
#define FM_SEL_STRIKEOUT 0x0010
#define FM_SEL_BOLD 0x0020

typedef struct _PANOSE {
    BYTE bFamilyType, bSerifStyle, bWeight, bProportion, bContrast, bStrokeVariation, bArmStyle, bLetterform, bMidline,
        bXHeight, fbPassedISO, fbFailedISO;
} PANOSE;

typedef struct _FONTMETRICS {
    CHAR szFamilyname[FACESIZE];
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    SHORT sCharSlope;
    SHORT sInlineDir;
    SHORT sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT sXDeviceRes;
    SHORT sYDeviceRes;
    SHORT sFirstChar;
    SHORT sLastChar;
    SHORT sDefaultChar;
    SHORT sBreakChar;
    SHORT sNominalPointSize;
    SHORT sMinimumPointSize;
    SHORT sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG lSubscriptXSize;
    LONG lSubscriptYSize;
    LONG lSubscriptXOffset;
    LONG lSubscriptYOffset;
    LONG lSuperscriptXSize;
    LONG lSuperscriptYSize;
    LONG lSuperscriptXOffset;
    LONG lSuperscriptYOffset;
    LONG lUnderscoreSize;
    LONG lUnderscorePosition;
    LONG lStrikeoutSize;
    LONG lStrikeoutPosition;
    SHORT sKerningPairs;
    SHORT sFamilyClass;
    LONG lMatch;
    LONG FamilyNameAtom;
    LONG FaceNameAtom;
    PANOSE panose;
} FONTMETRICS, *PFONTMETRICS;
// Programs ask for the metrics with the size of the record as they know it.
static_assert(sizeof(FONTMETRICS) == 228, "the font metrics record has the size that programs ask with");

#define FATTR_SEL_ITALIC 0x0001
#define FATTR_SEL_UNDERSCORE 0x0002
#define FATTR_SEL_OUTLINE 0x0008
#define FATTR_SEL_STRIKEOUT 0x0010
#define FATTR_SEL_BOLD 0x0020
#define FATTR_TYPE_KERNING 0x0004
#define FATTR_FONTUSE_NOMIX 0x0002
#define FATTR_FONTUSE_OUTLINE 0x0004

typedef struct _FATTRS {
    USHORT usRecordLength;
    USHORT fsSelection;
    LONG lMatch;
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lMaxBaselineExt;
    LONG lAveCharWidth;
    USHORT fsType;
    USHORT fsFontUse;
} FATTRS, *PFATTRS;

typedef struct _STR8 {
    CHAR str8[8];
} STR8, *PSTR8;

#define FONT_DEFAULT 1L
#define FONT_MATCH 2L
#define LCID_DEFAULT 0L
#define QF_PUBLIC 0x0001L
#define QF_PRIVATE 0x0002L

BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics);
LONG APIENTRY GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lLcid, PFATTRS pfatAttrs);
BOOL APIENTRY GpiDeleteSetId(HPS hps, LONG lLcid);
BOOL APIENTRY GpiSetCharSet(HPS hps, LONG llcid);
LONG APIENTRY GpiQueryCharSet(HPS hps);
LONG APIENTRY GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts, LONG lMetricsLength,
                            PFONTMETRICS afmMetrics);
HDC APIENTRY GpiQueryDevice(HPS hps);

#define CAPS_FAMILY 0L
#define CAPS_WIDTH 3L
#define CAPS_HEIGHT 4L
#define CAPS_HORIZONTAL_RESOLUTION 8L
#define CAPS_VERTICAL_RESOLUTION 9L
#define CAPS_HORIZONTAL_FONT_RES 37L
#define CAPS_VERTICAL_FONT_RES 38L
BOOL APIENTRY DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray);

// ---------------------------------------------------------------------------------------------
// Dialogs
//
// A dialog template is data: its first item is the dialog frame (class WC_FRAME, with its frame
// creation flags), the others its controls in the order they are created. Positions and sizes are
// dialog units: a quarter of the system font's average character width across, an eighth of its
// height up; x and y are the lower-left corner relative to the dialog.
// ---------------------------------------------------------------------------------------------
typedef struct _DLGPRESPARAM {
    ULONG id;       // PP_*; 0 ends the list
    ULONG ulValue;  // a colour: 0xRRGGBB, or a CLR_ index for the *INDEX parameters
    PCSZ pszValue;  // a font: "12.Tms Rmn" for PP_FONTNAMESIZE
} DLGPRESPARAM;

typedef struct _DLGTITEM {
    PCSZ pszClass;
    PCSZ pszText;
    ULONG flStyle;
    SHORT x, y, cx, cy;
    USHORT id;
    ULONG flCreateFlags;              // the dialog frame's FCF_* flags; 0 for controls
    const DLGPRESPARAM* pPresParams;  // null, or a list ended by id 0
} DLGTITEM;

typedef struct _DLGTEMPLATE {
    USHORT codepage;
    ULONG cItems;
    const DLGTITEM* pItems;
} DLGTEMPLATE;

#define DID_ERROR 0xFFFF

ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams);
HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams);
ULONG APIENTRY WinProcessDlg(HWND hwndDlg);
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG APIENTRY WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText);
BOOL APIENTRY WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
BOOL APIENTRY WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, SHORT* pResult, BOOL fSigned);

#define EDI_FIRSTTABITEM 0
#define EDI_LASTTABITEM 1
#define EDI_NEXTTABITEM 2
#define EDI_PREVTABITEM 3
#define EDI_FIRSTGROUPITEM 4
#define EDI_LASTGROUPITEM 5
#define EDI_NEXTGROUPITEM 6
#define EDI_PREVGROUPITEM 7
HWND APIENTRY WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code);

// What a control wants of the dialog manager's keys (WM_QUERYDLGCODE result).
#define DLGC_ENTRYFIELD 0x0001
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100
#define DLGC_TABONCLICK 0x0200
#define DLGC_MLE 0x0400
#define DLGC_SPINBUTTON 0x0800  // ours: a spin button uses the Up and Down keys itself

// Asks a control whether a character is its mnemonic (mp1 low 16 bits: the character, lower
// case); TRUE when it is.
#define WM_MATCHMNEMONIC 0x0028

// WM_CONTROL: mp1 = MPFROM2SHORT(control id, notification code), mp2 = the control's window.

// ---------------------------------------------------------------------------------------------
// Static controls
// ---------------------------------------------------------------------------------------------
#define SS_TEXT 0x0001L
#define SS_GROUPBOX 0x0002L
#define SS_ICON 0x0003L
#define SS_BITMAP 0x0004L
#define SS_FGNDRECT 0x0005L
#define SS_HALFTONERECT 0x0006L
#define SS_BKGNDRECT 0x0007L
#define SS_FGNDFRAME 0x0008L
#define SS_HALFTONEFRAME 0x0009L
#define SS_BKGNDFRAME 0x000AL
#define SS_SYSICON 0x000BL
#define SS_AUTOSIZE 0x0040L
// SS_TEXT takes the DT_ alignment flags (DT_CENTER, DT_VCENTER, DT_MNEMONIC ...) in its style;
// SS_ICON takes the id of a pointer resource as its text ("#1").
#define SM_SETHANDLE 0x0100
#define SM_QUERYHANDLE 0x0101

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------
#define BS_PUSHBUTTON 0L
#define BS_CHECKBOX 1L
#define BS_AUTOCHECKBOX 2L
#define BS_RADIOBUTTON 3L
#define BS_AUTORADIOBUTTON 4L
#define BS_3STATE 5L
#define BS_AUTO3STATE 6L
#define BS_USERBUTTON 7L
#define BS_PRIMARYSTYLES 0x000FL
#define BS_HELP 0x0100L        // sends WM_HELP instead of WM_COMMAND
#define BS_SYSCOMMAND 0x0200L  // sends WM_SYSCOMMAND instead of WM_COMMAND
#define BS_DEFAULT 0x0400L
#define BS_NOPOINTERFOCUS 0x0800L
#define BS_NOBORDER 0x1000L
#define BS_NOCURSORSELECT 0x2000L
#define BS_AUTOSIZE 0x4000L

#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3

// ---------------------------------------------------------------------------------------------
// Entry fields
// ---------------------------------------------------------------------------------------------
#define ES_LEFT 0x00000000L
#define ES_CENTER 0x00000001L
#define ES_RIGHT 0x00000002L
#define ES_AUTOSCROLL 0x00000004L
#define ES_MARGIN 0x00000008L
#define ES_AUTOTAB 0x00000010L
#define ES_READONLY 0x00000020L
#define ES_COMMAND 0x00000040L
#define ES_UNREADABLE 0x00000080L
#define ES_AUTOSIZE 0x00000200L

#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141      // result: first (low), last + 1 (high), in characters
#define EM_SETSEL 0x0142        // mp1: first (low), last + 1 (high)
#define EM_SETTEXTLIMIT 0x0143  // mp1: the most characters the field takes
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B
#define EM_SETINSERTMODE 0x014C
// Ours: mp1 = a UTF-8 hint that the field copies and shows in grey while its text is empty
// (NULL or "" for none). The hint is never part of the text.
#define EM_SETHINT 0x014D

#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020
#define EN_INSERTMODETOGGLE 0x0040

// The characters an entry field takes when its text limit is not set.
#define ENTRYFIELD_DEFAULT_LIMIT 32

// ---------------------------------------------------------------------------------------------
// Spin buttons
// ---------------------------------------------------------------------------------------------
#define SPBS_ALLCHARACTERS 0x00000000L
#define SPBS_NUMERICONLY 0x00000001L
#define SPBS_READONLY 0x00000002L
#define SPBS_JUSTDEFAULT 0x00000000L
#define SPBS_JUSTRIGHT 0x00000004L
#define SPBS_JUSTLEFT 0x00000008L
#define SPBS_JUSTCENTER 0x0000000CL
#define SPBS_SERVANT 0x00000000L
#define SPBS_MASTER 0x00000010L
#define SPBS_NOBORDER 0x00000020L
#define SPBS_PADWITHZEROS 0x00000080L
#define SPBS_FASTSPIN 0x00000100L

#define SPBM_OVERRIDESETLIMITS 0x0200
#define SPBM_QUERYLIMITS 0x0201  // mp1: LONG* upper, mp2: LONG* lower
#define SPBM_SETTEXTLIMIT 0x0202
#define SPBM_SPINUP 0x0203  // mp1: steps
#define SPBM_SPINDOWN 0x0204
#define SPBM_QUERYVALUE 0x0205  // mp1: LONG* (or a text buffer), mp2: MPFROM2SHORT(cch, SPBQ_*)
#define SPBM_SETARRAY 0x0206
#define SPBM_SETLIMITS 0x0207        // mp1: upper, mp2: lower
#define SPBM_SETCURRENTVALUE 0x0208  // mp1: the value
#define SPBM_SETMASTER 0x0209

#define SPBQ_UPDATEIFVALID 0
#define SPBQ_ALWAYSUPDATE 1
#define SPBQ_DONOTUPDATE 3

#define SPBN_UPARROW 0x020A
#define SPBN_DOWNARROW 0x020B
#define SPBN_ENDSPIN 0x020C
#define SPBN_CHANGE 0x020D
#define SPBN_SETFOCUS 0x020E
#define SPBN_KILLFOCUS 0x020F

// ---------------------------------------------------------------------------------------------
// List boxes
//
// A column of text items, one a line, counted from 0, of which one at a time may be selected. The
// list scrolls by whole items with a vertical scroll bar of its own, which is enabled when the
// items do not all fit. Results of the LM_ messages that are indexes, counts or lengths are whole
// LONGs, of which the low 16 bits are the platform's answer: read them with (LONG)LONGFROMMR or
// (SHORT)SHORT1FROMMR, so that LIT_NONE and LIT_ERROR come out negative. A list may hold more than
// 32,767 items; the indexes that the messages take are 16-bit, and reach only the first of them.
//
// Keys: Up, Down, Page Up, Page Down, Home and End move the selection and scroll it into view;
// Enter tells the owner LN_ENTER (and is not passed on to the dialog); typed characters select the
// next item that starts with what was typed so far. Mouse: a click selects the item under the
// pointer and takes the focus, a double click also tells LN_ENTER.
// Notifications go to the owner as WM_CONTROL, mp1 = MPFROM2SHORT(id, LN_*), mp2 = the list box.
// ---------------------------------------------------------------------------------------------
#define LS_MULTIPLESEL 0x0001L  // accepted; the list still keeps a single selection
#define LS_NOADJUSTPOS 0x0004L  // keep the height as given; otherwise it shrinks to whole items
#define LS_HORZSCROLL 0x0008L   // accepted; an item wider than the list is cut at its edge

#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)  // ignoring the case of A-Z
#define LIT_SORTDESCENDING (-3)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_MEMERROR (-2)
#define LIT_ERROR (-3)

#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161           // mp1: index, LIT_END or LIT_SORT*; mp2: text; result: its index
#define LM_SETTOPINDEX 0x0162          // mp1: the item to show at the top (as far as the list can go)
#define LM_DELETEITEM 0x0163           // mp1: index; result: the number of items left
#define LM_SELECTITEM 0x0164           // mp1: index or LIT_NONE; mp2: TRUE selects, FALSE deselects
#define LM_QUERYSELECTION 0x0165       // mp1: LIT_FIRST; result: the selected item or LIT_NONE
#define LM_SETITEMTEXT 0x0166          // mp1: index; mp2: text
#define LM_QUERYITEMTEXTLENGTH 0x0167  // mp1: index; result: its length in bytes, or LIT_ERROR
#define LM_QUERYITEMTEXT 0x0168        // mp1: MPFROM2SHORT(index, buffer size); mp2: buffer; result: bytes copied
#define LM_DELETEALL 0x016E
#define LM_QUERYTOPINDEX 0x0171  // result: the item shown at the top, LIT_NONE when the list is empty
// mp1: MPFROM2SHORT(LSS_* flags, LIT_FIRST or the item after which the search starts; it wraps
// round); mp2: the text; result: the first item that matches, or LIT_NONE. Without LSS_PREFIX or
// LSS_SUBSTRING the whole item must match.
#define LM_SEARCHSTRING 0x0172

#define LSS_CASESENSITIVE 0x0001
#define LSS_PREFIX 0x0002
#define LSS_SUBSTRING 0x0004

#define LN_SELECT 1  // the selection changed, by the user or by LM_SELECTITEM (not by deleting items)
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4  // the item shown at the top changed (not by deleting items)
#define LN_ENTER 5   // Enter or a double click

// Ours: a list box, which uses the arrow keys itself (WM_QUERYDLGCODE).
#define DLGC_LISTBOX 0x1000

// ---------------------------------------------------------------------------------------------
// File dialog
//
// WinFileDlg shows a modal dialog for choosing a file: a name field, the current directory, a list
// of its directories and one of its files, OK and Cancel. It ends with lReturn = DID_OK and the
// fully qualified name in szFullFile, or lReturn = DID_CANCEL and szFullFile as it was. A name
// typed with * ? or [ in it filters the file list instead. An open dialog takes only a regular
// file that exists; a save-as dialog also takes a new one in an existing directory.
//
// Of FILEDLG the dialog reads cbSize (at least sizeof(FILEDLG)), fl, pszTitle, pszOKButton, x and
// y (the lower-left corner relative to hwndParent, without FDS_CENTER) and szFullFile (where it
// starts: a directory, or a directory and a name or pattern for the field; empty: the process's
// current directory). The other fields are kept for their layout and not used.
// The result is TRUE when the dialog ran, whatever the user chose (the dialog window itself is
// gone by then), and 0 when it could not
// (a null or short record, no window system): then lReturn is 0.
// ---------------------------------------------------------------------------------------------
#define CCHMAXPATH 260

#define FDS_CENTER 0x0001
#define FDS_OPEN_DIALOG 0x0100
#define FDS_SAVEAS_DIALOG 0x0200

typedef struct _FILEDLG {
    ULONG cbSize;
    ULONG fl;
    ULONG ulUser;
    LONG lReturn;
    LONG lSRC;
    PSZ pszTitle;
    PSZ pszOKButton;
    PFNWP pfnDlgProc;
    PSZ pszIType;
    PSZ* papszITypeList;
    PSZ pszIDrive;
    PSZ* papszIDriveList;
    HMODULE hMod;
    CHAR szFullFile[CCHMAXPATH];
    PSZ* papszFQFilename;
    ULONG ulFQFCount;
    USHORT usDlgId;
    SHORT x;
    SHORT y;
    SHORT sEAType;
} FILEDLG, *PFILEDLG;

HWND APIENTRY WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild);

#endif  // PM_H
