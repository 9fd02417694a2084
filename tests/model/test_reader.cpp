// Reading a configuration back: the program's own files give back the record that wrote them,
// files edited by hand are taken as far as they can be and written back losing nothing, and other
// text files are left alone.
#include "kept.h"
#include "keys.h"
#include "reader.h"
#include "scratch.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace {

const std::string FIXTURES = KIV_FIXTURES;

// Each call starts from a fresh ConfigReading. The size is passed along, so the text does not
// depend on a terminating null.
ConfigReading read(const std::string& text) {
    ConfigReading reading;
    ConfigIn(text.data(), text.size(), &reading);
    return reading;
}

// Gives the first problem only; a test that expects several must check problemCount as well.
std::string why(const ConfigReading& reading) {
    return reading.problemCount ? describeProblem(reading.problems[0]) : std::string("no problem");
}

// keptLines is a global through which the lines kept by a reading reach the next save. It is
// emptied before and after each test, so that comments or strays of one test cannot turn up in a
// file that another one saves.
class ReaderTest : public testing::Test {
protected:
    void SetUp() override {
        dir = makeScratch();
        keptLines = KeptLines();
    }
    void TearDown() override {
        keptLines = KeptLines();
        removeTree(dir);
    }

    // The file that Save writes after reading text, as the program does.
    std::string roundTrip(const std::string& text) {
        // The kept lines must be handed over between reading and saving: the record holds only the
        // settings, and without keptLines the comments, unknown keys and original spellings would
        // be missing from the saved file.
        ConfigReading reading = read(text);
        EXPECT_TRUE(reading.isConfig);
        keptLines = reading.kept;
        char reason[CCHMAXREASON];
        EXPECT_TRUE(saveInto(dir, &reading.record, "rez-configuration", reason)) << reason;
        return readFile(dir + "/rez-configuration");
    }

    std::string dir;
};

TEST_F(ReaderTest, TheProgramsOwnFileGivesBackTheRecordThatWroteIt) {
    // Every setting of the file set to a value of its own, through the values' own checks.
    kiv_struct record;
    // Clears padding bytes too, as the records are compared with memcmp further down.
    memset(&record, 0, sizeof record);
    // Starting below zero brings negative numbers, zero and positive ones into the file. A number
    // whose upper limit is 255 gets the low byte, so -3 becomes 253; another gets a multiple, so 2
    // becomes 2000006. A flag is NO when n divides by 3. Texts such as "v2 =" hold a blank and an
    // equals sign, which must not be mistaken for the one after the key.
    LONG n = -3;
    for (const KeyLine& line : configKeys()) {
        std::string value = line.kind == KEY_FLAG     ? (n % 3 ? "YES" : "NO")
                            : line.kind == KEY_NUMBER ? std::to_string(line.upper == 255 ? n & 0xFF : n * 1000003)
                                                      : "v" + std::to_string(n) + " =";
        // This number only goes from 0 to 10, so a multiple of 1000003 would not fit exactly.
        if (line.key == "CreateErrorDialogs") value = "7";
        if (line.key == "TheCountryYouRin") value = "Deutschland \x81";  // code page 437, as it is
        // Anything but FIT_EXACT would mean that the value was altered or refused, and the
        // comparison of the records below would prove nothing.
        ASSERT_EQ(FIT_EXACT, putValue(&record, line, value, nullptr)) << line.key;
        ++n;
    }

    char reason[CCHMAXREASON];
    // keptLines is still empty here, so the file consists of the program's own lines alone.
    ASSERT_TRUE(saveInto(dir, &record, "rez-configuration", reason)) << reason;
    std::string file = readFile(dir + "/rez-configuration");

    ConfigReading reading = read(file);
    ASSERT_TRUE(reading.isConfig);
    EXPECT_EQ(0u, reading.problemCount) << why(reading);
    EXPECT_EQ(0, memcmp(&record, &reading.record, sizeof record)) << "an equal record";
    // The texts are checked on their own as well, since equal records would not show that a value
    // went in wrongly and came back just as wrong. n is 1 at the fifth key, hence "v1 =".
    EXPECT_EQ("v1 =", valueText(&reading.record, *findKey("ModuleToDebotchPhonesWith")));
    EXPECT_EQ("7", valueText(&reading.record, *findKey("CreateErrorDialogs")));
    EXPECT_TRUE(reading.kept.unknown.empty() && reading.kept.end.empty()) << "the header is not kept as comments";

    // And written again from what was read, the file is the same to the byte.
    EXPECT_EQ(file, roundTrip(file));
}

TEST_F(ReaderTest, AFileWithEverySettingSetCommentsAndStraysComesBackByteForByte) {
    const std::string file = readFile(FIXTURES + "/every-setting.cfg");
    ConfigReading reading = read(file);
    ASSERT_TRUE(reading.isConfig);
    // The ends of the ranges: the largest value of a number limited to 255, and both limits of a
    // 32-bit number.
    EXPECT_EQ(255, reading.record.MaxBrthTries);
    EXPECT_EQ(INT32_MIN, reading.record.LogType);
    EXPECT_EQ(INT32_MAX, reading.record.CountryPhoneCode);
    EXPECT_STREQ("ATDT1    ", reading.record.Long1String) << "trailing blanks are part of a text";
    // The line is split at its first equals sign; a later one belongs to the value.
    EXPECT_STREQ("0800-1700 = LD OK  ", reading.record.Monday1);
    EXPECT_EQ(127u, strlen(reading.record.Sunday2));
    ASSERT_EQ(2u, reading.problemCount);
    // Line numbers count from 1 and include the header and comment lines, so that they match what
    // an editor shows.
    EXPECT_EQ("Line 61: # a note someone left (not a KEY = VALUE line: kept as it stands)",
              describeProblem(reading.problems[0]));
    EXPECT_EQ("Line 156: FavouriteColour = blue (not a key of this configuration: kept, but not used)",
              describeProblem(reading.problems[1]));

    EXPECT_EQ(file, roundTrip(file));
}

// A hand-edited file, what is read from it and what Save then writes: the key lines in the
// writer's order, each after the lines that stood before it, the rest after the program's lines.
TEST_F(ReaderTest, FilesEditedByHandAreTakenAndWrittenBackLosingNothing) {
    // Each case is read once for its problem and its record, then read and saved through roundTrip
    // for the written lines. Only the first problem is compared: the first case has a second one,
    // MaxNameTries=-4, which shows in the record as 0.
    struct Case {
        const char* name;
        std::string text;
        std::string problem;  // the first, "" for none
        std::function<void(const kiv_struct&)> check;
        std::vector<std::string> written;  // lines that Save writes, in this order, among others
    } cases[] = {
        {"a number beyond its control's range is taken at its end",
         "MaxBrthTries = 999\nMaxNameTries=-4\nLogType = 999\n",
         "Line 1: MaxBrthTries = 999 (more than 255: taken as 255)",
         [](const kiv_struct& r) {
             // A number out of range moves to the nearer end: 999 becomes 255 and -4 becomes 0.
             EXPECT_EQ(255, r.MaxBrthTries);
             EXPECT_EQ(0, r.MaxNameTries);
             EXPECT_EQ(999, r.LogType) << "the log type takes any number";
         },
         {"MaxBrthTries                       =255", "LogType                            =999",
          "MaxNameTries                       =0"}},
        {"a value that cannot be taken leaves that of a new configuration",
         "EnableNameCheck = maybe\nLoGroup = 12x\nCreateErrorDialogs = 3\n",
         "Line 1: EnableNameCheck = maybe (not YES or NO: taken as NO)",
         [](const kiv_struct& r) {
             EXPECT_EQ(0u, r.EnableNameCheck);
             // "12x" is refused as a whole rather than read as 12. The setting stays without a
             // value, which the saved file shows as nothing after the equals sign.
             EXPECT_FALSE(hasValue(&r, *findKey("LoGroup")));
             EXPECT_EQ(3, r.CreateErrorDialogs);
         },
         {"CreateErrorDialogs                 =3", "EnableNameCheck                    =NO",
          "LoGroup                            ="}},
        {"comments stay before the key that followed them, and at the end",
         "; my board\n\nEnableBrthCheck=yes\n   ; about names\nMaxNameTries = 4\n; the end\n",
         "",
         [](const kiv_struct& r) {
             // YES and NO are read in any case of letters, and the line is saved with the spelling
             // it had, here "yes".
             EXPECT_EQ(1u, r.EnableBrthCheck);
             EXPECT_EQ(4, r.MaxNameTries);
         },
         {"; my board", "", "EnableBrthCheck                    =yes", "   ; about names",
          "MaxNameTries                       =4", "ForceMessageToSysop                =NO", "; the end"}},
        {"unknown keys and second lines follow the program's lines, in the order read",
         "Colour = blue\nMaxNameTries = 4\n; size\nsize=3\nMaxNameTries = 6\n",
         "Line 1: Colour = blue (not a key of this configuration: kept, but not used)",
         [](const kiv_struct& r) { EXPECT_EQ(4, r.MaxNameTries) << "the first line is taken"; },
         {"MaxNameTries                       =4", "ForceMessageToSysop                =NO", "Colour = blue", "; size",
          "size=3", "MaxNameTries = 6"}},
        {"a stray line is listed and kept where it stood",
         "EnableBrthCheck = YES\n[main]\nMaxNameTries = 4\n",
         "Line 2: [main] (not a KEY = VALUE line: kept as it stands)",
         [](const kiv_struct&) {},
         {"EnableBrthCheck                    =YES", "[main]", "MaxNameTries                       =4"}},
        {"CR alone ends lines too",
         "EnableBrthCheck = YES\rMaxNameTries = 4\r",
         "",
         [](const kiv_struct& r) {
             EXPECT_EQ(1u, r.EnableBrthCheck);
             EXPECT_EQ(4, r.MaxNameTries);
         },
         {"EnableBrthCheck                    =YES", "MaxNameTries                       =4"}},
        {"a text keeps its blanks but those after the =, and is cut where it is too long",
         "LocalString = ATDT  \nDateFormat = " + std::string(25, 'x') + "\n",
         "Line 2: DateFormat = " + std::string(25, 'x') + " (more than 19 characters: the first 19 taken)",
         [](const kiv_struct& r) {
             // Blanks between the equals sign and the text are dropped, while those at its end
             // stay, as they may be part of a modem string.
             EXPECT_STREQ("ATDT  ", r.LocalString);
             // 25 characters are cut to 19, and the saved file holds the cut text, not the
             // original.
             EXPECT_EQ(std::string(19, 'x'), r.DateFormat);
         },
         {"DateFormat                         =" + std::string(19, 'x'), "LocalString                        =ATDT  "}},
        {"values as they stood, where they read as the setting",
         "MaxBrthTries = +007\nEnableBrthCheck = Yes   \nLoGroup = -0\n",
         "",
         [](const kiv_struct& r) { EXPECT_EQ(7, r.MaxBrthTries); },
         {"EnableBrthCheck                    =Yes   ", "MaxBrthTries                       =+007",
          "LoGroup                            =-0"}},
        {"a Ctrl-Z end and a byte-order mark stay",
         "\xEF\xBB\xBF"
         "EnableBrthCheck = YES\r\n\x1A"
         "after it\n",
         "",
         [](const kiv_struct& r) { EXPECT_EQ(1u, r.EnableBrthCheck); },
         {"\xEF\xBB\xBF; **** Filename was rez-configuration ", "ForceMessageToSysop                =NO",
          "\x1A"
          "after it\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigReading reading = read(c.text);
        ASSERT_TRUE(reading.isConfig);
        EXPECT_EQ(c.problem.empty() ? "no problem" : c.problem, why(reading));
        c.check(reading.record);
        std::vector<std::string> lines = crlfLines(roundTrip(c.text));
        // The position only moves forward, so the expected lines must come in the order listed;
        // other lines may stand between them. Once a line is missing, the position is at the end
        // and the remaining ones fail too.
        size_t at = 0;
        for (const std::string& line : c.written) {
            while (at < lines.size() && lines[at] != line) ++at;
            EXPECT_LT(at, lines.size()) << "not written, or not in this order: \"" << line << "\"";
        }
        // Counts the kept lines wherever they stand: after the program's lines, at the end, or
        // before a key. The case with "; my board" keeps four, among them the blank line, so its
        // file must split into 4 + 147 + 4 + 1 = 156 pieces. A line lost or written twice would
        // change that sum.
        size_t kept = reading.kept.unknown.size() + reading.kept.end.size();
        for (const auto& before : reading.kept.before) kept += before.second.size();
        EXPECT_EQ(4 + 147 + kept + 1, lines.size()) << "every line once, then what follows the last line end";
        // The last piece is empty for a file that ends with a line end. In the Ctrl-Z case it is
        // everything from the Ctrl-Z on; its bare LF does not split it, as crlfLines splits at CR
        // LF only.
        EXPECT_EQ(reading.kept.trailer, lines.back());
    }
}

TEST_F(ReaderTest, AKeyThatTheFileLeavesOutHasTheValueOfANewConfiguration) {
    // Sets a flag, a number and a text that the second file leaves out. Should a reading carry
    // anything over from the one before, the comparison below would show it.
    ConfigReading first = read("EnableNameCheck = YES\nLoGroup = 5\nDateFormat = YY\n");
    ASSERT_EQ(1u, first.record.EnableNameCheck);
    ConfigReading second = read("MaxNameTries = 4\n");
    kiv_struct expected;
    // A new configuration is all zero bytes, so the expected record needs just the one setting
    // that the file gives.
    memset(&expected, 0, sizeof expected);
    expected.MaxNameTries = 4;
    EXPECT_EQ(0, memcmp(&expected, &second.record, sizeof expected));
    EXPECT_TRUE(second.kept.values.count("DateFormat") == 0);
}

TEST_F(ReaderTest, ValuesOfYesNoAndNumberLines) {
    // Where taken is false, one problem is expected, and value tells what became of the setting. A
    // number beyond a control's range is moved to its end: 256 gives 255. One that does not fit 32
    // bits is refused and leaves 0: 2147483648 does not become INT32_MAX.
    struct Case {
        const char* line;
        bool taken;
        LONG value;  // the setting afterwards
    } cases[] = {
        {"EnableBrthCheck = YES", true, 1},
        {"EnableBrthCheck = Yes", true, 1},
        {"EnableBrthCheck = no", true, 0},
        {"EnableBrthCheck = ERR", false, 0},
        {"EnableBrthCheck = 1", false, 0},
        {"EnableBrthCheck =", false, 0},
        {"EnableBrthCheck = YES NO", false, 0},
        {"LogType = -2147483648", true, INT32_MIN},
        {"LogType = 2147483647", true, INT32_MAX},
        {"LogType = +5", true, 5},
        {"LogType = 007", true, 7},
        {"LogType = 2147483648", false, 0},
        {"LogType = -2147483649", false, 0},
        {"LogType = 99999999999999999999", false, 0},
        {"LogType = 0x10", false, 0},
        {"LogType = 1 2", false, 0},
        {"LogType = -", false, 0},
        {"LogType =", false, 0},
        {"MaxBrthTries = 256", false, 255},
        {"CreateErrorDialogs = 11", false, 10},
        {"CreateErrorDialogs = -1", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ConfigReading reading = read(std::string(c.line) + "\r\n");
        ASSERT_TRUE(reading.isConfig);
        EXPECT_EQ(c.taken ? 0u : 1u, reading.problemCount);
        // The key is what stands before the first blank, "LogType" in "LogType = +5", so each case
        // needs a blank after its key.
        const KeyLine& line = *findKey(std::string(c.line, strcspn(c.line, " ")));
        // The table line holds pointers to members of the record; its kind decides which of them
        // applies, the flag or the number.
        LONG value = line.kind == KEY_FLAG ? static_cast<LONG>(reading.record.*line.flag) : reading.record.*line.number;
        EXPECT_EQ(c.value, value);
    }
}

TEST_F(ReaderTest, TextThatIsNotAConfiguration) {
    // A text counts as a configuration only if lines with known keys outnumber the strays. One of
    // each, as in the letter to the sysop, is not enough, and without a known key nothing else
    // helps.
    const char* cases[] = {
        "",
        "; only a comment\n\n",
        "Dear sysop,\nEnableBrthCheck = YES\n",  // as many strays as keys
        "Colour = blue\nSize = 3\n",             // no key of ours
        "Enable Brth Check = YES\n",             // a key is one word
        "= YES\n",
        "\x89PNG\r\n\x1A\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read(text).isConfig);
    }
    // Two keys against one stray: "# note" is a stray line, as comments start with a semicolon.
    EXPECT_TRUE(read("# note\nEnableBrthCheck = YES\nLoGroup = 1\n").isConfig) << "more keys than strays";
}

TEST_F(ReaderTest, TheProblemsAreDescribedOneLineEachAndTheFirstTwoHundredKept) {
    std::string file = "EnableBrthCheck = YES\n";
    // Each of these lines is a problem of its own. The byte 1 in the value tests how a control
    // character is described.
    for (int i = 0; i < 230; ++i) file += "Unknown" + std::to_string(i) + " = \x01value\n";
    ConfigReading reading = read(file);
    // The count goes on past the limit of the list, so a caller can tell that more lines were
    // affected than are listed.
    ASSERT_EQ(230u, reading.problemCount);
    ASSERT_EQ(static_cast<size_t>(MAXPROBLEMS), reading.problems.size());
    EXPECT_EQ("The settings of /tmp/my.cfg were read; these lines were not taken as they stand:",
              problemsHeading("/tmp/my.cfg"));
    // The control character appears as a question mark, so the description stays on one line of
    // printable text.
    EXPECT_EQ("Line 2: Unknown0 = ?value (not a key of this configuration: kept, but not used)",
              describeProblem(reading.problems[0]));
    EXPECT_EQ(201, reading.problems.back().line);
    EXPECT_EQ(230u, reading.kept.unknown.size()) << "every line kept, listed or not";
}

}  // namespace
