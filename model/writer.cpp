#include "writer.h"
#include "replacefile.h"

#include <cstdio>
#include <cstring>
#include <string>

char stats[4];

// The key and its padding fill columns 1 to 35; "=" stands in column 36.
static const size_t KEYWIDTH = 35;

void cvtbool(ULONG tmp, char* flag)
{
    const char* text = tmp == 1 ? "YES" : tmp == 0 ? "NO" : "ERR";
    memset(flag, 0, sizeof stats);
    memcpy(flag, text, strlen(text));
}

// The path and the program path come from outside; a control character in them (Linux allows a
// line break in a file name) would break the file's fixed lines or the one-line failure report.
static std::string printable(const char* text)
{
    std::string result = text ? text : "";
    for (char& c : result) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = '?';
    }
    return result;
}

static void keyline(std::string* out, const char* key, const std::string& value)
{
    out->append(key);
    out->append(KEYWIDTH - strlen(key), ' ');
    out->append("=");
    out->append(value);
    out->append("\r\n");
}

static void flagline(std::string* out, const char* key, ULONG flag)
{
    cvtbool(flag, stats);
    keyline(out, key, stats);
}

static void numberline(std::string* out, const char* key, LONG number)
{
    keyline(out, key, std::to_string(number));
}

static void emptyline(std::string* out, const char* key)
{
    keyline(out, key, "");
}

static void writeheader(std::string* out, const char* path, const char* program)
{
    out->append("; **** Filename was " + printable(path) + " \r\n");
    out->append("; * * *  Created with DE Vavezezirivu!  " REVISION_NUMBER " * * *\r\n");
    out->append(";argv[0] = " + printable(program) + "\r\n");
    out->append("; " + std::string(51, '=') + "\r\n");
}

// Keys only: no dialog edits the group tables, so the file offers them unset. Built from class and
// field, the keys stay regular where two record fields are spelt otherwise (ExFlagexit, UnMaxUpk).
static void writegrouptables(std::string* out)
{
    static const char* const classes[] = {"Lo", "LD", "L2", "In", "Ex", "Un"};
    static const char* const fields[] = {"Group",     "Flags1",   "Flags2",    "SecLevel1",
                                         "SecLevel2", "BankTime", "NetCredit", "TimeDay",
                                         "TimeCall",  "MaxUpK",   "MaxDnK",    "UlDlRatio",
                                         "MaxBank"};
    for (const char* prefix : classes)
        for (const char* field : fields)
            emptyline(out, (std::string(prefix) + field).c_str());
}

// Keys only: the record has no day tables.
static void writedaytables(std::string* out)
{
    static const char* const days[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                       "Friday", "Saturday", "Sunday"};
    for (const char* day : days) {
        emptyline(out, (std::string(day) + "1").c_str());
        emptyline(out, (std::string(day) + "2").c_str());
    }
}

static void writekeys(std::string* out, const kiv_struct* c)
{
    flagline(out, "UseZarvoChangeGroup", c->UseZarvoChangeGroup);
    flagline(out, "EnableBrthCheck", c->EnableBrthCheck);
    numberline(out, "MaxBrthTries", c->MaxBrthTries);
    flagline(out, "LookInPhoneCan4BadNumbers", c->LookInPhoneCan4BadNumbers);
    emptyline(out, "ModuleToDebotchPhonesWith");
    emptyline(out, "DateFormat");
    emptyline(out, "LocalString");
    emptyline(out, "Long1String");
    emptyline(out, "Long2String");
    emptyline(out, "InterString");
    emptyline(out, "UnKnoString");
    flagline(out, "SimulateLocalDialing", c->SimulateLocalDialing);
    numberline(out, "LogType", c->LogType);
    emptyline(out, "AreaToDumpMailIn");
    flagline(out, "SuppressLogWhileLoadingCfg", c->SuppressLogWhileLoadingCfg);
    flagline(out, "BuildVerifiedDatabase", c->BuildVerifiedDatabase);
    emptyline(out, "CheckForSysopOnNodes");
    flagline(out, "AllowUserToSpecifyAnotherPhone", c->AllowUserToSpecifyAnotherPhone);
    // AddVerifiedCommentToUserBase and AllowMeToCallVerifiedNumbers have no line, and the line of
    // CreateErrorDialogs no value: under which keys the verifier would take them is not known, so
    // the file keeps the lines that it has always had.
    flagline(out, "VerifyAllUsersNotInDatabase", c->VerifyAllUsersNotInDatabase);
    flagline(out, "DoNotVerifyUsersInDatabase", c->DoNotVerifyUsersInDatabase);
    emptyline(out, "CreateErrorDialogs");
    flagline(out, "DeBotchPhoneNum", c->DeBotchPhoneNum);
    flagline(out, "TakeCallsfrmFAX", c->TakeCallsfrmFAX);
    numberline(out, "MaxDialOutTries", c->MaxDialOutTries);
    flagline(out, "EnableNameCheck", c->EnableNameCheck);
    numberline(out, "MaxNameTries", c->MaxNameTries);
    flagline(out, "EnablePassCheck", c->EnablePassCheck);
    numberline(out, "MaxPassTries", c->MaxPassTries);
    flagline(out, "CreditTimeSpent", c->CreditTimeSpent);
    flagline(out, "LockOutFailedUsr", c->LockOutFailedUsr);
    numberline(out, "LockOut2GroupNum", c->LockOut2GroupNum);
    flagline(out, "DoNotAllowEscape", c->DoNotAllowEscape);
    numberline(out, "VerifySecLvlsOf", c->VerifySecLvlsOf);
    emptyline(out, "CountryPhoneCode");
    flagline(out, "CallOutsideCntry", c->CallOutsideCntry);
    emptyline(out, "DefaultAreaCode");
    emptyline(out, "TheCountryYouRin");
    flagline(out, "LetLocalUsersGoDirectly2BBS", c->LetLocalUsersGoDirectly2BBS);
    flagline(out, "OkayToMakeLongDistanceCalls", c->OkayToMakeLongDistanceCalls);
    flagline(out, "AllowUserToOver_WritePhones", c->AllowUserToOver_WritePhones);
    flagline(out, "DoNotAskIfUserInternational", c->DoNotAskIfUserInternational);
    flagline(out, "AssumeInternationalUser", c->AssumeInternationalUser);
    flagline(out, "EnableAutomaticTranslation", c->EnableAutomaticTranslation);
    flagline(out, "EnableBadAreaCodeChecking", c->EnableBadAreaCodeChecking);
    flagline(out, "EnableBadPrefixChecking", c->EnableBadPrefixChecking);
    flagline(out, "EnableAutoExemption", c->EnableAutoExemption);
    flagline(out, "EnableGroupChecking", c->EnableGroupChecking);
    emptyline(out, "MenuToCallWhenQuit");
    emptyline(out, "MenuToCallWhenNoLD");
    emptyline(out, "MenuToCallWhenNoIn");
    emptyline(out, "QuitMenuType");
    emptyline(out, "NoLDMenuType");
    emptyline(out, "NoInMenuType");
    writegrouptables(out);
    flagline(out, "UseTimeTablesToDetermineWhenLDOK", c->UseTimeTablesToDetermineWhenLDOK);
    writedaytables(out);
    flagline(out, "ForceMessageToSysop", c->ForceMessageToSysop);
}

BOOL ConfigOut(const kiv_struct* Config, const char* filename, char** argv, char* szReason)
{
    std::string text;
    writeheader(&text, filename, argv ? argv[0] : nullptr);
    writekeys(&text, Config);

    int error = replacefile(filename, text.data(), text.size());
    if (szReason) {
        if (error)
            snprintf(szReason, CCHMAXREASON, "Could not save \"%s\": %s",
                     printable(filename).c_str(), strerror(error));
        else
            szReason[0] = '\0';
    }
    return error ? FALSE : TRUE;
}
