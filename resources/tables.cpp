// tables.cpp - dialog templates 1200 (the call classes) and 1300 (the time tables): a grid of
// entry fields each, one field a setting, with its headings, its labels and three push buttons.
//
// Positions and sizes are dialog units, x and y the lower-left corner. The grids are built by a
// small function from their rows and columns rather than written out row by row; the order of
// the items is the tab order: the fields in the file's order, then SAVE, CANCEL and HELP. A
// heading or label with a mnemonic stands just before the field that it leads to.
#include <array>
#include <cstddef>

#include "resources/resources.h"

namespace {

constexpr ULONG kFrameDlg = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
constexpr ULONG kHeading = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_CENTER | DT_VCENTER;
constexpr ULONG kColumnHeading = WS_VISIBLE | SS_TEXT | DT_CENTER | DT_BOTTOM | DT_MNEMONIC;
constexpr ULONG kRowLabel = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;
constexpr ULONG kNumberField = WS_VISIBLE | WS_TABSTOP | ES_RIGHT | ES_AUTOSCROLL | ES_MARGIN;
constexpr ULONG kTextField = WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN;
constexpr ULONG kSaveButton = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT;
constexpr ULONG kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kHelpButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_HELP;

// The heading looks as the basic dialog's title does; the font comes last in the list.
const DLGPRESPARAM headingLook[] = {
    {PP_FOREGROUNDCOLOR, 0xFFFF17, nullptr},
    {PP_BACKGROUNDCOLOR, 0x0622FF, nullptr},
    {PP_FONTNAMESIZE, 0, "12.Tms Rmn"},
    {0, 0, nullptr},
};

// What every grid shares: where its rows, columns and buttons go.
constexpr SHORT kMargin = 5;
constexpr SHORT kFieldHeight = 10;
constexpr SHORT kButtonY = 6, kButtonWidth = 40, kButtonHeight = 14, kButtonGap = 6;
constexpr SHORT kColumnHeadingHeight = 9, kHeadingHeight = 11;
constexpr SHORT kTitleBarRoom = 15;  // the frame's border and title bar above the heading

// The three push buttons at the bottom right, SAVE first.
template <size_t N>
constexpr void AddButtons(std::array<DLGTITEM, N>& items, size_t& n, SHORT right, USHORT idSave, USHORT idCancel,
                          USHORT idHelp) {
    const SHORT x = right - 3 * kButtonWidth - 2 * kButtonGap;
    items[n++] = {WC_BUTTON, "SAVE", kSaveButton, x, kButtonY, kButtonWidth, kButtonHeight, idSave, 0, nullptr};
    items[n++] = {WC_BUTTON, "CANCEL",     kButton,       (SHORT)(x + kButtonWidth + kButtonGap),
                  kButtonY,  kButtonWidth, kButtonHeight, idCancel,
                  0,         nullptr};
    items[n++] = {WC_BUTTON, "HELP",       kHelpButton,   (SHORT)(x + 2 * (kButtonWidth + kButtonGap)),
                  kButtonY,  kButtonWidth, kButtonHeight, idHelp,
                  0,         nullptr};
}

// ---------------------------------------------------------------------------------------------
// 1200: the call classes. A column a class in the file's order, a row for each of its numbers;
// a field is wide enough for "-2147483648".
// ---------------------------------------------------------------------------------------------
constexpr int kClasses = 6, kNumbers = 13;

constexpr const char* classHeadings[kClasses] = {
    "~Local", "Long ~Distance", "Long Dist. ~2", "~International", "~Ex", "~Unknown",
};
constexpr const char* numberLabels[kNumbers] = {
    "Group Number", "Flags 1",      "Flags 2",       "Security Level 1", "Security Level 2",   "Time Bank",
    "Net Credit",   "Time per Day", "Time per Call", "Upload Limit (K)", "Download Limit (K)", "Upload:Download Ratio",
    "Maximum Bank",
};

constexpr SHORT kNumberLabelWidth = 88;
constexpr SHORT kNumberWidth = 56, kNumberPitch = 58;
constexpr SHORT kNumberRowPitch = 11, kLastNumberRowY = 26;

constexpr SHORT ClassX(int c) { return kMargin + kNumberLabelWidth + 2 + c * kNumberPitch; }
constexpr SHORT NumberY(int f) { return kLastNumberRowY + (kNumbers - 1 - f) * kNumberRowPitch; }

constexpr SHORT kClassesRight = ClassX(kClasses - 1) + kNumberWidth;
constexpr SHORT kClassHeadingY = NumberY(0) + kFieldHeight + 2;
constexpr SHORT kClassesHeadingY = kClassHeadingY + kColumnHeadingHeight + 4;
constexpr SHORT kClassesWidth = kClassesRight + kMargin;
constexpr SHORT kClassesHeight = kClassesHeadingY + kHeadingHeight + kTitleBarRoom;

constexpr size_t kCallClassItems = 2 + kClasses * (1 + kNumbers) + 3 + kNumbers;

constexpr std::array<DLGTITEM, kCallClassItems> CallClassItems() {
    std::array<DLGTITEM, kCallClassItems> items{};
    size_t n = 0;
    items[n++] = {WC_FRAME,
                  "Call Classes",
                  kFrameDlg,
                  10,
                  10,
                  kClassesWidth,
                  kClassesHeight,
                  IDD_CALLCLASSES,
                  FCF_TITLEBAR | FCF_SYSMENU,
                  nullptr};
    items[n++] = {WC_STATIC,
                  "The Group Tables of the Six Call Classes",
                  kHeading,
                  kMargin,
                  kClassesHeadingY,
                  kClassesRight - kMargin,
                  kHeadingHeight,
                  IDC_CALLCLASSES_TITLE,
                  0,
                  headingLook};
    for (int c = 0; c < kClasses; ++c) {
        items[n++] = {WC_STATIC,
                      classHeadings[c],
                      kColumnHeading,
                      (SHORT)(ClassX(c) - 1),
                      kClassHeadingY,
                      kNumberWidth + 2,
                      kColumnHeadingHeight,
                      IDC_LABEL,
                      0,
                      nullptr};
        for (int f = 0; f < kNumbers; ++f)
            items[n++] = {
                WC_ENTRYFIELD, "",           f == 0 ? kNumberField | WS_GROUP : kNumberField,  ClassX(c), NumberY(f),
                kNumberWidth,  kFieldHeight, (USHORT)(IDC_CALLCLASS_FIRST + kNumbers * c + f), 0,         nullptr};
    }
    AddButtons(items, n, kClassesRight, IDC_CALLCLASSES_SAVE, IDC_CALLCLASSES_CANCEL, IDC_CALLCLASSES_HELP);
    for (int f = 0; f < kNumbers; ++f)
        items[n++] = {WC_STATIC,         numberLabels[f], kRowLabel, kMargin, NumberY(f),
                      kNumberLabelWidth, kFieldHeight,    IDC_LABEL, 0,       nullptr};
    return items;
}
constexpr std::array<DLGTITEM, kCallClassItems> callClassItems = CallClassItems();

// ---------------------------------------------------------------------------------------------
// 1300: the time tables. A row a day, its first and second table side by side; the fields
// scroll through tables longer than they show.
// ---------------------------------------------------------------------------------------------
constexpr int kDays = 7;

constexpr const char* dayLabels[kDays] = {
    "~Monday", "~Tuesday", "~Wednesday", "T~hursday", "~Friday", "S~aturday", "Su~nday",
};
constexpr const char* tableHeadings[2] = {"First Table", "Second Table"};

constexpr SHORT kDayLabelWidth = 50;
constexpr SHORT kTableWidth = 150, kTablePitch = 156;
constexpr SHORT kDayRowPitch = 13, kLastDayRowY = 27;

constexpr SHORT TableX(int column) { return kMargin + kDayLabelWidth + 4 + column * kTablePitch; }
constexpr SHORT DayY(int day) { return kLastDayRowY + (kDays - 1 - day) * kDayRowPitch; }

constexpr SHORT kTablesRight = TableX(1) + kTableWidth;
constexpr SHORT kTableHeadingY = DayY(0) + kFieldHeight + 2;
constexpr SHORT kTablesHeadingY = kTableHeadingY + kColumnHeadingHeight + 4;
constexpr SHORT kTablesWidth = kTablesRight + kMargin;
constexpr SHORT kTablesHeight = kTablesHeadingY + kHeadingHeight + kTitleBarRoom;

constexpr size_t kTimeTableItems = 2 + 2 + kDays * 3 + 3;

constexpr std::array<DLGTITEM, kTimeTableItems> TimeTableItems() {
    std::array<DLGTITEM, kTimeTableItems> items{};
    size_t n = 0;
    items[n++] = {WC_FRAME,
                  "Time Tables",
                  kFrameDlg,
                  10,
                  10,
                  kTablesWidth,
                  kTablesHeight,
                  IDD_TIMETABLES,
                  FCF_TITLEBAR | FCF_SYSMENU,
                  nullptr};
    items[n++] = {WC_STATIC,
                  "When Long-Distance Call-Backs Are Allowed",
                  kHeading,
                  kMargin,
                  kTablesHeadingY,
                  kTablesRight - kMargin,
                  kHeadingHeight,
                  IDC_TIMETABLES_TITLE,
                  0,
                  headingLook};
    for (int column = 0; column < 2; ++column)
        items[n++] = {WC_STATIC,
                      tableHeadings[column],
                      kColumnHeading,
                      TableX(column),
                      kTableHeadingY,
                      kTableWidth,
                      kColumnHeadingHeight,
                      IDC_LABEL,
                      0,
                      nullptr};
    for (int day = 0; day < kDays; ++day) {
        items[n++] = {WC_STATIC,      dayLabels[day], kRowLabel, kMargin, DayY(day),
                      kDayLabelWidth, kFieldHeight,   IDC_LABEL, 0,       nullptr};
        for (int column = 0; column < 2; ++column)
            items[n++] = {WC_ENTRYFIELD,
                          "",
                          day == 0 && column == 0 ? kTextField | WS_GROUP : kTextField,
                          TableX(column),
                          DayY(day),
                          kTableWidth,
                          kFieldHeight,
                          (USHORT)(IDC_DAYTABLE_FIRST + 2 * day + column),
                          0,
                          nullptr};
    }
    AddButtons(items, n, kTablesRight, IDC_TIMETABLES_SAVE, IDC_TIMETABLES_CANCEL, IDC_TIMETABLES_HELP);
    return items;
}
constexpr std::array<DLGTITEM, kTimeTableItems> timeTableItems = TimeTableItems();

}  // namespace

const DLGTEMPLATE kivCallClassesDialog = {437, kCallClassItems, callClassItems.data()};
const DLGTEMPLATE kivTimeTablesDialog = {437, kTimeTableItems, timeTableItems.data()};
