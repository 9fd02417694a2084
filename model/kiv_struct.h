// The one configuration of the call-back verifier that the configurator edits. The record
// starts all zero and is only ever written as text (see writer.h), never as bytes, so its layout
// is free; the field order follows the order of the keys in the configuration file.
#ifndef KIV_STRUCT_H
#define KIV_STRUCT_H

#include "types.h"

// A day table holds at most CCHDAYTABLE - 1 characters.
#define CCHDAYTABLE 128
// The numbers that may be without a value: CountryPhoneCode, CreateErrorDialogs, six tables of 13.
#define CVALUESLOTS 80

// Yes/no fields are ULONG (0 no, 1 yes, as a check box stores them), numbers are LONG, texts are
// zero-terminated in a fixed array, in code page 437 as the file holds them. A field carries the
// name of its key in the file, except TheCountryYouRIn, ExFlagexit and UnMaxUpk, whose keys are
// spelt regularly.
struct kiv_struct {
    ULONG UseZarvoChangeGroup;
    ULONG EnableBrthCheck;
    LONG MaxBrthTries;
    ULONG LookInPhoneCan4BadNumbers;
    char ModuleToDebotchPhonesWith[40];
    char DateFormat[20];
    char LocalString[10];
    char Long1String[10];
    char Long2String[10];
    char InterString[10];
    char UnKnoString[10];
    ULONG SimulateLocalDialing;
    LONG LogType;
    char AreaToDumpMailIn[30];
    ULONG SuppressLogWhileLoadingCfg;
    ULONG BuildVerifiedDatabase;
    char CheckForSysopOnNodes[10];
    ULONG AllowUserToSpecifyAnotherPhone;
    ULONG AddVerifiedCommentToUserBase;
    ULONG AllowMeToCallVerifiedNumbers;
    ULONG VerifyAllUsersNotInDatabase;
    ULONG DoNotVerifyUsersInDatabase;
    LONG CreateErrorDialogs;
    ULONG DeBotchPhoneNum;
    ULONG TakeCallsfrmFAX;
    LONG MaxDialOutTries;
    ULONG EnableNameCheck;
    LONG MaxNameTries;
    ULONG EnablePassCheck;
    LONG MaxPassTries;
    ULONG CreditTimeSpent;
    ULONG LockOutFailedUsr;
    LONG LockOut2GroupNum;
    ULONG DoNotAllowEscape;
    LONG VerifySecLvlsOf;
    LONG CountryPhoneCode;
    ULONG CallOutsideCntry;
    char DefaultAreaCode[6];
    char TheCountryYouRIn[40];
    ULONG LetLocalUsersGoDirectly2BBS;
    ULONG OkayToMakeLongDistanceCalls;
    ULONG AllowUserToOver_WritePhones;
    ULONG DoNotAskIfUserInternational;
    ULONG AssumeInternationalUser;
    ULONG EnableAutomaticTranslation;
    ULONG EnableBadAreaCodeChecking;
    ULONG EnableBadPrefixChecking;
    ULONG EnableAutoExemption;
    ULONG EnableGroupChecking;
    char MenuToCallWhenQuit[50];
    char MenuToCallWhenNoLD[50];
    char MenuToCallWhenNoIn[50];
    char QuitMenuType[50];
    char NoLDMenuType[50];
    char NoInMenuType[50];

    // group table: local calls
    LONG LoGroup;
    LONG LoFlags1;
    LONG LoFlags2;
    LONG LoSecLevel1;
    LONG LoSecLevel2;
    LONG LoBankTime;
    LONG LoNetCredit;
    LONG LoTimeDay;
    LONG LoTimeCall;
    LONG LoMaxUpK;
    LONG LoMaxDnK;
    LONG LoUlDlRatio;
    LONG LoMaxBank;

    // group table: long-distance calls
    LONG LDGroup;
    LONG LDFlags1;
    LONG LDFlags2;
    LONG LDSecLevel1;
    LONG LDSecLevel2;
    LONG LDBankTime;
    LONG LDNetCredit;
    LONG LDTimeDay;
    LONG LDTimeCall;
    LONG LDMaxUpK;
    LONG LDMaxDnK;
    LONG LDUlDlRatio;
    LONG LDMaxBank;

    // group table: the second long-distance class
    LONG L2Group;
    LONG L2Flags1;
    LONG L2Flags2;
    LONG L2SecLevel1;
    LONG L2SecLevel2;
    LONG L2BankTime;
    LONG L2NetCredit;
    LONG L2TimeDay;
    LONG L2TimeCall;
    LONG L2MaxUpK;
    LONG L2MaxDnK;
    LONG L2UlDlRatio;
    LONG L2MaxBank;

    // group table: international calls
    LONG InGroup;
    LONG InFlags1;
    LONG InFlags2;
    LONG InSecLevel1;
    LONG InSecLevel2;
    LONG InBankTime;
    LONG InNetCredit;
    LONG InTimeDay;
    LONG InTimeCall;
    LONG InMaxUpK;
    LONG InMaxDnK;
    LONG InUlDlRatio;
    LONG InMaxBank;

    // group table: the Ex class
    LONG ExGroup;
    LONG ExFlagexit;
    LONG ExFlags2;
    LONG ExSecLevel1;
    LONG ExSecLevel2;
    LONG ExBankTime;
    LONG ExNetCredit;
    LONG ExTimeDay;
    LONG ExTimeCall;
    LONG ExMaxUpK;
    LONG ExMaxDnK;
    LONG ExUlDlRatio;
    LONG ExMaxBank;

    // group table: calls of unknown class
    LONG UnGroup;
    LONG UnFlags1;
    LONG UnFlags2;
    LONG UnSecLevel1;
    LONG UnSecLevel2;
    LONG UnBankTime;
    LONG UnNetCredit;
    LONG UnTimeDay;
    LONG UnTimeCall;
    LONG UnMaxUpk;
    LONG UnMaxDnK;
    LONG UnUlDlRatio;
    LONG UnMaxBank;

    ULONG UseTimeTablesToDetermineWhenLDOK;

    // The day tables, two a day, in the verifier's own form: kept as typed.
    char Monday1[CCHDAYTABLE];
    char Monday2[CCHDAYTABLE];
    char Tuesday1[CCHDAYTABLE];
    char Tuesday2[CCHDAYTABLE];
    char Wednesday1[CCHDAYTABLE];
    char Wednesday2[CCHDAYTABLE];
    char Thursday1[CCHDAYTABLE];
    char Thursday2[CCHDAYTABLE];
    char Friday1[CCHDAYTABLE];
    char Friday2[CCHDAYTABLE];
    char Saturday1[CCHDAYTABLE];
    char Saturday2[CCHDAYTABLE];
    char Sunday1[CCHDAYTABLE];
    char Sunday2[CCHDAYTABLE];

    ULONG ForceMessageToSysop;

    // Which of the numbers whose line may stand without a value (CountryPhoneCode,
    // CreateErrorDialogs and the group tables) have one: 1 at the number's slot (see keys.h).
    unsigned char valueSet[CVALUESLOTS];
};

// The configuration being edited, from start-up to exit.
extern kiv_struct test;

// How the dialogs reach the record: stores the address of test into *kivdata.
void querykivstructure(kiv_struct** kivdata);

#endif
