// The settings of a file as the command line sees them: got and listed in the file's order, set
// line by line with the dialogs' checks and nothing else of the file touched, checked as Open
// checks them, and compared.
#include "keys.h"
#include "reader.h"
#include "scratch.h"
#include "settingsfile.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Feeds configuration texts held in memory to the functions that set, get, list, check and compare
// settings, and holds the results against tables of expected values. For getting, listing and
// comparing, a text is first parsed by read, then fileSettings combines the parsed record with the
// same text into a list that the lookups and comparisons work on. Setting goes from text to text,
// and its result is parsed again to see what a reader would take from it. The parameterised suites
// turn each row of a table into a test of its own, named after the row.
const std::string FIXTURES = KIV_FIXTURES;

// What the program writes for a new configuration, as the fixture holds it.
std::string written() { return readFile(FIXTURES + "/startup.cfg"); }

// A file edited by hand: comments, keys in another case, a key that the program does not use.
const std::string HAND =
    "; board 1, edited by hand\n"
    "\n"
    "maxbrthtries = 7\n"
    "EnableBrthCheck=yes\n"
    "; the next one is the door's own\n"
    "Foo = bar baz\n"
    "DateFormat = MM/DD/YY\n";

// Expects text with bare line feeds: a line that already ended in CR LF would come out with two
// carriage returns.
std::string crlf(const std::string& text) {
    std::string result;
    for (char c : text) result += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return result;
}

ConfigReading read(const std::string& text) {
    ConfigReading reading;
    ConfigIn(text.data(), text.size(), &reading);
    return reading;
}

// The lines of text, each with its line end.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t begin = 0;
    while (begin < text.size()) {
        size_t end = text.find('\n', begin);
        // Moves end just past the line feed, or to the end of the text if none is left, so begin
        // advances in each round and the loop ends.
        end = end == std::string::npos ? text.size() : end + 1;
        result.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    return result;
}

// The lines that b has and a has not, and those that a has and b has not, by the longest run of
// lines that they share.
void lineChanges(const std::string& a, const std::string& b, std::vector<std::string>* removed,
                 std::vector<std::string>* added) {
    // common[i][j] is the length of the longest run of lines, in order but not necessarily
    // adjacent, that x from i on shares with y from j on. The extra row and column stay 0 and
    // stand for a side that is used up. Filling from the end means that the three neighbours an
    // entry needs are already there.
    const std::vector<std::string> x = lines(a), y = lines(b);
    std::vector<std::vector<size_t>> common(x.size() + 1, std::vector<size_t>(y.size() + 1, 0));
    for (size_t i = x.size(); i-- > 0;)
        for (size_t j = y.size(); j-- > 0;)
            common[i][j] = x[i] == y[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    // Walks both files from the top, passing over shared lines and otherwise taking the side whose
    // loss keeps the longer run; a tie adds first. For A, B against A, C it passes A, adds C and
    // removes B. The tests for a side that is used up come before the table is read, which keeps
    // the indices within it. Results are appended, so the caller passes empty vectors.
    size_t i = 0, j = 0;
    while (i < x.size() || j < y.size()) {
        if (i < x.size() && j < y.size() && x[i] == y[j]) {
            ++i, ++j;
        } else if (j < y.size() && (i == x.size() || common[i][j + 1] >= common[i + 1][j])) {
            added->push_back(y[j++]);
        } else {
            removed->push_back(x[i++]);
        }
    }
}

struct SetCase {
    const char* name;
    std::string text;
    // The assignments of one call, in the order given. A key may occur twice, in which case the
    // later value counts.
    std::vector<Assignment> set;
    SetOutcome outcome;
    std::vector<std::string> removed;  // for SET_DONE: the lines that go, with their line ends
    std::vector<std::string> added;    // and those that come
    std::string why;                   // otherwise
};

// The line as the writer lays it out, taken from ConfigKeyLine, so these expectations follow the
// writer's padding. Lines edited by hand are spelled out in the table instead, because their own
// spacing has to survive.
std::string padded(const std::string& key, const std::string& value) { return ConfigKeyLine(key, value) + "\r\n"; }

// The values sit on the edges of what is accepted: 256 is one more than the 255 that MaxBrthTries
// takes, and 20 letters one more than the 19 that DateFormat holds. Values are given in UTF-8 and
// written in code page 437, so the four bytes C3 84 C3 96 become the two bytes 8E 99. An accepted
// flag is written in capitals, which is why "no" is expected as NO. Where a value is already in
// force, even as "yes" in small letters, no line changes.
std::vector<SetCase> setCases() {
    return {
        {"AFlagOfTheWrittenFile",
         written(),
         {{"EnableBrthCheck", "yes"}},
         SET_DONE,
         {padded("EnableBrthCheck", "NO")},
         {padded("EnableBrthCheck", "YES")},
         ""},
        {"TwoKeysInAnyCaseAndATextInUtf8",
         written(),
         {{"maxbrthtries", "5"}, {"DateFormat", "\xC3\x84\xC3\x96"}},
         SET_DONE,
         {padded("MaxBrthTries", "0"), padded("DateFormat", "")},
         {padded("MaxBrthTries", "5"), padded("DateFormat", "\x8E\x99")},
         ""},
        {"ANumberThatMayHaveNoValueLosesIt",
         crlf("CountryPhoneCode = 49\nMaxBrthTries=1\n"),
         {{"CountryPhoneCode", ""}},
         SET_DONE,
         {"CountryPhoneCode = 49\r\n"},
         {"CountryPhoneCode = \r\n"},
         ""},
        {"TheValueItHasAlreadyChangesNothing",
         HAND,
         {{"EnableBrthCheck", "YES"}, {"MaxBrthTries", "7"}},
         SET_DONE,
         {},
         {},
         ""},
        {"AHandEditedLineKeepsItsSpellingAndSpacing",
         HAND,
         {{"MaxBrthTries", "9"}},
         SET_DONE,
         {"maxbrthtries = 7\n"},
         {"maxbrthtries = 9\n"},
         ""},
        {"CrLfStaysCrLf",
         crlf(HAND),
         {{"MaxBrthTries", "9"}, {"EnableBrthCheck", "no"}},
         SET_DONE,
         {"maxbrthtries = 7\r\n", "EnableBrthCheck=yes\r\n"},
         {"maxbrthtries = 9\r\n", "EnableBrthCheck=NO\r\n"},
         ""},
        {"TheLastAssignmentOfAKeyWins",
         HAND,
         {{"MaxBrthTries", "1"}, {"MaxBrthTries", "2"}},
         SET_DONE,
         {"maxbrthtries = 7\n"},
         {"maxbrthtries = 2\n"},
         ""},
        // A key without a line gets the writer's line after the nearest key before it.
        {"AMissingKeyComesAfterTheKeyBeforeIt",
         HAND,
         {{"MaxNameTries", "3"}},
         SET_DONE,
         {},
         {ConfigKeyLine("MaxNameTries", "3") + "\n"},
         ""},
        {"AMissingFirstKeyComesBeforeTheFirstKeyLine",
         crlf(HAND),
         {{"UseZarvoChangeGroup", "YES"}},
         SET_DONE,
         {},
         {padded("UseZarvoChangeGroup", "YES")},
         ""},
        {"AMissingKeyAfterALastLineWithoutLineEnd",
         "EnableBrthCheck=NO\nMaxBrthTries=1",
         {{"MaxNameTries", "3"}},
         SET_DONE,
         {"MaxBrthTries=1"},
         {"MaxBrthTries=1\n", ConfigKeyLine("MaxNameTries", "3")},
         ""},
        // Refused, as the dialogs refuse them: nothing is written at all.
        {"AFlagThatIsNotYesOrNo",
         HAND,
         {{"MaxBrthTries", "3"}, {"EnableBrthCheck", "maybe"}},
         SET_BAD_VALUE,
         {},
         {},
         "EnableBrthCheck takes YES or NO."},
        {"ACountBeyondItsControl",
         HAND,
         {{"MaxBrthTries", "256"}},
         SET_BAD_VALUE,
         {},
         {},
         "MaxBrthTries takes a whole number from 0 to 255."},
        {"ANumberThatIsNoNumber",
         HAND,
         {{"LogType", "12a"}},
         SET_BAD_VALUE,
         {},
         {},
         "LogType takes a whole number from -2147483648 to 2147483647."},
        {"ACountThatMustHaveAValue",
         HAND,
         {{"MaxBrthTries", ""}},
         SET_BAD_VALUE,
         {},
         {},
         "MaxBrthTries takes a whole number from 0 to 255."},
        {"ATextTooLong",
         HAND,
         {{"DateFormat", std::string(20, 'D')}},
         SET_BAD_VALUE,
         {},
         {},
         "DateFormat takes at most 19 characters."},
        {"ATextOutsideCodePage437",
         HAND,
         {{"DateFormat", "\xE2\x82\xAC"}},
         SET_BAD_VALUE,
         {},
         {},
         "DateFormat cannot hold \"\xE2\x82\xAC\": the configuration file is written in code page 437, which does "
         "not have that character."},
        {"AKeyOfNoConfiguration",
         HAND,
         {{"Foo", "1"}},
         SET_UNKNOWN_KEY,
         {},
         {},
         "Foo is not a key of this configuration"},
        {"TextThatIsNoConfiguration",
         "just\nsome\nnotes\n",
         {{"MaxBrthTries", "1"}},
         SET_NOT_CONFIG,
         {},
         {},
         "not a configuration file"},
    };
}

// A failed case is named, not dumped.
void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class SetSettings : public testing::TestWithParam<SetCase> {};

// Checks the change twice: line by line in the text, then by reading the result back, since a line
// could look right and still be taken differently.
TEST_P(SetSettings, ChangesTheLinesSetAndNothingElse) {
    const SetCase& c = GetParam();
    // out starts with a marker, so that a refused call which wrote anything to it, even an empty
    // text, is noticed.
    std::string out = "untouched", why;
    ASSERT_EQ(c.outcome, setSettings(c.text, c.set, &out, &why)) << why;
    if (c.outcome != SET_DONE) {
        EXPECT_EQ(c.why, why);
        EXPECT_EQ("untouched", out);
        return;
    }
    std::vector<std::string> removed, added;
    lineChanges(c.text, out, &removed, &added);
    EXPECT_EQ(c.removed, removed);
    EXPECT_EQ(c.added, added);

    // Read back, the keys set have their new values and every other setting its old one.
    ConfigReading before = read(c.text), after = read(out);
    // Builds the record that should result: the old one with the assignments applied in the same
    // order, so the last one for a key wins here too. Only cases with SET_DONE get this far and
    // their keys all exist, so the result of findKey is used without a check.
    kiv_struct expected;
    memcpy(&expected, &before.record, sizeof expected);
    for (const Assignment& a : c.set) ASSERT_TRUE(takeSettingText(a.value, &expected, *findKey(a.key), "", &why));
    // Compares each setting by its text and not the records bytewise, so a difference is reported
    // under its key and bytes that belong to no setting do not matter.
    for (const KeyLine& line : configKeys())
        EXPECT_EQ(valueText(&expected, line), valueText(&after.record, line)) << line.key;
    // Lines that were not taken before must still be there and no new ones may appear. The Foo
    // line of HAND, for instance, counts as a problem both before and after.
    EXPECT_EQ(before.problemCount, after.problemCount);
}

// The row's name becomes part of the test's name, so it must be unique within the table and made
// of letters and digits only, as googletest requires.
INSTANTIATE_TEST_SUITE_P(EachKindOfFile, SetSettings, testing::ValuesIn(setCases()),
                         [](const testing::TestParamInfo<SetCase>& each) { return std::string(each.param.name); });

// The name passed here ends up in the header line of the text, so it has to be the one the fixture
// was made with. An empty KeptLines adds no lines from an earlier file.
TEST(NewFile, IsTheFileThatTheWriterWritesForANewConfiguration) {
    kiv_struct fresh;
    memset(&fresh, 0, sizeof fresh);
    EXPECT_EQ(written(), ConfigText(&fresh, KeptLines(), "rez-configuration", "/usr/local/bin/kivconfig"));
}

// Keeps apart a key without a line, where value is null, and a key whose line holds nothing, where
// value is "". In the written file CountryPhoneCode is of the second kind.
struct GetCase {
    const char* name;
    std::string text;
    const char* key;
    const char* value;  // NULL: the file has no line for it
};

// googletest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as GetCase.
void PrintTo(const GetCase& c, std::ostream* os) { *os << c.name; }

class GetSetting : public testing::TestWithParam<GetCase> {};

TEST_P(GetSetting, GivesTheValueAsTheProgramTakesIt) {
    const GetCase& c = GetParam();
    const std::vector<FileSetting> settings = fileSettings(c.text, read(c.text));
    const FileSetting* found = findSetting(settings, c.key);
    // Must return here: a null value cannot be compared with a string further down.
    if (!c.value) {
        EXPECT_EQ(nullptr, found);
        return;
    }
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(c.value, found->value);
}

// Keys are looked up without regard to case, for keys of the program and for unused ones such as
// Foo. The value is what the reader made of the line and not its raw text: 999 comes back as 255,
// "yes" as YES, and the code page 437 bytes 8E 99 as UTF-8.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfFile, GetSetting,
    testing::Values(GetCase{"WrittenFlag", written(), "EnableBrthCheck", "NO"},
                    GetCase{"WrittenEmptyNumber", written(), "countryphonecode", ""},
                    GetCase{"HandFlagAsTaken", HAND, "enablebrthcheck", "YES"},
                    GetCase{"HandCountOutOfRangeAsTaken", "MaxBrthTries = 999\n", "MaxBrthTries", "255"},
                    GetCase{"CrLfText", crlf(HAND), "DateFormat", "MM/DD/YY"},
                    GetCase{"CodePage437AsUtf8", "DateFormat=\x8E\x99\n", "DateFormat", "\xC3\x84\xC3\x96"},
                    GetCase{"AnUnusedKeyAsItStands", crlf(HAND), "FOO", "bar baz"},
                    GetCase{"AKeyTheFileLacks", HAND, "MaxNameTries", nullptr},
                    GetCase{"AKeyOfNoConfiguration", HAND, "Bar", nullptr}),
    [](const testing::TestParamInfo<GetCase>& each) { return std::string(each.param.name); });

// The first line of a key is the one that counts, so MaxBrthTries stays 7 and not 3. A key of the
// program is listed in the program's spelling, although HAND writes maxbrthtries, while an unused
// key keeps the spelling of its line.
TEST(ListSettings, InTheFilesOrderWithTheirMeanings) {
    const std::string text = HAND + "maxbrthtries = 3\nfoo = second\n";  // second lines are not used
    const std::vector<FileSetting> settings = fileSettings(text, read(text));
    std::vector<std::string> listed;
    for (const FileSetting& s : settings) listed.push_back(s.key + "=" + s.value + " | " + settingMeaning(s));
    EXPECT_EQ((std::vector<std::string>{
                  "MaxBrthTries=7 | attempts allowed at the birth-date check",
                  "EnableBrthCheck=YES | the birth-date check is on",
                  "Foo=bar baz | not a key of this configuration: kept, but not used",
                  "DateFormat=MM/DD/YY | date format",
              }),
              listed);
    // The written file has one line for every key in the order of configKeys, so its list must
    // match that table entry by entry. The sizes are asserted first because the loop indexes both.
    const std::string own = written();
    const std::vector<FileSetting> all = fileSettings(own, read(own));
    ASSERT_EQ(configKeys().size(), all.size());
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(configKeys()[i].key, all[i].key);
}

// The report is empty if every line was taken; otherwise it is a heading followed by one line for
// each problem, with its line number. The fifth line of the text, a valid MaxNameTries, therefore
// does not appear.
TEST(CheckSettings, ListsTheLinesNotTakenAsOpenDoes) {
    EXPECT_TRUE(problemReport(read(written()), "own.cfg").empty());
    const std::string text = crlf("EnableBrthCheck = maybe\nMaxBrthTries=999\nFoo=1\njust words\nMaxNameTries=2\n");
    EXPECT_EQ((std::vector<std::string>{
                  "The settings of hand.cfg were read; these lines were not taken as they stand:",
                  "Line 1: EnableBrthCheck = maybe (not YES or NO: taken as NO)",
                  "Line 2: MaxBrthTries = 999 (more than 255: taken as 255)",
                  "Line 3: Foo = 1 (not a key of this configuration: kept, but not used)",
                  "Line 4: just words (not a KEY = VALUE line: kept as it stands)",
              }),
              problemReport(read(text), "hand.cfg"));
    // Makes five problems more than the report lists one by one. With the heading, MAXPROBLEMS
    // listed lines and the closing count, that comes to MAXPROBLEMS + 2 lines. The valid line
    // added at the end is not counted.
    std::string many;
    for (int i = 0; i < MAXPROBLEMS + 5; ++i) many += "Unknown" + std::to_string(i) + "=1\n";
    many += "MaxBrthTries=1\n";
    std::vector<std::string> report = problemReport(read(many), "many.cfg");
    ASSERT_EQ(MAXPROBLEMS + 2u, report.size());
    EXPECT_EQ("and 5 more.", report.back());
}

// The expected texts read from a to b, so swapping the two files would turn each arrow round.
struct DiffCase {
    const char* name;
    std::string a, b;
    std::vector<std::string> differences;
};

void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }

class DiffSettings : public testing::TestWithParam<DiffCase> {};

// Each side is parsed from its own text, and the differences are compared as whole sentences in
// order, so this covers both finding and describing them.
TEST_P(DiffSettings, NamesEachSettingThatDiffers) {
    const DiffCase& c = GetParam();
    const std::vector<FileSetting> a = fileSettings(c.a, read(c.a)), b = fileSettings(c.b, read(c.b));
    std::vector<std::string> described;
    for (const SettingDifference& d : diffSettings(a, b)) described.push_back(describeDifference(d));
    EXPECT_EQ(c.differences, described);
}

// Derives the second file of a comparison from the first by setting values, so that the two differ
// in the keys named and nowhere else.
std::string setOn(const std::string& text, const std::vector<Assignment>& set) {
    std::string out, why;
    EXPECT_EQ(SET_DONE, setSettings(text, set, &out, &why)) << why;
    return out;
}

// Differences in unused keys are expected after those in the program's keys: Foo comes last
// although it stands before DateFormat in HAND. Foo and foo are one key, reported in the first
// file's spelling. A key that only one file has shows "(no line)" on the other side, which is not
// the same as an empty value.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfFile, DiffSettings,
    testing::Values(DiffCase{"TheSameFile", written(), written(), {}},
                    DiffCase{"LineEndsAndSpellingDoNotCount",
                             HAND,
                             crlf("MaxBrthTries=7\nenablebrthcheck = YES\nFoo = bar baz\nDateFormat=MM/DD/YY\n"),
                             {}},
                    DiffCase{"ValuesSetInTheWrittenFile",
                             written(),
                             setOn(written(), {{"MaxBrthTries", "5"}, {"EnableBrthCheck", "YES"}}),
                             {"EnableBrthCheck: NO -> YES", "MaxBrthTries: 0 -> 5"}},
                    DiffCase{"AKeyOnlyOneFileHas",
                             HAND,
                             "MaxBrthTries=7\nEnableBrthCheck=YES\nMaxNameTries=1\n",
                             {"DateFormat: MM/DD/YY -> (no line)", "MaxNameTries: (no line) -> 1",
                              "Foo: bar baz -> (no line)"}},
                    DiffCase{"AnUnusedKeysValue",
                             "MaxBrthTries=1\nFoo=1\n",
                             "MaxBrthTries=1\nfoo=2\nBar=3\n",
                             {"Foo: 1 -> 2", "Bar: (no line) -> 3"}}),
    [](const testing::TestParamInfo<DiffCase>& each) { return std::string(each.param.name); });

}  // namespace
