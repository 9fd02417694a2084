// loadreport.cpp - the dialog that lists the lines of a configuration file that were not taken.
#include "dialogs/loadreport.h"

#include <string>

#include "dialogs/dialogs.h"
#include "model/codepage.h"
#include "resources/resources.h"

// What the dialog shows, handed to it as it is created.
struct LOADREPORT {
    const ConfigReading* reading;
    PCSZ pszFile;
};

// About the most of a path that one line of the heading holds. A path has no blanks to break it
// at, so a longer one is cut at its front, where a "/" begins the part kept.
static const size_t CCHPATHSHOWN = 72;

static std::string PathShown(PCSZ pszFile) {
    const std::string path = pszFile;
    if (path.size() <= CCHPATHSHOWN) return path;
    size_t from = path.find('/', path.size() - CCHPATHSHOWN);
    if (from == std::string::npos) {
        from = path.size() - CCHPATHSHOWN;
        while (from < path.size() && (static_cast<unsigned char>(path[from]) & 0xC0) == 0x80) ++from;
    }
    return "..." + path.substr(from);
}

static void FillLoadReport(HWND hWnd, const LOADREPORT* report) {
    const ConfigReading* reading = report->reading;
    WinSetDlgItemText(hWnd, IDC_LOADREPORT_HEADING, problemsHeading(PathShown(report->pszFile).c_str()).c_str());
    // The lines quote the file, whose texts are code page 437.
    for (const ConfigProblem& problem : reading->problems)
        WinSendDlgItemMsg(hWnd, IDC_LOADREPORT_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                          MPFROMP(cp437ToUtf8(describeProblem(problem)).c_str()));
    if (reading->problemCount > reading->problems.size()) {
        const std::string more = "and " + std::to_string(reading->problemCount - reading->problems.size()) + " more.";
        WinSendDlgItemMsg(hWnd, IDC_LOADREPORT_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(more.c_str()));
    }
}

void DisplayLoadReport(HWND hwndOwner, const ConfigReading* reading, PCSZ pszFile) {
    LOADREPORT report = {reading, pszFile};
    WinDlgBox(HWND_DESKTOP, hwndOwner, LoadReportDlgProc, NULLHANDLE, IDD_LOADREPORT, &report);
}

MRESULT EXPENTRY LoadReportDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    BOOL bHandled = TRUE;
    MRESULT mReturn = 0;

    switch (msg) {
    case WM_INITDLG:
        CenterDialog(hWnd);
        FillLoadReport(hWnd, static_cast<const LOADREPORT*>(mp2));
        // OK has the focus, so that Enter closes at once; Tab reaches the list to scroll it.
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(hWnd, IDC_LOADREPORT_OK));
        mReturn = MRFROMSHORT(TRUE);  // the focus is set
        break;
    case WM_PAINT:
        // The list has a border of its own: nothing is framed.
        PaintDialog(hWnd, IDD_LOADREPORT, IDD_LOADREPORT);
        break;
    case WM_CONTROL:
        // Enter in the list closes too, as it does on OK.
        if (SHORT1FROMMP(mp1) == IDC_LOADREPORT_LIST && SHORT2FROMMP(mp1) == LN_ENTER)
            WinDismissDlg(hWnd, DID_OK);
        else
            bHandled = FALSE;
        break;
    case WM_COMMAND:
        // OK, Esc and the system menu's Close all end it.
        WinDismissDlg(hWnd, DID_OK);
        break;
    default: bHandled = FALSE; break;
    }

    if (!bHandled) mReturn = WinDefDlgProc(hWnd, msg, mp1, mp2);
    return mReturn;
}
