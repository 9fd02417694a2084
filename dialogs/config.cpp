// config.cpp - the basic and extended configuration dialogs and the new-file dialog, with
// their transfers between controls and the record or the path.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "dialogs/fields.h"
#include "model/keys.h"
#include "model/path.h"
#include "resources/resources.h"

// Shared by the two configuration dialogs, each of which sets it anew through querykivstructure in
// its WM_INITDLG. ConfigDlgProc later hands the same pointer to updatekiv on Save, so it must stay
// valid for as long as the dialog is open.
kiv_struct* dialogtest;

// The check boxes of the basic dialog and the flags they carry. Two labels read the other way
// round from their fields ("Allow Escape" feeds DoNotAllowEscape): those boxes show and store the
// inverse, so that a ticked box means what its label says.
struct CheckBinding {
    USHORT id;
    // A pointer to member, so one loop can read or write the field of any record. It fits only
    // ULONG members; the numeric LONG fields go through SpinBinding.
    ULONG kiv_struct::*field;
    BOOL inverse;
};

// Both initdialog and updatekiv walk this table, so a row here is enough to have a box shown and
// stored, and the two directions cannot drift apart. The order of the rows does not matter.
static const CheckBinding checkBindings[] = {
    {IDC_ENABLEBRTHCHECK, &kiv_struct::EnableBrthCheck, FALSE},
    {IDC_LOOKINPHONECAN4BADNUMBERS, &kiv_struct::LookInPhoneCan4BadNumbers, FALSE},
    {IDC_DEBOTCHPHONENUM, &kiv_struct::DeBotchPhoneNum, FALSE},
    {IDC_TAKECALLSFRMFAX, &kiv_struct::TakeCallsfrmFAX, FALSE},
    {IDC_ENABLENAMECHECK, &kiv_struct::EnableNameCheck, FALSE},
    {IDC_ENABLEPASSCHECK, &kiv_struct::EnablePassCheck, FALSE},
    {IDC_CREDITTIMESPENT, &kiv_struct::CreditTimeSpent, FALSE},
    {IDC_LOCKOUTFAILEDUSR, &kiv_struct::LockOutFailedUsr, FALSE},
    {IDC_DONOTALLOWESCAPE, &kiv_struct::DoNotAllowEscape, TRUE},
    {IDC_CALLOUTSIDECNTRY, &kiv_struct::CallOutsideCntry, FALSE},
    {IDC_LETLOCALUSERSGODIRECTLY2BBS, &kiv_struct::LetLocalUsersGoDirectly2BBS, FALSE},
    {IDC_OKAYTOMAKELONGDISTANCECALLS, &kiv_struct::OkayToMakeLongDistanceCalls, FALSE},
    {IDC_ALLOWUSERTOOVER_WRITEPHONES, &kiv_struct::AllowUserToOver_WritePhones, FALSE},
    {IDC_DONOTASKIFUSERINTERNATIONAL, &kiv_struct::DoNotAskIfUserInternational, TRUE},
    {IDC_ASSUMEINTERNATIONALUSER, &kiv_struct::AssumeInternationalUser, FALSE},
    {IDC_ENABLEAUTOMATICTRANSLATION, &kiv_struct::EnableAutomaticTranslation, FALSE},
    {IDC_USEZARVOCHANGEGROUP, &kiv_struct::UseZarvoChangeGroup, FALSE},
    {IDC_SIMULATELOCALDIALING, &kiv_struct::SimulateLocalDialing, FALSE},
    {IDC_ALLOWUSERTOSPECIFYANOTHERPHONE, &kiv_struct::AllowUserToSpecifyAnotherPhone, FALSE},
    {IDC_ADDVERIFIEDCOMMENTTOUSERBASE, &kiv_struct::AddVerifiedCommentToUserBase, FALSE},
    {IDC_ALLOWMETOCALLVERIFIEDNUMBERS, &kiv_struct::AllowMeToCallVerifiedNumbers, FALSE},
    {IDC_VERIFYALLUSERSNOTINDATABASE, &kiv_struct::VerifyAllUsersNotInDatabase, FALSE},
    {IDC_DONOTVERIFYUSERSINDATABASE, &kiv_struct::DoNotVerifyUsersInDatabase, FALSE},
    {IDC_SUPPRESSLOGWHILELOADINGCFG, &kiv_struct::SuppressLogWhileLoadingCfg, FALSE},
    {IDC_BUILDVERIFIEDDATABASE, &kiv_struct::BuildVerifiedDatabase, FALSE},
    {IDC_ENABLEBADAREACODECHECKING, &kiv_struct::EnableBadAreaCodeChecking, FALSE},
    {IDC_ENABLEBADPREFIXCHECKING, &kiv_struct::EnableBadPrefixChecking, FALSE},
    {IDC_ENABLEAUTOEXEMPTION, &kiv_struct::EnableAutoExemption, FALSE},
    {IDC_ENABLEGROUPCHECKING, &kiv_struct::EnableGroupChecking, FALSE},
    {IDC_USETIMETABLESTODETERMINEWHENLDOK, &kiv_struct::UseTimeTablesToDetermineWhenLDOK, FALSE},
    {IDC_FORCEMESSAGETOSYSOP, &kiv_struct::ForceMessageToSysop, FALSE},
};

// The spin buttons and the numbers they carry; the upper limit of each, the lower one is 0.
struct SpinBinding {
    USHORT id;
    LONG kiv_struct::*field;
    LONG upper;
    // What the spin button holds between the setting of its limits and the arrival of the record's
    // value.
    LONG preset;
};

// Used for three things: the limits and presets in WM_INITDLG, the values shown by initdialog and
// the values read back by updatekiv. A spin button without a row here, such as the log type, is
// never stored.
static const SpinBinding spinBindings[] = {
    {IDC_MAXBRTHTRIES, &kiv_struct::MaxBrthTries, 255, 5},
    {IDC_MAXDIALOUTTRIES, &kiv_struct::MaxDialOutTries, 255, 5},
    {IDC_MAXNAMETRIES, &kiv_struct::MaxNameTries, 255, 5},
    {IDC_MAXPASSTRIES, &kiv_struct::MaxPassTries, 255, 5},
    {IDC_LOCKOUT2GROUPNUM, &kiv_struct::LockOut2GroupNum, 255, 5},
    {IDC_VERIFYSECLVLSOF, &kiv_struct::VerifySecLvlsOf, 255, 5},
    {IDC_CREATEERRORDIALOGS, &kiv_struct::CreateErrorDialogs, 10, 0},
};

// ---------------------------------------------------------------------------------------------
// The basic configuration dialog
// ---------------------------------------------------------------------------------------------
void DisplayConfig(HWND hWnd, PSZ pszAppName) {
    WinDlgBox(HWND_DESKTOP, hWnd, ConfigDlgProc, NULLHANDLE, IDD_CONFIG, pszAppName);
}

// Needs the spin buttons' limits to be in place already, which ConfigDlgProc sees to before it
// calls this. It only reads the record.
void initdialog(HWND hWnd, kiv_struct* kivdata) {
    for (const CheckBinding& b : checkBindings) {
        ULONG value = kivdata->*b.field;
        // Any nonzero flag counts as set. With DoNotAllowEscape at 1 the "Allow Escape" box gets 0
        // and shows empty; with 0 it gets 1 and is ticked.
        if (b.inverse) value = value == 0 ? 1 : 0;
        WinSendDlgItemMsg(hWnd, b.id, BM_SETCHECK, MPFROMLONG(value), 0);
    }
    for (const SpinBinding& b : spinBindings)
        WinSendDlgItemMsg(hWnd, b.id, SPBM_SETCURRENTVALUE, MPFROMLONG(kivdata->*b.field), 0);
    // No control of the dialog shows the log type; the message reaches nothing.
    WinSendDlgItemMsg(hWnd, IDC_LOGTYPE, SPBM_SETCURRENTVALUE, MPFROMLONG(kivdata->LogType), 0);
}

void updatekiv(HWND hWnd, kiv_struct* kivdata) {
    for (const CheckBinding& b : checkBindings) {
        ULONG checked = SHORT1FROMMR(WinSendDlgItemMsg(hWnd, b.id, BM_QUERYCHECK, 0, 0)) ? 1 : 0;
        kivdata->*b.field = b.inverse ? !checked : checked;
    }
    const KeyLine& errorDialogs = *findKey("CreateErrorDialogs");
    const BOOL bErrorDialogsSet = hasValue(kivdata, errorDialogs);
    for (const SpinBinding& b : spinBindings)
        WinSendDlgItemMsg(hWnd, b.id, SPBM_QUERYVALUE, MPFROMP(&(kivdata->*b.field)),
                          MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
    // Its line may stand without a value, which the spin button shows as 0: it gets one only when
    // the operator sets another.
    if (bErrorDialogsSet || kivdata->CreateErrorDialogs != 0)
        putValue(kivdata, errorDialogs, std::to_string(kivdata->CreateErrorDialogs), nullptr);
}

// Boxes that the verifier never sees: two settings that have no line in the configuration file,
// and one that belongs to no setting at all. They are shown greyed, and the help says why.
static const USHORT idsWithoutEffect[] = {IDC_ADDVERIFIEDCOMMENTTOUSERBASE, IDC_ALLOWMETOCALLVERIFIEDNUMBERS,
                                          IDC_LOCALTESTING};

static const char szConfigHelp[] =
    "The verifier's switches and counts. A ticked box turns its check or permission on; the counts "
    "are attempts, a group number and a security level, from 0 to 255, and Create Error Dialogs from "
    "0 to 10 (also in Configuration > 2).\n"
    "\"Allow Escape\" and \"Ask if International\" are written the other way round: a ticked box "
    "writes DoNotAllowEscape = NO and DoNotAskIfUserInternational = NO.\n"
    "\"Add Comment Userbase\" and \"Call Duplicate Phone#\" are greyed because the configuration file "
    "has no line for them, so the verifier would never see them; \"Enable Local Testing\" belongs to "
    "no setting at all.\n"
    "SAVE keeps your changes (File > Save writes them to the file); Cancel or Esc drops them. "
    "Configuration > 5 lists every setting of the file.";

MRESULT EXPENTRY ConfigDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    BOOL bHandled = TRUE;
    MRESULT mReturn = 0;

    switch (msg) {
    case WM_INITDLG:
        querykivstructure(&dialogtest);
        CenterDialog(hWnd);
        for (const SpinBinding& b : spinBindings)
            WinSendDlgItemMsg(hWnd, b.id, SPBM_SETLIMITS, MPFROMLONG(b.upper), MPFROMLONG(0));
        WinSendDlgItemMsg(hWnd, IDC_LOGTYPE, SPBM_SETLIMITS, MPFROMLONG(10), MPFROMLONG(0));
        for (const SpinBinding& b : spinBindings)
            WinSendDlgItemMsg(hWnd, b.id, SPBM_SETCURRENTVALUE, MPFROMLONG(b.preset), 0);
        WinSendDlgItemMsg(hWnd, IDC_CONFIG_SPARESPIN, SPBM_SETCURRENTVALUE, MPFROMLONG(5), 0);
        WinSendDlgItemMsg(hWnd, IDC_LOGTYPE, SPBM_SETCURRENTVALUE, MPFROMLONG(0), 0);
        initdialog(hWnd, dialogtest);
        for (USHORT id : idsWithoutEffect) WinEnableWindow(WinWindowFromID(hWnd, id), FALSE);
        break;
    case WM_PAINT: PaintDialog(hWnd, IDC_CONFIG_TITLE, IDC_CONFIG_FRAMED); break;
    case WM_HELP: TellOverDialog(hWnd, szConfigHelp); break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == IDC_CONFIG_SAVE) updatekiv(hWnd, dialogtest);
        WinDismissDlg(hWnd, 1);
        bHandled = FALSE;
        break;
    default: bHandled = FALSE; break;
    }

    if (!bHandled) mReturn = WinDefDlgProc(hWnd, msg, mp1, mp2);
    return mReturn;
}

// ---------------------------------------------------------------------------------------------
// The extended configuration dialog
// ---------------------------------------------------------------------------------------------
void DisplayConfig2(HWND hWnd, PSZ pszAppName) {
    WinDlgBox(HWND_DESKTOP, hWnd, Config2DlgProc, NULLHANDLE, IDD_CONFIG2, pszAppName);
}

// The twelve fields, top to bottom, the settings they edit and the names that messages give them.
struct TextBinding {
    USHORT id;
    const char* key;
    const char* name;
};

static const TextBinding textBindings[] = {
    {IDC_DATEFORMAT, "DateFormat", "Date Format"},
    {IDC_LOCALSTRING, "LocalString", "Local String"},
    {IDC_LONG1STRING, "Long1String", "Long 1 String"},
    {IDC_LONG2STRING, "Long2String", "Long 2 String"},
    {IDC_INTLSTRING, "InterString", "International String"},  // the first control with its id
    {IDC_UNKNOWNSTRING, "UnKnoString", "Unknown String"},
    {IDC_MAILAREA, "AreaToDumpMailIn", "Area To Dump Mail"},
    {IDC_SYSOPNODES, "CheckForSysopOnNodes", "Check for Sysop on Nodes"},
    {IDC_ERRORDIALOGSTEXT, "CreateErrorDialogs", "Create Error Dialogs"},
    {IDC_COUNTRYCODE, "CountryPhoneCode", "Country Phone Code"},
    {IDC_AREACODE, "DefaultAreaCode", "Default Area Code"},
    {IDC_COUNTRY, "TheCountryYouRin", "The Country Your In"},
};

// What each field showed when the dialog opened: SAVE takes only the fields typed into, so that a
// value that the file wrote in its own way ("+007") stays as it was.
static std::string config2Shown[sizeof textBindings / sizeof textBindings[0]];

// Each field shows its setting; one without a value shows the template's text as a grey hint.
void initdialog2(HWND hWnd, kiv_struct* kivdata) {
    for (size_t i = 0; i < sizeof textBindings / sizeof textBindings[0]; ++i) {
        const TextBinding& b = textBindings[i];
        const std::string templateText = FieldText(hWnd, b.id);
        WinSendDlgItemMsg(hWnd, b.id, EM_SETHINT, MPFROMP(templateText.c_str()), 0);
        ShowSetting(hWnd, b.id, kivdata, *findKey(b.key));
        config2Shown[i] = FieldText(hWnd, b.id);
    }
}

// SAVE: every field typed into is checked first; one that its setting cannot take is named, and
// nothing is stored. FALSE then, and the dialog stays open.
static BOOL updatekiv2(HWND hWnd, kiv_struct* kivdata) {
    kiv_struct taken;
    memcpy(&taken, kivdata, sizeof taken);
    for (size_t i = 0; i < sizeof textBindings / sizeof textBindings[0]; ++i) {
        const TextBinding& b = textBindings[i];
        if (FieldText(hWnd, b.id) != config2Shown[i] && !TakeSetting(hWnd, b.id, &taken, *findKey(b.key), b.name))
            return FALSE;
    }
    memcpy(kivdata, &taken, sizeof taken);
    return TRUE;
}

static const char szNewFileHelp[] =
    "The box holds the path of the configuration file that File > Save writes. It proposes "
    "rez-configuration beside the program (in the current folder when the program is installed); "
    "type another complete path and file name to write elsewhere.\n"
    "OK or Enter makes it the file to save to; Cancel or Esc keeps the one there was. Nothing is "
    "written until File > Save.";

static const char szConfig2Help[] =
    "The verifier's text settings: the date format, the dial strings for local, long-distance, "
    "international and unknown calls, the message area that mail goes to, the nodes on which to look "
    "for the sysop, the number of error dialogs (0 to 10, also in Configuration > 1), the country's "
    "telephone code (a whole number), the default area code and the country.\n"
    "An empty field leaves its setting without a value; the grey text in it is the usual value, "
    "shown as a hint only. Texts are written in code page 437, the code page of the board's files.\n"
    "SAVE keeps what you typed (File > Save writes it to the file); CANCEL, AUTOMAGIC or Esc drops it.";

MRESULT EXPENTRY Config2DlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    BOOL bHandled = TRUE;
    MRESULT mReturn = 0;

    switch (msg) {
    case WM_INITDLG:
        querykivstructure(&dialogtest);
        CenterDialog(hWnd);
        initdialog2(hWnd, dialogtest);
        break;
    case WM_PAINT: PaintDialog(hWnd, IDD_CONFIG2, IDD_CONFIG2); break;
    case WM_HELP: TellOverDialog(hWnd, szConfig2Help); break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == IDC_CONFIG2_HELP) {
            TellOverDialog(hWnd, szConfig2Help);
            break;  // stays open
        }
        if (SHORT1FROMMP(mp1) == IDC_CONFIG2_SAVE && !updatekiv2(hWnd, dialogtest)) break;  // stays open
        WinDismissDlg(hWnd, 1);
        bHandled = FALSE;
        break;
    default: bHandled = FALSE; break;
    }

    if (!bHandled) mReturn = WinDefDlgProc(hWnd, msg, mp1, mp2);
    return mReturn;
}

// ---------------------------------------------------------------------------------------------
// The new configuration file dialog
// ---------------------------------------------------------------------------------------------
static const char szDefaultFile[] = "rez-configuration";

static BOOL newFileAccepted;  // the last New File dialog ended with OK and a path

BOOL DisplayNew(HWND hWnd, PSZ pszAppName) {
    newFileAccepted = FALSE;
    WinDlgBox(HWND_DESKTOP, hWnd, NewFileDlgProc, NULLHANDLE, IDD_NEWFILE, pszAppName);
    return newFileAccepted;
}

// OK: the typed path becomes the save path, unless it is too long to be stored whole. The limit
// is in bytes, which a character outside ASCII takes several of.
static BOOL acceptpath(HWND hWnd) {
    CHAR szPath[CCHMAXPATH];
    LONG cbText = WinQueryWindowTextLength(WinWindowFromID(hWnd, IDC_NEWFILE_PATH));
    LONG cbRead = WinQueryDlgItemText(hWnd, IDC_NEWFILE_PATH, sizeof szPath, szPath);
    if (cbText > CCHMAXPATH - 1 || cbRead != cbText) {
        CHAR szTitle[64], szMessage[160];
        WinQueryWindowText(hWnd, sizeof szTitle, szTitle);
        snprintf(
            szMessage, sizeof szMessage,
            "The path has %ld bytes, more than the 259 that a path may have.\nChoose a shorter path and file name.",
            (long)cbText);
        WinMessageBox(HWND_DESKTOP, hWnd, szMessage, szTitle, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
        return FALSE;
    }
    PSZ pszPath = szPath;
    updatepath(&pszPath);
    return TRUE;
}

MRESULT EXPENTRY NewFileDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    BOOL bHandled = TRUE;
    MRESULT mReturn = 0;

    switch (msg) {
    case WM_INITDLG: {
        PSZ pszProposal = NULL;
        queryProposalFolder(&pszProposal);
        if (pszProposal) strcat(pszProposal, szDefaultFile);
        CenterDialog(hWnd);
        WinSendDlgItemMsg(hWnd, IDC_NEWFILE_PATH, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH), 0);
        WinSetDlgItemText(hWnd, IDC_NEWFILE_PATH, pszProposal ? pszProposal : szDefaultFile);
        free(pszProposal);
        // The field takes typing at once, over the selected proposal; Enter still accepts (OK is
        // the default button).
        FocusField(hWnd, IDC_NEWFILE_PATH);
        mReturn = MRFROMSHORT(TRUE);  // the focus is set
        break;
    }
    case WM_PAINT: PaintDialog(hWnd, IDC_NEWFILE_FRAMED, IDD_NEWFILE); break;
    case WM_HELP: TellOverDialog(hWnd, szNewFileHelp); break;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == IDC_NEWFILE_OK && !acceptpath(hWnd)) break;  // stays open
        newFileAccepted = SHORT1FROMMP(mp1) == IDC_NEWFILE_OK;
        WinDismissDlg(hWnd, 1);
        bHandled = FALSE;
        break;
    default: bHandled = FALSE; break;
    }

    if (!bHandled) mReturn = WinDefDlgProc(hWnd, msg, mp1, mp2);
    return mReturn;
}
