// dialogs.cpp - the dialog templates: the basic configuration (300), the extended configuration
// (1101), the new configuration file (1010), the text to find (1700) and the About box (10000).
//
// Positions and sizes are dialog units, x and y the lower-left corner; the controls follow their
// frame in the order in which they are created, which is also their tab order.
#include "resources/resources.h"

namespace {

// The styles that the templates use, each with the flags it is made of.
constexpr ULONG kFrameDlg = 0x94000080;  // a frame with a dialog border, saving what it covers
// Each literal is tied to its named flags at compile time: if a flag's value changes or a literal
// is mistyped, the build stops here instead of a dialog coming up with the wrong styles. To change
// a style, edit both the number and the flags.
static_assert(kFrameDlg == (WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER), "dialog frame");
// Differs from the dialog frame in its thin border and in leaving out WS_SAVEBITS, so it does not
// ask for the covered pixels to be kept. The About box uses it.
constexpr ULONG kFrameThin = WS_VISIBLE | WS_CLIPSIBLINGS | FS_BORDER;

// The low digit 2 is BS_AUTOCHECKBOX, with which the button flips its own check mark when clicked;
// the dialog need not do it.
constexpr ULONG kCheckBox = 0x80020002;
static_assert(kCheckBox == (WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX), "check box");
// BS_PUSHBUTTON is zero, so the number shows just WS_VISIBLE and WS_TABSTOP. The flag is still
// named in the assertion to tell what kind of button is meant.
constexpr ULONG kPushButton = 0x80020000;
static_assert(kPushButton == (WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON), "push button");
constexpr ULONG kDefaultButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT;  // what Enter presses
// Adds 0x00010000, WS_GROUP, to the plain push button. A group runs from one control with this
// flag up to the next one that has it, and the arrow keys move inside it.
constexpr ULONG kPushButtonGroup = 0x80030000;
static_assert(kPushButtonGroup == (WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON), "push button, group");

// Left alignment is zero and so does not appear in the number. DT_MNEMONIC makes a "~" in the text
// mark the next letter as the mnemonic instead of being drawn.
constexpr ULONG kLabel = 0x80002401;
static_assert(kLabel == (WS_VISIBLE | SS_TEXT | DT_VCENTER | DT_MNEMONIC), "label");
// The label style without DT_VCENTER: 0x2401 less 0x0400 gives 0x2001.
constexpr ULONG kLabelTop = 0x80002001;
static_assert(kLabelTop == (WS_VISIBLE | SS_TEXT | DT_MNEMONIC), "label at the top of its box");
// The label style with DT_CENTER (0x0100) and WS_GROUP (0x10000) added: 0x2401 becomes 0x12501.
constexpr ULONG kTitleGroup = 0x80012501;
static_assert(kTitleGroup == (WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER | DT_VCENTER | DT_MNEMONIC), "title");
constexpr ULONG kTitle = 0x80002501;
static_assert(kTitle == (WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER | DT_MNEMONIC), "title");

// SPBS_MASTER lets the spin button work by itself, with an entry field of its own. SPBS_FASTSPIN,
// the 0x100 here, makes the value run faster the longer an arrow is held.
constexpr ULONG kSpinTab = 0x80020115;
static_assert(kSpinTab == (WS_VISIBLE | WS_TABSTOP | SPBS_NUMERICONLY | SPBS_JUSTRIGHT | SPBS_MASTER | SPBS_FASTSPIN),
              "spin button");
// The same without the 0x100 of SPBS_FASTSPIN, so the value keeps a steady pace while an arrow is
// held. Only "Create Error Dialogs" in the basic configuration uses it.
constexpr ULONG kSpinSlowTab = 0x80020015;
static_assert(kSpinSlowTab == (WS_VISIBLE | WS_TABSTOP | SPBS_NUMERICONLY | SPBS_JUSTRIGHT | SPBS_MASTER),
              "spin button, slow");

// ES_AUTOSCROLL lets the text move sideways when it is longer than the field is wide; left
// alignment is zero and does not show in the number.
constexpr ULONG kField = 0x8002000c;
static_assert(kField == (WS_VISIBLE | WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN), "text field");
// For the first field of a run: the plain fields after it belong to the group it opens.
constexpr ULONG kFieldGroup = 0x8003000c;
static_assert(kFieldGroup == (WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOSCROLL | ES_MARGIN), "text field, group");

// Works on a real array only. Given a pointer, it would divide the pointer's size by the item's
// and yield a wrong count without an error.
#define COUNT(items) (sizeof(items) / sizeof((items)[0]))

// ---------------------------------------------------------------------------------------------
// 300: the basic configuration
// ---------------------------------------------------------------------------------------------
const DLGPRESPARAM configTitleLook[] = {
    {PP_FOREGROUNDCOLOR, 0xFFFF17, nullptr},
    {PP_BACKGROUNDCOLOR, 0x0622FF, nullptr},
    {PP_FONTNAMESIZE, 0, "12.Tms Rmn"},
    {0, 0, nullptr},
};

// The frame is entry 0, and the rest are its controls. Rows are 10 units apart: the left column
// runs from y = 182 down to 2, the middle one from 183 down to 63. The list does not follow the
// picture everywhere: after the left column Tab goes to y = 143 and 153 of the middle one, then to
// Cancel and SAVE, and only then to y = 183, so moving an entry changes how the keyboard walks the
// dialog. The title alone has WS_GROUP, which puts all controls from it to the end into one group.
const DLGTITEM configItems[] = {
    {WC_FRAME, "Basic Configuration", kFrameDlg, 9, 135, 392, 206, IDD_CONFIG, FCF_TITLEBAR | FCF_SYSMENU, nullptr},
    {WC_STATIC, "KIV - REZ  DE Vavezezirivu", kTitleGroup, 60, 195, 269, 8, IDC_CONFIG_TITLE, 0, configTitleLook},
    {WC_BUTTON, "Enable Birth Check", kCheckBox, 5, 182, 110, 9, IDC_ENABLEBRTHCHECK, 0, nullptr},
    {WC_BUTTON, "Use Bad Phone List", kCheckBox, 5, 172, 110, 9, IDC_LOOKINPHONECAN4BADNUMBERS, 0, nullptr},
    {WC_BUTTON, "Fix Invalid Phone#", kCheckBox, 5, 162, 110, 9, IDC_DEBOTCHPHONENUM, 0, nullptr},
    {WC_BUTTON, "Enable Call Fax#", kCheckBox, 5, 152, 110, 9, IDC_TAKECALLSFRMFAX, 0, nullptr},
    {WC_BUTTON, "Check Name", kCheckBox, 5, 142, 110, 9, IDC_ENABLENAMECHECK, 0, nullptr},
    {WC_BUTTON, "Check Password", kCheckBox, 5, 132, 110, 9, IDC_ENABLEPASSCHECK, 0, nullptr},
    {WC_BUTTON, "Refund Time Used", kCheckBox, 5, 122, 110, 9, IDC_CREDITTIMESPENT, 0, nullptr},
    {WC_BUTTON, "Lockout Failed users", kCheckBox, 5, 112, 110, 9, IDC_LOCKOUTFAILEDUSR, 0, nullptr},
    {WC_BUTTON, "Allow Escape", kCheckBox, 5, 102, 110, 9, IDC_DONOTALLOWESCAPE, 0, nullptr},
    {WC_BUTTON, "Enable Local Testing", kCheckBox, 5, 92, 110, 9, IDC_LOCALTESTING, 0, nullptr},
    {WC_BUTTON, "Call International", kCheckBox, 5, 82, 110, 9, IDC_CALLOUTSIDECNTRY, 0, nullptr},
    {WC_BUTTON, "Local Calls to BBS", kCheckBox, 5, 72, 110, 9, IDC_LETLOCALUSERSGODIRECTLY2BBS, 0, nullptr},
    {WC_BUTTON, "Call Long Distance", kCheckBox, 5, 62, 110, 9, IDC_OKAYTOMAKELONGDISTANCECALLS, 0, nullptr},
    {WC_BUTTON, "Allow User Mod Phone #'s", kCheckBox, 5, 52, 110, 9, IDC_ALLOWUSERTOOVER_WRITEPHONES, 0, nullptr},
    {WC_BUTTON, "Ask if International", kCheckBox, 5, 42, 110, 9, IDC_DONOTASKIFUSERINTERNATIONAL, 0, nullptr},
    {WC_BUTTON, "Assume  International", kCheckBox, 5, 32, 110, 9, IDC_ASSUMEINTERNATIONALUSER, 0, nullptr},
    {WC_BUTTON, "Enable Auto Translation", kCheckBox, 5, 22, 110, 9, IDC_ENABLEAUTOMATICTRANSLATION, 0, nullptr},
    {WC_BUTTON, "Use ZarvoChangeGroup", kCheckBox, 5, 12, 110, 9, IDC_USEZARVOCHANGEGROUP, 0, nullptr},
    {WC_BUTTON, "Simulate Local Dialing", kCheckBox, 5, 2, 110, 9, IDC_SIMULATELOCALDIALING, 0, nullptr},
    {WC_BUTTON, "Allow Alternate Phone#", kCheckBox, 125, 143, 116, 9, IDC_ALLOWUSERTOSPECIFYANOTHERPHONE, 0, nullptr},
    {WC_BUTTON, "Add Comment Userbase", kCheckBox, 125, 153, 116, 9, IDC_ADDVERIFIEDCOMMENTTOUSERBASE, 0, nullptr},
    {WC_BUTTON, "Cancel", kPushButton, 245, 6, 40, 14, IDC_CONFIG_CANCEL, 0, nullptr},
    {WC_BUTTON, "SAVE", kDefaultButton, 295, 6, 40, 14, IDC_CONFIG_SAVE, 0, nullptr},
    {WC_BUTTON, "Call Duplicate Phone#", kCheckBox, 125, 183, 116, 9, IDC_ALLOWMETOCALLVERIFIEDNUMBERS, 0, nullptr},
    {WC_BUTTON, "Verify not in Database?", kCheckBox, 125, 173, 116, 9, IDC_VERIFYALLUSERSNOTINDATABASE, 0, nullptr},
    {WC_BUTTON, "Don't Verify in Database", kCheckBox, 125, 163, 116, 9, IDC_DONOTVERIFYUSERSINDATABASE, 0, nullptr},
    {WC_BUTTON, "Don't Log while Loading", kCheckBox, 125, 133, 116, 9, IDC_SUPPRESSLOGWHILELOADINGCFG, 0, nullptr},
    {WC_BUTTON, "Build Verified Database", kCheckBox, 125, 123, 116, 9, IDC_BUILDVERIFIEDDATABASE, 0, nullptr},
    {WC_BUTTON, "Bad Area Code Checking", kCheckBox, 125, 113, 116, 9, IDC_ENABLEBADAREACODECHECKING, 0, nullptr},
    {WC_BUTTON, "Bad Prefix Checking", kCheckBox, 125, 103, 116, 9, IDC_ENABLEBADPREFIXCHECKING, 0, nullptr},
    {WC_BUTTON, "Enable Auto Exemption", kCheckBox, 125, 93, 116, 9, IDC_ENABLEAUTOEXEMPTION, 0, nullptr},
    {WC_BUTTON, "Enable Group Checking", kCheckBox, 125, 83, 116, 9, IDC_ENABLEGROUPCHECKING, 0, nullptr},
    {WC_BUTTON, "Use Time Tables for LD", kCheckBox, 125, 73, 116, 9, IDC_USETIMETABLESTODETERMINEWHENLDOK, 0, nullptr},
    {WC_BUTTON, "Force Message to Sysop", kCheckBox, 125, 63, 116, 9, IDC_FORCEMESSAGETOSYSOP, 0, nullptr},
    {WC_SPINBUTTON, "Max Birth Tries", kSpinTab, 355, 183, 30, 9, IDC_MAXBRTHTRIES, 0, nullptr},
    {WC_STATIC, "Max Birth Tries", kLabel, 245, 183, 110, 9, IDC_LBL_MAXBRTHTRIES, 0, nullptr},
    {WC_SPINBUTTON, "Max Dial out tries", kSpinTab, 355, 173, 30, 9, IDC_MAXDIALOUTTRIES, 0, nullptr},
    {WC_STATIC, "Maximum Dial Outs", kLabel, 245, 173, 110, 9, IDC_LBL_MAXDIALOUTTRIES, 0, nullptr},
    {WC_SPINBUTTON, "Maximum Name Tries", kSpinTab, 355, 163, 30, 9, IDC_MAXNAMETRIES, 0, nullptr},
    {WC_STATIC, "Maximum Name Tries", kLabel, 245, 163, 110, 9, IDC_LBL_MAXNAMETRIES, 0, nullptr},
    {WC_SPINBUTTON, "Maximum Password Tries", kSpinTab, 355, 153, 30, 9, IDC_MAXPASSTRIES, 0, nullptr},
    {WC_STATIC, "Maximum Password Tries", kLabel, 245, 153, 110, 9, IDC_LBL_MAXPASSTRIES, 0, nullptr},
    {WC_SPINBUTTON, "Lockout to Group Num", kSpinTab, 355, 143, 30, 9, IDC_LOCKOUT2GROUPNUM, 0, nullptr},
    {WC_STATIC, "Lockout to Group Num", kLabel, 245, 143, 110, 9, IDC_LBL_LOCKOUT2GROUPNUM, 0, nullptr},
    {WC_SPINBUTTON, "Verified Security Level", kSpinTab, 355, 133, 30, 9, IDC_VERIFYSECLVLSOF, 0, nullptr},
    {WC_STATIC, "Verified Security Lvl", kLabelTop, 245, 133, 110, 9, IDC_LBL_VERIFYSECLVLSOF, 0, nullptr},
    {WC_SPINBUTTON, "Create Error Dialogs", kSpinSlowTab, 355, 123, 30, 9, IDC_CREATEERRORDIALOGS, 0, nullptr},
    {WC_STATIC, "Create Error Dialogs ", kLabelTop, 245, 123, 110, 9, IDC_LBL_CREATEERRORDIALOGS, 0, nullptr},
};

// ---------------------------------------------------------------------------------------------
// 1101: the extended configuration. The twelve text fields come first, top to bottom, so that
// Tab walks them before it reaches the buttons; their labels follow.
// ---------------------------------------------------------------------------------------------
const DLGPRESPARAM config2FrameLook[] = {
    {PP_BACKGROUNDCOLOR, 0xFFFFFF, nullptr},
    {PP_FOREGROUNDCOLOR, 0x000000, nullptr},
    {0, 0, nullptr},
};
// The text of a font entry is the point size, a dot and the face name; its number is unused and
// left at 0. A colour entry is the other way round, with an RGB number and no text. The entry with
// id 0 closes the list, as no length is stored with it.
const DLGPRESPARAM config2TitleLook[] = {
    {PP_FONTNAMESIZE, 0, "16.Courier Bold Italic"},
    {PP_FOREGROUNDCOLOR, 0xFFFF00, nullptr},
    {PP_BACKGROUNDCOLOR, 0xAF0000, nullptr},
    {0, 0, nullptr},
};

// A field and its label are separate entries tied by their y alone: "Date Format" and its field
// both stand at 165, the next pair at 155, down to 55. Move both together. The labels end at x =
// 110 and the fields begin at 116. The labels share IDC_LABEL, so none can be picked out by its
// id. The frame asks for no title bar, which leaves the static text at the top to name the dialog.
// After the fields, Tab visits SAVE, CANCEL, AUTOMAGIC and HELP, although HELP stands highest of
// the four.
const DLGTITEM config2Items[] = {
    {WC_FRAME, "Extended Config", kFrameDlg, 14, 55, 409, 195, IDD_CONFIG2_FRAME, 0, config2FrameLook},
    {WC_ENTRYFIELD, "MM/DD/YY", kFieldGroup, 116, 165, 65, 10, IDC_DATEFORMAT, 0, nullptr},
    {WC_ENTRYFIELD, "ATDT", kField, 116, 155, 65, 10, IDC_LOCALSTRING, 0, nullptr},
    {WC_ENTRYFIELD, "ATDT", kField, 116, 145, 65, 10, IDC_LONG1STRING, 0, nullptr},
    {WC_ENTRYFIELD, "ATDT", kField, 116, 135, 65, 10, IDC_LONG2STRING, 0, nullptr},
    {WC_ENTRYFIELD, "ATDT", kField, 116, 125, 65, 10, IDC_INTLSTRING, 0, nullptr},
    {WC_ENTRYFIELD, "", kField, 116, 115, 65, 10, IDC_UNKNOWNSTRING, 0, nullptr},
    {WC_ENTRYFIELD, "EMAIL", kField, 116, 105, 65, 10, IDC_MAILAREA, 0, nullptr},
    {WC_ENTRYFIELD, "ALL", kField, 116, 95, 65, 10, IDC_SYSOPNODES, 0, nullptr},
    {WC_ENTRYFIELD, "", kField, 116, 85, 65, 10, IDC_ERRORDIALOGSTEXT, 0, nullptr},
    {WC_ENTRYFIELD, "1-", kField, 116, 75, 65, 10, IDC_COUNTRYCODE, 0, nullptr},
    {WC_ENTRYFIELD, "603", kField, 116, 65, 65, 10, IDC_AREACODE, 0, nullptr},
    {WC_ENTRYFIELD, "USA", kField, 116, 55, 65, 10, IDC_COUNTRY, 0, nullptr},
    {WC_STATIC, "Date Format", kLabel, 5, 165, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "Local String", kLabel, 5, 155, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "Long 1 String", kLabel, 5, 145, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "Long 2 String", kLabel, 5, 135, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "International String", kLabel, 5, 125, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "Unknown String", kLabel, 5, 115, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "Area To Dump Mail", kLabel, 5, 105, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "Check for Sysop on Nodes:", kLabel, 5, 95, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "Create Error Dialogs", kLabelTop, 5, 85, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "Country Phone Code", kLabel, 5, 75, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "Default Area Code", kLabel, 5, 65, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "The Country Your In:", kLabel, 5, 55, 105, 10, IDC_LABEL, 0, nullptr},
    {WC_STATIC, "Kiv-Configurator Extended Configuration", kTitle, 20, 180, 370, 13, IDC_CONFIG2_TITLE, 0,
     config2TitleLook},
    {WC_BUTTON, "SAVE", kDefaultButton, 360, 135, 40, 15, IDC_CONFIG2_SAVE, 0, nullptr},
    {WC_BUTTON, "CANCEL", kPushButtonGroup, 360, 114, 40, 14, IDC_CONFIG2_CANCEL, 0, nullptr},
    {WC_BUTTON, "AUTOMAGIC", kPushButtonGroup, 15, 12, 375, 14, IDC_CONFIG2_AUTOMAGIC, 0, nullptr},
    {WC_BUTTON, "HELP", kPushButtonGroup, 360, 156, 40, 14, IDC_CONFIG2_HELP, 0, nullptr},
};

// ---------------------------------------------------------------------------------------------
// 1010: the new configuration file
// ---------------------------------------------------------------------------------------------
const DLGPRESPARAM newFileFrameLook[] = {
    {PP_BACKGROUNDCOLOR, 0x0064FF, nullptr},
    {PP_BORDERCOLOR, 0x000096, nullptr},
    {0, 0, nullptr},
};
// Shared by the titles of the new file dialog and the find dialog, so a change here shows in both.
const DLGPRESPARAM newFileTitleLook[] = {
    {PP_FOREGROUNDCOLOR, 0xFFFF00, nullptr},
    {PP_BACKGROUNDCOLOR, 0xFA0000, nullptr},
    {PP_FONTNAMESIZE, 0, "14.Courier Bold Italic"},
    {0, 0, nullptr},
};
// Sets the background only. The text colour is not given here nor by the frame's list, so it comes
// from further up or from the default. The find dialog's instruction line uses this list too.
const DLGPRESPARAM newFileLineLook[] = {
    {PP_BACKGROUNDCOLOR, 0xC8C8C8, nullptr},
    {0, 0, nullptr},
};

// There is no DT_WORDBREAK, so each item draws a single line. Longer text has to be split over
// several items, as the new file dialog does with lines at y = 57 and 48. WS_GROUP on each line
// also ends the group before it.
constexpr ULONG kInstruction = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP | DT_MNEMONIC;

// The buttons come before the path field, so Tab goes OK, Cancel, Help and then the field,
// although the field stands above them. The title is centred in the frame by its numbers: 16 units
// are left of it, and 292 - (16 + 260) = 16 remain on the right. The instruction lines say "the
// box above", which holds as long as the field's y of 78 stays greater than theirs.
const DLGTITEM newFileItems[] = {
    {WC_FRAME, "Newfile", kFrameDlg, 85, 89, 292, 113, IDD_NEWFILE_FRAME, 0, newFileFrameLook},
    {WC_BUTTON, "OK", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT, 6, 4, 51, 14, IDC_NEWFILE_OK, 0, nullptr},
    {WC_BUTTON, "Cancel", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 60, 4, 51, 14, IDC_NEWFILE_CANCEL, 0, nullptr},
    {WC_BUTTON, "Help", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP, 114, 4, 51, 14, IDC_NEWFILE_HELP, 0,
     nullptr},
    {WC_STATIC, "Generate New Configuration File", WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER | DT_MNEMONIC, 16, 93,
     260, 12, IDC_LABEL, 0, newFileTitleLook},
    {WC_STATIC, "Enter in the box above, the Complete", kInstruction, 15, 57, 265, 9, IDC_LABEL, 0, newFileLineLook},
    {WC_STATIC, "Path and Filename you wish to create. Or hit Enter to Accept", kInstruction, 15, 48, 265, 9, IDC_LABEL,
     0, newFileLineLook},
    {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN, 20, 78, 255, 9,
     IDC_NEWFILE_PATH, 0, nullptr},
};

// ---------------------------------------------------------------------------------------------
// 1700: the text to find in the view, in the new file dialog's look
// ---------------------------------------------------------------------------------------------
const DLGTITEM findItems[] = {
    {WC_FRAME, "Find", kFrameDlg, 85, 100, 292, 80, IDD_FIND, 0, newFileFrameLook},
    {WC_BUTTON, "OK", kDefaultButton, 6, 4, 51, 14, IDC_FIND_OK, 0, nullptr},
    {WC_BUTTON, "Cancel", kPushButton, 60, 4, 51, 14, IDC_FIND_CANCEL, 0, nullptr},
    {WC_STATIC, "Find in the View", WS_VISIBLE | SS_TEXT | DT_CENTER | DT_VCENTER | DT_MNEMONIC, 16, 61, 260, 12,
     IDC_LABEL, 0, newFileTitleLook},
    {WC_STATIC, "Enter the text to find above; letters match in either case.", kInstruction, 15, 25, 265, 9, IDC_LABEL,
     0, newFileLineLook},
    {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN, 20, 43, 255, 9,
     IDC_FIND_TEXT, 0, nullptr},
};

// ---------------------------------------------------------------------------------------------
// 10000: the About box. Every control takes the frame's font.
// ---------------------------------------------------------------------------------------------
const DLGPRESPARAM aboutFrameLook[] = {
    {PP_FONTNAMESIZE, 0, "8.Helv"},
    {0, 0, nullptr},
};
// A colour index instead of an RGB value, under a different parameter id: the two kinds are not
// interchangeable, and an index stored under PP_FOREGROUNDCOLOR would be taken for an RGB number.
const DLGPRESPARAM aboutTitleLook[] = {
    {PP_FOREGROUNDCOLORINDEX, (ULONG)CLR_DARKRED, nullptr},
    {0, 0, nullptr},
};
// CLR_BLACK is a negative constant, and a braced list does not accept a negative value for an
// unsigned field unless it is cast. Lines without this list, such as "Supported at:", take
// whatever text colour they inherit.
const DLGPRESPARAM aboutLineLook[] = {
    {PP_FOREGROUNDCOLORINDEX, (ULONG)CLR_BLACK, nullptr},
    {0, 0, nullptr},
};

// For the two empty boxes that other controls lie within. The upper one spans y = 55 to 75 and
// holds the icon and the title; the lower one spans 23 to 48 and holds the lines at 40, 32 and 24.
// Resizing a box means checking the items inside it.
constexpr ULONG kArea = WS_VISIBLE | SS_TEXT;
// Without DT_MNEMONIC a "~" in the text is drawn as it is.
constexpr ULONG kLineLeft = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT;
// As above but centred, which matters for the title: its text is put in while the program runs and
// may hold any character. The last line of the box adds DT_MNEMONIC for itself.
constexpr ULONG kLineCentred = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER;

// OK is the only tab stop, so the keyboard has nowhere else to go. In the icon's entry the text
// "#1" is not shown: with SS_ICON it names a resource, "#" and digits being the form for one known
// by number. FCF_NOBYTEALIGN lets the frame stand at any pixel instead of being shifted to a byte
// boundary of the screen.
const DLGTITEM aboutItems[] = {
    {WC_FRAME, "", kFrameThin, 80, 37, 218, 83, IDD_ABOUT, FCF_NOBYTEALIGN, aboutFrameLook},
    {WC_STATIC, "", kArea, 8, 55, 202, 20, IDC_ABOUT_UPPER, 0, nullptr},
    {WC_STATIC, "#1", WS_VISIBLE | WS_GROUP | SS_ICON, 10, 57, 20, 16, IDC_LABEL, 0, nullptr},  // icon 1
    {WC_STATIC, "", kLineCentred, 37, 61, 154, 8, IDC_ABOUT_TITLE, 0, aboutTitleLook},          // the window title
    {WC_STATIC, "", kArea, 8, 23, 202, 25, IDC_ABOUT_LOWER, 0, nullptr},
    {WC_STATIC, "kivconfig", kLineLeft, 10, 40, 70, 7, IDC_STATIC, 0, nullptr},
    {WC_STATIC, "for the sysop of a bulletin board", kLineCentred, 85, 40, 121, 7, IDC_STATIC, 0, aboutLineLook},
    {WC_STATIC, "Free software, no warranty", kLineCentred, 60, 32, 146, 7, IDC_STATIC, 0, aboutLineLook},
    {WC_STATIC, "Supported at:", kLineLeft, 10, 24, 48, 7, IDC_STATIC, 0, nullptr},
    {WC_STATIC, "the project's issue tracker", kLineCentred, 60, 24, 146, 7, IDC_STATIC, 0, aboutLineLook},
    {WC_BUTTON, "OK", kDefaultButton, 11, 4, 40, 14, IDC_ABOUT_OK, 0, nullptr},
    {WC_STATIC, "Report problems to the tracker", kLineCentred | DT_MNEMONIC, 72, 8, 123, 8, IDC_ABOUT_MAIL, 0,
     nullptr},
};

}  // namespace

// The templates stand outside the unnamed namespace so that other files can use them, while the
// arrays stay private to this one. A const object is local to its file in C++ unless it was
// declared extern first, so a new template needs such a declaration too.
const DLGTEMPLATE kivConfigDialog = {437, COUNT(configItems), configItems};
// The count includes the frame: 1 frame, 12 fields, 12 labels, the title and 4 buttons make 30
// items. It follows the array by itself when an entry is added or removed.
const DLGTEMPLATE kivConfig2Dialog = {437, COUNT(config2Items), config2Items};
// A template points to its items and does not copy them; the arrays are static, so the pointers
// hold for the whole run.
const DLGTEMPLATE kivNewFileDialog = {437, COUNT(newFileItems), newFileItems};
const DLGTEMPLATE kivAboutDialog = {437, COUNT(aboutItems), aboutItems};
// Six items, the frame among them. It has its own item list, but its colours and title font come
// from the lists of the new file dialog.
const DLGTEMPLATE kivFindDialog = {437, COUNT(findItems), findItems};
