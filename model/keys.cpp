/*
 * Describes every line the program knows in the configuration file as a KeyLine, which ties a key
 * to a member of kiv_struct, and moves values between record and text by these descriptions. The
 * table is built once, at the first call of configKeys, and the lookups return entries of that one
 * table. Text enters a record through putValue, which branches by the line's kind, and valueText
 * leads back from record to text. A number that may be missing also has a slot in valueSet, which
 * tells "no value" from 0, so both must change together. Where a text is only tried, or must fit
 * exactly, it goes into a scratch copy of the record first.
 */
#include "keys.h"
#include "codepage.h"
#include "kept.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>

KeptLines keptLines;

static const char BASIC[] = "Configuration > 1: ";
static const char EXTENDED[] = "Configuration > 2: ";

// A switch of the basic dialog. The label of a box whose tick means NO says so after its quote.
static KeyLine flag(const char* key, ULONG kiv_struct::*field, const char* label, const char* meaning) {
    // A label that ends in ")" brings its own closing quote: Allow Escape" (ticked for NO) becomes
    // "Allow Escape" (ticked for NO), while Check Name gets its second quote here. A label ending
    // in ")" without a quote inside would be left unclosed.
    std::string editedBy = std::string(BASIC) + "\"" + label;
    if (editedBy.back() != ')') editedBy += "\"";
    // The initializer goes by position: key, kind, flag member, number member, lower, upper, value
    // slot, text offset, text size, meaning, editedBy. A slot of -1 says that the setting has a
    // value at all times.
    return KeyLine{key, KEY_FLAG, field, nullptr, 0, 0, -1, 0, 0, meaning, editedBy};
}

// A count of the basic dialog, kept within the limits of its spin button.
static KeyLine count(const char* key, LONG kiv_struct::*field, LONG upper, const char* label, const char* meaning) {
    // With slot -1 an empty text is not "no value" here: putNumber refuses it.
    return KeyLine{
        key, KEY_NUMBER, nullptr, field, 0, upper, -1, 0, 0, meaning, std::string(BASIC) + "\"" + label + "\""};
}

// A number that a line may leave without a value, at the given slot of the record's valueSet.
static KeyLine optional(const std::string& key, LONG kiv_struct::*field, LONG lower, LONG upper, int slot,
                        const std::string& meaning, const std::string& editedBy) {
    // A slot of 0 or more is what lets putNumber accept an empty text and valueText return one.
    return KeyLine{key, KEY_NUMBER, nullptr, field, lower, upper, slot, 0, 0, meaning, editedBy};
}

// A macro, because offsetof and sizeof need the member's name. The text fields are reached by
// offset and size instead of a member pointer, since arrays of different lengths have different
// types. The size counts the terminating zero, so a field holds one character less.
#define TEXT(key, field, editedBy, meaning)                                                                         \
    KeyLine {                                                                                                       \
        key, KEY_TEXT, nullptr, nullptr, 0, 0, -1, offsetof(kiv_struct, field), sizeof(kiv_struct::field), meaning, \
            editedBy                                                                                                \
    }
// The label must be a string literal: it is joined to the quotes beside it by the compiler.
#define EXTENDEDTEXT(key, field, label, meaning) TEXT(key, field, std::string(EXTENDED) + "\"" label "\"", meaning)

// The position of a class is its row in groupNumbers and also decides its slots in valueSet.
// Reordering this list alone would send the values of one class into the members of another.
const GroupClass groupClasses[CGROUPCLASSES] = {
    {"Lo", "local calls"},         {"LD", "long-distance calls"},   {"L2", "calls of the second long-distance class"},
    {"In", "international calls"}, {"Ex", "calls of the Ex class"}, {"Un", "calls of unknown class"},
};

// The position of a field is its column in groupNumbers, so the two must be changed together. The
// first string is the end of the key, as in "Lo" + "Flags1"; the second is wording for people.
const GroupField groupFields[CGROUPFIELDS] = {
    {"Group", "group number"},
    {"Flags1", "first flag set"},
    {"Flags2", "second flag set"},
    {"SecLevel1", "first security level"},
    {"SecLevel2", "second security level"},
    {"BankTime", "time bank"},
    {"NetCredit", "network credit"},
    {"TimeDay", "time per day"},
    {"TimeCall", "time per call"},
    {"MaxUpK", "upload limit in K"},
    {"MaxDnK", "download limit in K"},
    {"UlDlRatio", "upload to download ratio"},
    {"MaxBank", "maximum bank"},
};

// The record's group-table fields in file order; two of them are spelt otherwise than their keys
// (ExFlagexit, UnMaxUpk), so the keys are built from class and field instead.
static LONG kiv_struct::*const groupNumbers[CGROUPCLASSES][CGROUPFIELDS] = {
    {&kiv_struct::LoGroup, &kiv_struct::LoFlags1, &kiv_struct::LoFlags2, &kiv_struct::LoSecLevel1,
     &kiv_struct::LoSecLevel2, &kiv_struct::LoBankTime, &kiv_struct::LoNetCredit, &kiv_struct::LoTimeDay,
     &kiv_struct::LoTimeCall, &kiv_struct::LoMaxUpK, &kiv_struct::LoMaxDnK, &kiv_struct::LoUlDlRatio,
     &kiv_struct::LoMaxBank},
    {&kiv_struct::LDGroup, &kiv_struct::LDFlags1, &kiv_struct::LDFlags2, &kiv_struct::LDSecLevel1,
     &kiv_struct::LDSecLevel2, &kiv_struct::LDBankTime, &kiv_struct::LDNetCredit, &kiv_struct::LDTimeDay,
     &kiv_struct::LDTimeCall, &kiv_struct::LDMaxUpK, &kiv_struct::LDMaxDnK, &kiv_struct::LDUlDlRatio,
     &kiv_struct::LDMaxBank},
    {&kiv_struct::L2Group, &kiv_struct::L2Flags1, &kiv_struct::L2Flags2, &kiv_struct::L2SecLevel1,
     &kiv_struct::L2SecLevel2, &kiv_struct::L2BankTime, &kiv_struct::L2NetCredit, &kiv_struct::L2TimeDay,
     &kiv_struct::L2TimeCall, &kiv_struct::L2MaxUpK, &kiv_struct::L2MaxDnK, &kiv_struct::L2UlDlRatio,
     &kiv_struct::L2MaxBank},
    {&kiv_struct::InGroup, &kiv_struct::InFlags1, &kiv_struct::InFlags2, &kiv_struct::InSecLevel1,
     &kiv_struct::InSecLevel2, &kiv_struct::InBankTime, &kiv_struct::InNetCredit, &kiv_struct::InTimeDay,
     &kiv_struct::InTimeCall, &kiv_struct::InMaxUpK, &kiv_struct::InMaxDnK, &kiv_struct::InUlDlRatio,
     &kiv_struct::InMaxBank},
    {&kiv_struct::ExGroup, &kiv_struct::ExFlagexit, &kiv_struct::ExFlags2, &kiv_struct::ExSecLevel1,
     &kiv_struct::ExSecLevel2, &kiv_struct::ExBankTime, &kiv_struct::ExNetCredit, &kiv_struct::ExTimeDay,
     &kiv_struct::ExTimeCall, &kiv_struct::ExMaxUpK, &kiv_struct::ExMaxDnK, &kiv_struct::ExUlDlRatio,
     &kiv_struct::ExMaxBank},
    {&kiv_struct::UnGroup, &kiv_struct::UnFlags1, &kiv_struct::UnFlags2, &kiv_struct::UnSecLevel1,
     &kiv_struct::UnSecLevel2, &kiv_struct::UnBankTime, &kiv_struct::UnNetCredit, &kiv_struct::UnTimeDay,
     &kiv_struct::UnTimeCall, &kiv_struct::UnMaxUpk, &kiv_struct::UnMaxDnK, &kiv_struct::UnUlDlRatio,
     &kiv_struct::UnMaxBank},
};

// Slots 0 and 1 of valueSet are CountryPhoneCode and CreateErrorDialogs; the group tables follow.
static const int FIRSTGROUPSLOT = 2;
// Two single slots and 6 classes of 13 fields make 80. A class or field added without enlarging
// valueSet stops the build here, before putNumber could write past its end.
static_assert(FIRSTGROUPSLOT + CGROUPCLASSES * CGROUPFIELDS == CVALUESLOTS, "a slot for every optional number");

// Adds one optional number for each class and field, class by class. The slot follows from the
// position: L2TimeCall is class 2, field 8, so its slot is 2 + 2 * 13 + 8 = 36.
static void groupTables(std::vector<KeyLine>* keys) {
    for (int c = 0; c < CGROUPCLASSES; ++c)
        for (int f = 0; f < CGROUPFIELDS; ++f)
            keys->push_back(
                optional(std::string(groupClasses[c].prefix) + groupFields[f].suffix, groupNumbers[c][f], INT32_MIN,
                         INT32_MAX, FIRSTGROUPSLOT + c * CGROUPFIELDS + f,
                         std::string(groupFields[f].meaning) + " for " + groupClasses[c].name,
                         std::string("Configuration > 3: ") + groupClasses[c].name + ", " + groupFields[f].meaning));
}

static const char* const dayNames[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// Two tables for each day, the first before the second, Monday to Sunday. dayTables and dayKey
// rely on this order when they take the day from t / 2 and the table from t % 2.
static const size_t dayFields[CDAYTABLES] = {
    offsetof(kiv_struct, Monday1),   offsetof(kiv_struct, Monday2),    offsetof(kiv_struct, Tuesday1),
    offsetof(kiv_struct, Tuesday2),  offsetof(kiv_struct, Wednesday1), offsetof(kiv_struct, Wednesday2),
    offsetof(kiv_struct, Thursday1), offsetof(kiv_struct, Thursday2),  offsetof(kiv_struct, Friday1),
    offsetof(kiv_struct, Friday2),   offsetof(kiv_struct, Saturday1),  offsetof(kiv_struct, Saturday2),
    offsetof(kiv_struct, Sunday1),   offsetof(kiv_struct, Sunday2),
};

// All day tables share the size CCHDAYTABLE, and putTrimmed clears that many bytes, so each of the
// record's day members must be at least that long.
static void dayTables(std::vector<KeyLine>* keys) {
    for (int t = 0; t < CDAYTABLES; ++t) {
        // Table 5, for example, is day 5 / 2 = 2, Wednesday, and the remainder 1 makes it the
        // second: the key is Wednesday2, at dayFields[5].
        const std::string day = dayNames[t / 2], which = t % 2 ? "second" : "first";
        keys->push_back(KeyLine{day + (t % 2 ? "2" : "1"), KEY_TEXT, nullptr, nullptr, 0, 0, -1, dayFields[t],
                                CCHDAYTABLE,
                                "the " + which + " table of " + day + ": when long-distance call-backs are allowed",
                                "Configuration > 4: " + day + ", " + which + " table"});
    }
}

// The order of the entries is the order in which configKeys hands them out. A key need not be
// spelt like its member, as TheCountryYouRin and TheCountryYouRIn show, so a key must not be
// "corrected" to match: findKey would no longer know the line in existing files.
static std::vector<KeyLine> buildKeys(void) {
    std::vector<KeyLine> k = {
        flag("UseZarvoChangeGroup", &kiv_struct::UseZarvoChangeGroup, "Use ZarvoChangeGroup",
             "use the board software's change-group facility"),
        flag("EnableBrthCheck", &kiv_struct::EnableBrthCheck, "Enable Birth Check", "the birth-date check is on"),
        count("MaxBrthTries", &kiv_struct::MaxBrthTries, 255, "Max Birth Tries",
              "attempts allowed at the birth-date check"),
        flag("LookInPhoneCan4BadNumbers", &kiv_struct::LookInPhoneCan4BadNumbers, "Use Bad Phone List",
             "look the caller's number up in the list of bad numbers"),
        TEXT("ModuleToDebotchPhonesWith", ModuleToDebotchPhonesWith, "",
             "module with which invalid phone numbers are fixed"),
        EXTENDEDTEXT("DateFormat", DateFormat, "Date Format", "date format"),
        EXTENDEDTEXT("LocalString", LocalString, "Local String", "dial string for local calls"),
        EXTENDEDTEXT("Long1String", Long1String, "Long 1 String", "dial string for the first long-distance class"),
        EXTENDEDTEXT("Long2String", Long2String, "Long 2 String", "dial string for the second long-distance class"),
        EXTENDEDTEXT("InterString", InterString, "International String", "dial string for international calls"),
        EXTENDEDTEXT("UnKnoString", UnKnoString, "Unknown String", "dial string for calls of unknown class"),
        flag("SimulateLocalDialing", &kiv_struct::SimulateLocalDialing, "Simulate Local Dialing",
             "simulate local dialing"),
        KeyLine{"LogType", KEY_NUMBER, nullptr, &kiv_struct::LogType, INT32_MIN, INT32_MAX, -1, 0, 0, "kind of log",
                ""},
        EXTENDEDTEXT("AreaToDumpMailIn", AreaToDumpMailIn, "Area To Dump Mail", "message area into which mail is put"),
        flag("SuppressLogWhileLoadingCfg", &kiv_struct::SuppressLogWhileLoadingCfg, "Don't Log while Loading",
             "no logging while the verifier loads its configuration"),
        flag("BuildVerifiedDatabase", &kiv_struct::BuildVerifiedDatabase, "Build Verified Database",
             "build the database of verified callers"),
        EXTENDEDTEXT("CheckForSysopOnNodes", CheckForSysopOnNodes,
                     "Check for Sysop on Nodes:", "nodes on which to check for the system operator"),
        flag("AllowUserToSpecifyAnotherPhone", &kiv_struct::AllowUserToSpecifyAnotherPhone, "Allow Alternate Phone#",
             "the caller may give another number"),
        // AddVerifiedCommentToUserBase and AllowMeToCallVerifiedNumbers have no line: under which
        // keys the verifier would take them is not known.
        flag("VerifyAllUsersNotInDatabase", &kiv_struct::VerifyAllUsersNotInDatabase, "Verify not in Database?",
             "verify every caller not yet in the database"),
        flag("DoNotVerifyUsersInDatabase", &kiv_struct::DoNotVerifyUsersInDatabase, "Don't Verify in Database",
             "skip callers already in the database"),
        optional("CreateErrorDialogs", &kiv_struct::CreateErrorDialogs, 0, 10, 1, "error dialogs to create",
                 "Configuration > 1 and 2: \"Create Error Dialogs\""),
        flag("DeBotchPhoneNum", &kiv_struct::DeBotchPhoneNum, "Fix Invalid Phone#", "fix invalid phone numbers"),
        flag("TakeCallsfrmFAX", &kiv_struct::TakeCallsfrmFAX, "Enable Call Fax#", "take calls from fax numbers"),
        count("MaxDialOutTries", &kiv_struct::MaxDialOutTries, 255, "Maximum Dial Outs", "attempts at dialling out"),
        flag("EnableNameCheck", &kiv_struct::EnableNameCheck, "Check Name", "the name check is on"),
        count("MaxNameTries", &kiv_struct::MaxNameTries, 255, "Maximum Name Tries",
              "attempts allowed at the name check"),
        flag("EnablePassCheck", &kiv_struct::EnablePassCheck, "Check Password", "the password check is on"),
        count("MaxPassTries", &kiv_struct::MaxPassTries, 255, "Maximum Password Tries",
              "attempts allowed at the password check"),
        flag("CreditTimeSpent", &kiv_struct::CreditTimeSpent, "Refund Time Used",
             "credit the caller with the time used"),
        flag("LockOutFailedUsr", &kiv_struct::LockOutFailedUsr, "Lockout Failed users", "lock out callers who fail"),
        count("LockOut2GroupNum", &kiv_struct::LockOut2GroupNum, 255, "Lockout to Group Num",
              "group into which a failed caller is locked"),
        flag("DoNotAllowEscape", &kiv_struct::DoNotAllowEscape, "Allow Escape\" (ticked for NO)",
             "do not allow the caller to escape"),
        count("VerifySecLvlsOf", &kiv_struct::VerifySecLvlsOf, 255, "Verified Security Lvl",
              "security level of verified callers"),
        optional("CountryPhoneCode", &kiv_struct::CountryPhoneCode, INT32_MIN, INT32_MAX, 0, "telephone country code",
                 std::string(EXTENDED) + "\"Country Phone Code\""),
        flag("CallOutsideCntry", &kiv_struct::CallOutsideCntry, "Call International",
             "calls outside the country are allowed"),
        EXTENDEDTEXT("DefaultAreaCode", DefaultAreaCode, "Default Area Code", "the default area code"),
        EXTENDEDTEXT("TheCountryYouRin", TheCountryYouRIn, "The Country Your In:", "the country the board is in"),
        flag("LetLocalUsersGoDirectly2BBS", &kiv_struct::LetLocalUsersGoDirectly2BBS, "Local Calls to BBS",
             "local callers go directly to the board"),
        flag("OkayToMakeLongDistanceCalls", &kiv_struct::OkayToMakeLongDistanceCalls, "Call Long Distance",
             "long-distance call-backs are allowed"),
        flag("AllowUserToOver_WritePhones", &kiv_struct::AllowUserToOver_WritePhones, "Allow User Mod Phone #'s",
             "the caller may overwrite stored numbers"),
        flag("DoNotAskIfUserInternational", &kiv_struct::DoNotAskIfUserInternational,
             "Ask if International\" (ticked for NO)", "do not ask whether the caller is international"),
        flag("AssumeInternationalUser", &kiv_struct::AssumeInternationalUser, "Assume  International",
             "treat the caller as international"),
        flag("EnableAutomaticTranslation", &kiv_struct::EnableAutomaticTranslation, "Enable Auto Translation",
             "automatic translation is on"),
        flag("EnableBadAreaCodeChecking", &kiv_struct::EnableBadAreaCodeChecking, "Bad Area Code Checking",
             "check against bad area codes"),
        flag("EnableBadPrefixChecking", &kiv_struct::EnableBadPrefixChecking, "Bad Prefix Checking",
             "check against bad prefixes"),
        flag("EnableAutoExemption", &kiv_struct::EnableAutoExemption, "Enable Auto Exemption",
             "automatic exemption is on"),
        flag("EnableGroupChecking", &kiv_struct::EnableGroupChecking, "Enable Group Checking", "group checking is on"),
        TEXT("MenuToCallWhenQuit", MenuToCallWhenQuit, "", "menu called when the caller quits"),
        TEXT("MenuToCallWhenNoLD", MenuToCallWhenNoLD, "", "menu called when long distance is not allowed"),
        TEXT("MenuToCallWhenNoIn", MenuToCallWhenNoIn, "", "menu called when international calls are not allowed"),
        TEXT("QuitMenuType", QuitMenuType, "", "type of the menu called when the caller quits"),
        TEXT("NoLDMenuType", NoLDMenuType, "", "type of the menu called when long distance is not allowed"),
        TEXT("NoInMenuType", NoInMenuType, "", "type of the menu called when international calls are not allowed"),
    };
    // The group tables stand between the single settings and the switch for the time tables;
    // moving a call moves its whole block in the table.
    groupTables(&k);
    k.push_back(flag("UseTimeTablesToDetermineWhenLDOK", &kiv_struct::UseTimeTablesToDetermineWhenLDOK,
                     "Use Time Tables for LD", "the day tables decide when long-distance call-backs are allowed"));
    dayTables(&k);
    k.push_back(flag("ForceMessageToSysop", &kiv_struct::ForceMessageToSysop, "Force Message to Sysop",
                     "always send a message to the system operator"));
    return k;
}

// The vector is built when first asked for and never changed afterwards. That is why the pointers
// and references that findKey, groupKey and dayKey return stay valid until the program ends.
const std::vector<KeyLine>& configKeys(void) {
    static const std::vector<KeyLine> keys = buildKeys();
    return keys;
}

// Changes the ASCII letters only, whatever the locale; bytes above 0x7F, which are characters of
// code page 437, stay as they are.
static std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Finds a line without regard to case, so "maxbrthtries" gives MaxBrthTries; an unknown key gives
// nullptr. Blanks around the key are not removed here.
const KeyLine* findKey(const std::string& key) {
    static const std::map<std::string, const KeyLine*> byName = [] {
        std::map<std::string, const KeyLine*> m;
        // Keys that differ only in case would share one place in the map, and the later line would
        // hide the earlier, so a new key must differ in more than case.
        for (const KeyLine& line : configKeys()) m[upper(line.key)] = &line;
        return m;
    }();
    std::map<std::string, const KeyLine*>::const_iterator found = byName.find(upper(key));
    return found == byName.end() ? nullptr : found->second;
}

// The result is dereferenced unchecked: groupTables made the key from the same prefix and suffix,
// so it is found as long as both arguments are valid indexes.
const KeyLine& groupKey(int groupClass, int field) {
    return *findKey(std::string(groupClasses[groupClass].prefix) + groupFields[field].suffix);
}

// Puts the key together as dayTables does: table 3 gives Tuesday and "2". The number must be from
// 0 to CDAYTABLES - 1.
const KeyLine& dayKey(int table) { return *findKey(std::string(dayNames[table / 2]) + (table % 2 ? "2" : "1")); }

const char* kindName(KeyKind kind) { return kind == KEY_FLAG ? "yes/no" : kind == KEY_NUMBER ? "number" : "text"; }

// For lines of KEY_TEXT only. The other kinds have offset 0, which would give the start of the
// record instead of a text.
static const char* textOf(const kiv_struct* record, const KeyLine& line) {
    return reinterpret_cast<const char*>(record) + line.textOffset;
}

// An empty text counts as no value. A number has none only when it has a slot and that slot is 0;
// a switch and a number without a slot always have one.
BOOL hasValue(const kiv_struct* record, const KeyLine& line) {
    if (line.kind == KEY_TEXT) return textOf(record, line)[0] != '\0';
    if (line.kind == KEY_NUMBER && line.valueSlot >= 0) return record->valueSet[line.valueSlot] != 0;
    return TRUE;
}

std::string valueText(const kiv_struct* record, const KeyLine& line) {
    switch (line.kind) {
    case KEY_FLAG: {
        ULONG value = record->*line.flag;
        // A switch that holds neither 0 nor 1 comes out as ERR, which putValue refuses, so a
        // damaged value is not quietly turned into YES or NO.
        return value == 1 ? "YES" : value == 0 ? "NO" : "ERR";
    }
    // A missing number gives an empty text and a number set to 0 gives "0"; putNumber keeps the
    // same difference on the way back.
    case KEY_NUMBER: return hasValue(record, line) ? std::to_string(record->*line.number) : std::string();
    // strnlen stops at the end of the field, so a text that fills it without a terminating zero is
    // not read beyond it.
    case KEY_TEXT: return std::string(textOf(record, line), strnlen(textOf(record, line), line.textSize));
    }
    return std::string();
}

static bool blank(char c) { return c == ' ' || c == '\t'; }

// Takes blanks and tabs from both ends, but not line ends. A text of blanks alone gives an empty
// one, as begin then meets end.
std::string trimmed(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin])) ++begin;
    while (end > begin && blank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// A 32-bit signed decimal: an optional sign and digits, nothing else.
static bool parseNumber(const std::string& text, long long* value) {
    size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // Refuses an empty text and a sign alone. Up to 30 digits pass, so leading zeros do no harm:
    // "007" is 7.
    if (i == text.size() || text.size() - i > 30) return false;
    for (size_t j = i; j < text.size(); ++j)
        if (text[j] < '0' || text[j] > '9') return false;
    // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left from an
    // earlier call would refuse a good number.
    errno = 0;
    long long parsed = strtoll(text.c_str(), nullptr, 10);
    // Thirty digits can exceed even a long long, which ERANGE reports; the comparisons then narrow
    // the range to 32 bits.
    if (errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *value = parsed;
    return true;
}

// Gives the reason when the caller wants one and returns FIT_NONE, so that a refusal is a single
// return statement.
static ValueFit refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return FIT_NONE;
}

static ValueFit putNumber(kiv_struct* record, const KeyLine& line, const std::string& text, std::string* why) {
    std::string number = trimmed(text);
    // An empty text clears the number as well as its slot, so that no old number stays behind a
    // setting without a value.
    if (number.empty() && line.valueSlot >= 0) {
        record->*line.number = 0;
        record->valueSet[line.valueSlot] = 0;
        return FIT_EXACT;
    }
    long long value = 0;
    // A number beyond 32 bits is refused and not moved to the nearest limit: for a count up to
    // 255, "300" is taken as 255, but "3000000000" leaves the record as it was.
    if (!parseNumber(number, &value))
        return refuse(why, line.lower == INT32_MIN && line.upper == INT32_MAX
                               ? "not a whole number from -2147483648 to 2147483647"
                               : "not a whole number from " + std::to_string(line.lower) + " to " +
                                     std::to_string(line.upper));
    ValueFit fit = FIT_EXACT;
    // MaxBrthTries goes from 0 to 255: "300" stores 255 with the reason "more than 255: taken as
    // 255", and "-5" stores 0. Both return FIT_NEAREST, so the caller can tell that the value is
    // not the one given.
    if (value > line.upper || value < line.lower) {
        LONG nearest = value > line.upper ? line.upper : line.lower;
        if (why)
            *why = std::string(value > line.upper ? "more than " : "less than ") + std::to_string(nearest) +
                   ": taken as " + std::to_string(nearest);
        value = nearest;
        fit = FIT_NEAREST;
    }
    record->*line.number = static_cast<LONG>(value);
    // Marks the number as given; without this a 0 in the file would look like no value and be
    // written back empty.
    if (line.valueSlot >= 0) record->valueSet[line.valueSlot] = 1;
    return fit;
}

static ValueFit putTrimmed(kiv_struct* record, const KeyLine& line, const std::string& text, std::string* why);

static ValueFit putText(kiv_struct* record, const KeyLine& line, const std::string& text, std::string* why) {
    // The length 3 is needed because the first character is a zero, at which a string made from
    // the literal alone would end.
    if (text.find_first_of(std::string("\0\r\n", 3)) != std::string::npos)
        return refuse(why, "holds a control character that a line cannot carry");
    // The file cannot carry blanks before a value: its line would read back without them.
    size_t first = 0;
    while (first < text.size() && blank(text[first])) ++first;
    // Only the leading blanks go; those at the end are part of the value and count towards its
    // length.
    return putTrimmed(record, line, text.substr(first), why);
}

static ValueFit putTrimmed(kiv_struct* record, const KeyLine& line, const std::string& text, std::string* why) {
    char* field = reinterpret_cast<char*>(record) + line.textOffset;
    size_t most = line.textSize - 1;
    // Clearing the whole field removes the rest of a longer earlier text. As at most textSize - 1
    // bytes are copied after it, the last byte stays zero and ends the string.
    memset(field, 0, line.textSize);
    memcpy(field, text.data(), text.size() < most ? text.size() : most);
    if (text.size() <= most) return FIT_EXACT;
    if (why) *why = "more than " + std::to_string(most) + " characters: the first " + std::to_string(most) + " taken";
    // The shortened text is already in the record at this point; a caller that wants all or
    // nothing must work on a copy, as takeSettingText does.
    return FIT_CUT;
}

// On FIT_NONE the record is unchanged, while FIT_NEAREST and FIT_CUT have stored an altered value.
// The reason is written only when the fit is not exact, so the caller must not read it after
// FIT_EXACT; why may be null.
ValueFit putValue(kiv_struct* record, const KeyLine& line, const std::string& text, std::string* why) {
    switch (line.kind) {
    case KEY_FLAG: {
        // Case and surrounding blanks do not matter: " yes " is YES. Short forms such as "Y" or
        // "1" are refused.
        std::string yesNo = upper(trimmed(text));
        if (yesNo != "YES" && yesNo != "NO") return refuse(why, "not YES or NO");
        record->*line.flag = yesNo == "YES" ? 1 : 0;
        return FIT_EXACT;
    }
    case KEY_NUMBER: return putNumber(record, line, text, why);
    case KEY_TEXT: return putText(record, line, text, why);
    }
    return FIT_NONE;
}

static bool sameValue(const kiv_struct* a, const kiv_struct* b, const KeyLine& line) {
    // Whether there is a value is compared first, so a number set to 0 differs from a missing one
    // although both members hold 0.
    if (hasValue(a, line) != hasValue(b, line)) return false;
    switch (line.kind) {
    case KEY_FLAG: return a->*line.flag == b->*line.flag;
    // Both sides agree here on having a value or not; when neither has one, the members are not
    // compared.
    case KEY_NUMBER: return !hasValue(a, line) || a->*line.number == b->*line.number;
    // The comparison ends at the terminating zero, so whatever bytes follow it in the field make
    // no difference.
    case KEY_TEXT: return strncmp(textOf(a, line), textOf(b, line), line.textSize) == 0;
    }
    return false;
}

// Tells whether a text, read afresh, gives exactly the value in the record, which stays untouched.
// "+007" reads as 7 and "yes" as a switch that is 1. For a count up to 255 that holds 255, "300"
// does not, because it is only FIT_NEAREST.
BOOL valueReadsAs(const kiv_struct* record, const KeyLine& line, const std::string& text) {
    kiv_struct scratch;
    memcpy(&scratch, record, sizeof scratch);
    return putValue(&scratch, line, text, nullptr) == FIT_EXACT && sameValue(&scratch, record, line) ? TRUE : FALSE;
}

// Copies a single setting and leaves the rest of the target alone. The slot goes with its number,
// otherwise the target could show a missing value as 0 or a given one as missing.
void copyValue(kiv_struct* to, const kiv_struct* from, const KeyLine& line) {
    switch (line.kind) {
    case KEY_FLAG: to->*line.flag = from->*line.flag; break;
    case KEY_NUMBER:
        to->*line.number = from->*line.number;
        if (line.valueSlot >= 0) to->valueSet[line.valueSlot] = from->valueSet[line.valueSlot];
        break;
    case KEY_TEXT: memcpy(reinterpret_cast<char*>(to) + line.textOffset, textOf(from, line), line.textSize); break;
    }
}

// A phrase that takeSettingText puts after "takes": for CreateErrorDialogs it is "a whole number
// from 0 to 10, or nothing for no value". For a text it names one less than the field's size, the
// same limit that putTrimmed keeps.
std::string whatSettingTakes(const KeyLine& line) {
    switch (line.kind) {
    case KEY_FLAG: return "YES or NO";
    case KEY_NUMBER:
        return "a whole number from " + std::to_string(line.lower) + " to " + std::to_string(line.upper) +
               (line.valueSlot >= 0 ? ", or nothing for no value" : "");
    case KEY_TEXT: return "at most " + std::to_string(line.textSize - 1) + " characters";
    }
    return std::string();
}

// Takes a text in UTF-8 for one setting, exactly or not at all: on FALSE the record is as before
// and *why holds a full sentence. Unlike in putValue, why must not be null.
BOOL takeSettingText(const std::string& text, kiv_struct* record, const KeyLine& line, const char* name,
                     std::string* why) {
    std::string bytes, missing;
    // The conversion comes first because the limit of a text field counts bytes of code page 437:
    // an "é" is two bytes in UTF-8 but takes one place in the field.
    if (!utf8ToCp437(text, &bytes, &missing)) {
        *why = std::string(name) + " cannot hold \"" + missing +
               "\": the configuration file is written in code page 437, which does not have that character.";
        return FALSE;
    }
    kiv_struct scratch;
    memcpy(&scratch, record, sizeof scratch);
    // Stricter than putValue alone: "300" for a count up to 255, or a text that is too long, is
    // refused with a message instead of being stored altered. The scratch copy absorbs what
    // putValue has written by then.
    if (putValue(&scratch, line, bytes, nullptr) != FIT_EXACT) {
        *why = std::string(name) + " takes " + whatSettingTakes(line) + ".";
        return FALSE;
    }
    // Only this line's value is carried over, and only after it was found to fit.
    copyValue(record, &scratch, line);
    return TRUE;
}
