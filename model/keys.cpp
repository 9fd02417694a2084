/*
 * Builds the table that ties each configuration key to its place in the record, once, on the first
 * call of configkeys, and hands every caller the same read-only vector. An entry reaches its field
 * through a member pointer for a flag or number, or through a byte offset and size for text; an
 * entry with none of these is a key alone. Small helpers make the entries, and buildkeys strings
 * them together in a fixed order.
 */
#include "keys.h"

#include <cstddef>

// Shared state beside the table: values by key, which a caller sets before ConfigOut and clears
// afterwards, as the reader's fuzz harness does, so that one file's values do not reach the next
// write.
KEPTVALUES keptvalues;

// The member pointer is typed, so a LONG field passed here does not compile. The zero text size
// marks the entry as having no text field.
static KEYLINE flag(const char* key, ULONG kiv_struct::*field)
{
    return KEYLINE{key, KEY_FLAG, field, nullptr, 0, 0};
}

// Counterpart of flag for LONG fields: the flag pointer stays null and the number pointer is set,
// so the kind must be checked before either is used.
static KEYLINE number(const char* key, LONG kiv_struct::*field)
{
    return KEYLINE{key, KEY_NUMBER, nullptr, field, 0, 0};
}

// Takes a std::string because the group and day keys are joined at run time. A TEXT entry has the
// same kind, KEY_EMPTY; only its nonzero textsize tells that a field in the record belongs to it.
static KEYLINE empty(const std::string& key)
{
    return KEYLINE{key, KEY_EMPTY, nullptr, nullptr, 0, 0};
}

// A text setting: written without a value, but what a file held for it also shows in the record.
#define TEXT(key, field) KEYLINE{key, KEY_EMPTY, nullptr, nullptr, offsetof(kiv_struct, field), sizeof(kiv_struct::field)}

// Keys only: the record keeps no group tables. Built from class and field, the keys stay regular
// where two record fields are spelt otherwise (ExFlagexit, UnMaxUpk).
static void grouptables(std::vector<KEYLINE>* keys)
{
    // Six classes times thirteen fields give 78 keys, class by class: LoGroup, LoFlags1 and so on
    // to LoMaxBank, then LDGroup. Adding a name to either array adds a whole row or column of
    // keys.
    static const char* const classes[] = {"Lo", "LD", "L2", "In", "Ex", "Un"};
    static const char* const fields[] = {"Group",     "Flags1",   "Flags2",    "SecLevel1",
                                         "SecLevel2", "BankTime", "NetCredit", "TimeDay",
                                         "TimeCall",  "MaxUpK",   "MaxDnK",    "UlDlRatio",
                                         "MaxBank"};
    for (const char* prefix : classes)
        for (const char* field : fields)
            keys->push_back(empty(std::string(prefix) + field));
}

// Keys only: the record has no day tables.
static void daytables(std::vector<KEYLINE>* keys)
{
    static const char* const days[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                       "Friday", "Saturday", "Sunday"};
    // Each day gives two neighbouring keys, Monday1 then Monday2, so the seven days add 14 entries
    // ending with Sunday2.
    for (const char* day : days) {
        keys->push_back(empty(std::string(day) + "1"));
        keys->push_back(empty(std::string(day) + "2"));
    }
}

static std::vector<KEYLINE> buildkeys(void)
{
    // Key text and field name are independent: the key TheCountryYouRin goes with the field
    // TheCountryYouRIn, so renaming a field must not alter its key. For TEXT entries the size is
    // that of the whole array, terminator included, so a value must be shorter than it to fit.
    std::vector<KEYLINE> k = {
        flag("UseZarvoChangeGroup", &kiv_struct::UseZarvoChangeGroup),
        flag("EnableBrthCheck", &kiv_struct::EnableBrthCheck),
        number("MaxBrthTries", &kiv_struct::MaxBrthTries),
        flag("LookInPhoneCan4BadNumbers", &kiv_struct::LookInPhoneCan4BadNumbers),
        TEXT("ModuleToDebotchPhonesWith", ModuleToDebotchPhonesWith),
        TEXT("DateFormat", DateFormat),
        TEXT("LocalString", LocalString),
        TEXT("Long1String", Long1String),
        TEXT("Long2String", Long2String),
        TEXT("InterString", InterString),
        TEXT("UnKnoString", UnKnoString),
        flag("SimulateLocalDialing", &kiv_struct::SimulateLocalDialing),
        number("LogType", &kiv_struct::LogType),
        TEXT("AreaToDumpMailIn", AreaToDumpMailIn),
        flag("SuppressLogWhileLoadingCfg", &kiv_struct::SuppressLogWhileLoadingCfg),
        flag("BuildVerifiedDatabase", &kiv_struct::BuildVerifiedDatabase),
        TEXT("CheckForSysopOnNodes", CheckForSysopOnNodes),
        flag("AllowUserToSpecifyAnotherPhone", &kiv_struct::AllowUserToSpecifyAnotherPhone),
        // AddVerifiedCommentToUserBase and AllowMeToCallVerifiedNumbers have no line, and the line
        // of CreateErrorDialogs no value: under which keys the verifier would take them is not
        // known, so the file keeps the lines that it has always had.
        flag("VerifyAllUsersNotInDatabase", &kiv_struct::VerifyAllUsersNotInDatabase),
        flag("DoNotVerifyUsersInDatabase", &kiv_struct::DoNotVerifyUsersInDatabase),
        empty("CreateErrorDialogs"),
        flag("DeBotchPhoneNum", &kiv_struct::DeBotchPhoneNum),
        flag("TakeCallsfrmFAX", &kiv_struct::TakeCallsfrmFAX),
        number("MaxDialOutTries", &kiv_struct::MaxDialOutTries),
        flag("EnableNameCheck", &kiv_struct::EnableNameCheck),
        number("MaxNameTries", &kiv_struct::MaxNameTries),
        flag("EnablePassCheck", &kiv_struct::EnablePassCheck),
        number("MaxPassTries", &kiv_struct::MaxPassTries),
        flag("CreditTimeSpent", &kiv_struct::CreditTimeSpent),
        flag("LockOutFailedUsr", &kiv_struct::LockOutFailedUsr),
        number("LockOut2GroupNum", &kiv_struct::LockOut2GroupNum),
        flag("DoNotAllowEscape", &kiv_struct::DoNotAllowEscape),
        number("VerifySecLvlsOf", &kiv_struct::VerifySecLvlsOf),
        empty("CountryPhoneCode"),
        flag("CallOutsideCntry", &kiv_struct::CallOutsideCntry),
        TEXT("DefaultAreaCode", DefaultAreaCode),
        TEXT("TheCountryYouRin", TheCountryYouRIn),
        flag("LetLocalUsersGoDirectly2BBS", &kiv_struct::LetLocalUsersGoDirectly2BBS),
        flag("OkayToMakeLongDistanceCalls", &kiv_struct::OkayToMakeLongDistanceCalls),
        flag("AllowUserToOver_WritePhones", &kiv_struct::AllowUserToOver_WritePhones),
        flag("DoNotAskIfUserInternational", &kiv_struct::DoNotAskIfUserInternational),
        flag("AssumeInternationalUser", &kiv_struct::AssumeInternationalUser),
        flag("EnableAutomaticTranslation", &kiv_struct::EnableAutomaticTranslation),
        flag("EnableBadAreaCodeChecking", &kiv_struct::EnableBadAreaCodeChecking),
        flag("EnableBadPrefixChecking", &kiv_struct::EnableBadPrefixChecking),
        flag("EnableAutoExemption", &kiv_struct::EnableAutoExemption),
        flag("EnableGroupChecking", &kiv_struct::EnableGroupChecking),
        TEXT("MenuToCallWhenQuit", MenuToCallWhenQuit),
        TEXT("MenuToCallWhenNoLD", MenuToCallWhenNoLD),
        TEXT("MenuToCallWhenNoIn", MenuToCallWhenNoIn),
        TEXT("QuitMenuType", QuitMenuType),
        TEXT("NoLDMenuType", NoLDMenuType),
        TEXT("NoInMenuType", NoInMenuType),
    };
    // Appending here puts the 78 group keys after the 53 entries above, so
    // UseTimeTablesToDetermineWhenLDOK lands at index 131, directly before the day keys it
    // precedes. The finished table has 147 entries.
    grouptables(&k);
    k.push_back(flag("UseTimeTablesToDetermineWhenLDOK", &kiv_struct::UseTimeTablesToDetermineWhenLDOK));
    daytables(&k);
    k.push_back(flag("ForceMessageToSysop", &kiv_struct::ForceMessageToSysop));
    return k;
}

const std::vector<KEYLINE>& configkeys(void)
{
    // A local static is built when first needed, which also makes the table usable from another
    // file's static initialisers, and the language guarantees a single construction even with
    // several threads. The returned reference stays valid between calls because the vector is
    // const and never rebuilt.
    static const std::vector<KEYLINE> keys = buildkeys();
    return keys;
}
