// The configuration file's bytes are what the verifier reads: these tests hold the writer to them.
#include "scratch.h"
#include "keys.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>

// Checks the configuration writer by saving records into a scratch directory and comparing the
// resulting bytes with startup.cfg, the expected output for an all-zero record. The fixture class
// makes a new directory for each test and removes it afterwards, and its save() turns a record
// into file contents. The first test takes the global record and pins the layout line by line.
// Later tests start from zeroed local records, so they leave the global one untouched, and derive
// what they expect from startup.cfg. The last test calls ConfigOut directly because it needs its
// own path and argv.
static const std::string FIXTURES = KIV_FIXTURES;

class WriterTest : public testing::Test {
protected:
    void SetUp() override { dir = makeScratch(); }
    void TearDown() override { removeTree(dir); }

    // Saves record as "rez-configuration" in the scratch directory and returns the file's bytes.
    std::string save(const kiv_struct& record) {
        char reason[CCHMAXREASON] = "";
        // A failed save is reported with the writer's own reason, but the test goes on, so the
        // byte comparison in the caller then fails as well.
        EXPECT_TRUE(saveInto(dir, &record, "rez-configuration", reason)) << reason;
        return readFile(dir + "/rez-configuration");
    }

    std::string dir;
};

TEST_F(WriterTest, StartupRecordGivesTheFixtureByteForByte) {
    kiv_struct* record = nullptr;
    // The call must hand out the address of the global record itself, which is why pointers are
    // compared before contents.
    querykivstructure(&record);
    ASSERT_EQ(&test, record);
    kiv_struct zero;
    memset(&zero, 0, sizeof zero);
    // Compares raw bytes, padding included, so a field with any non-zero starting value is caught
    // before the file comparison would show it less directly.
    ASSERT_EQ(0, memcmp(&zero, record, sizeof zero)) << "the record must start all zero";

    std::string written = save(*record);
    EXPECT_EQ(readFile(FIXTURES + "/startup.cfg"), written);

    // The same file seen line by line: the properties that the verifier's parser depends on.
    std::vector<std::string> lines = crlfLines(written);
    // Splitting at CR LF leaves one more piece than there are line ends: 151 ends give 152 pieces,
    // the last of them empty.
    ASSERT_EQ(152u, lines.size()) << "151 lines, each ended by CR LF";
    EXPECT_EQ("", lines.back()) << "nothing after the last line end";
    // Together with the split above, this count proves that each line feed belongs to a CR LF
    // pair, since a bare one would raise the count past 151.
    EXPECT_EQ(151, std::count(written.begin(), written.end(), '\n')) << "no bare line feed";
    EXPECT_EQ("UseZarvoChangeGroup                =NO", lines[4]);

    int no = 0, zeros = 0, empty = 0;
    // The first four lines are a header without keys, so indexes 4 to 150 are the 147 key lines.
    for (size_t i = 4; i < 151; ++i) {
        const std::string& line = lines[i];
        // Stops the test before line[35] and substr(36) could reach past the end of a short line.
        // Exactly 36 characters is a key with an empty value.
        ASSERT_GE(line.size(), 36u) << "line " << i + 1;
        EXPECT_EQ('=', line[35]) << "line " << i + 1;
        // The key ends at the first blank, so a key has to be shorter than 35 characters.
        // "UseZarvoChangeGroup" has 19, followed by 16 blanks that bring the equals sign to index
        // 35.
        std::string key = line.substr(0, line.find(' '));
        EXPECT_FALSE(key.empty()) << "line " << i + 1;
        EXPECT_EQ(std::string(35 - key.size(), ' '), line.substr(key.size(), 35 - key.size())) << "line " << i + 1;
        std::string value = line.substr(36);
        EXPECT_EQ(std::string::npos, value.find(' ')) << "line " << i + 1;
        no += value == "NO";
        zeros += value == "0";
        empty += value.empty();
    }
    // The three kinds must account for each key line: 29 + 7 + 111 = 147. A start-up value of
    // another kind would make at least one count fall short.
    EXPECT_EQ(29, no);
    EXPECT_EQ(7, zeros);
    EXPECT_EQ(111, empty);
}

// One field set at a time, so that a value written under the wrong key shows as well as a wrong
// value: everything but the expected line must stay as in the start-up file.
TEST_F(WriterTest, ValuesReachTheirLinesAsTheVerifierReadsThem) {
    struct Case {
        const char* key;
        std::function<void(kiv_struct*)> set;
        const char* value;
    };
    // Flags print NO for 0, YES for 1 and ERR for anything else, hence 2 and 0xFFFFFFFF. Numbers
    // are signed and tried at both ends of the 32-bit range. For the optional numbers, assigning
    // the field alone leaves the line empty, while putValue with "0" does write a 0, so the value
    // itself does not tell whether one was given.
    const Case cases[] = {
        {"UseZarvoChangeGroup", [](kiv_struct* r) { r->UseZarvoChangeGroup = 2; }, "ERR"},
        {"EnableBrthCheck", [](kiv_struct* r) { r->EnableBrthCheck = 0xFFFFFFFF; }, "ERR"},
        {"ForceMessageToSysop", [](kiv_struct* r) { r->ForceMessageToSysop = 1; }, "YES"},
        {"DoNotAllowEscape", [](kiv_struct* r) { r->DoNotAllowEscape = 1; }, "YES"},
        {"MaxBrthTries", [](kiv_struct* r) { r->MaxBrthTries = -1; }, "-1"},
        {"LogType", [](kiv_struct* r) { r->LogType = INT32_MIN; }, "-2147483648"},
        {"VerifySecLvlsOf", [](kiv_struct* r) { r->VerifySecLvlsOf = INT32_MAX; }, "2147483647"},
        {"MaxPassTries", [](kiv_struct* r) { r->MaxPassTries = 7; }, "7"},
        {"DateFormat", [](kiv_struct* r) { strcpy(r->DateFormat, "MM/DD/YY"); }, "MM/DD/YY"},
        {"TheCountryYouRin", [](kiv_struct* r) { strcpy(r->TheCountryYouRIn, "Canada \x81"); }, "Canada \x81"},
        {"Sunday2", [](kiv_struct* r) { strcpy(r->Sunday2, "0800-1700 = no LD "); }, "0800-1700 = no LD "},
        // A number that may stand without a value is written only when it has one.
        {"CreateErrorDialogs", [](kiv_struct* r) { r->CreateErrorDialogs = 5; }, ""},
        {"CreateErrorDialogs", [](kiv_struct* r) { putValue(r, *findKey("CreateErrorDialogs"), "5", nullptr); }, "5"},
        {"CountryPhoneCode", [](kiv_struct* r) { putValue(r, *findKey("CountryPhoneCode"), "49", nullptr); }, "49"},
        {"ExFlags1", [](kiv_struct* r) { putValue(r, *findKey("ExFlags1"), "-3", nullptr); }, "-3"},
        {"UnMaxUpK", [](kiv_struct* r) { putValue(r, *findKey("UnMaxUpK"), "0", nullptr); }, "0"},
        // No line of their own: setting them must change nothing at all.
        {nullptr, [](kiv_struct* r) { r->AddVerifiedCommentToUserBase = 1; }, nullptr},
        {nullptr, [](kiv_struct* r) { r->AllowMeToCallVerifiedNumbers = 1; }, nullptr},
    };
    const std::string startup = readFile(FIXTURES + "/startup.cfg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "field without a line");
        // A new zeroed record for each case keeps the previous case's field from showing up in
        // this one.
        kiv_struct record;
        memset(&record, 0, sizeof record);
        c.set(&record);

        std::string expected = startup;
        if (c.key) {
            std::string padded = std::string(c.key) + std::string(35 - strlen(c.key), ' ') + "=";
            // The leading line feed ties the match to the start of a line, and the padding with
            // its equals sign demands the whole key, so a key that is part of a longer one cannot
            // match by mistake.
            size_t at = expected.find("\n" + padded);
            ASSERT_NE(std::string::npos, at) << "key missing from the fixture";
            // The match begins at the line feed, so the value starts one character plus the 36 of
            // the padded key later. The replacement runs up to the CR, which leaves the line end
            // in place even when the old value is empty.
            size_t value = at + 1 + padded.size();
            expected.replace(value, expected.find('\r', value) - value, c.value);
        }
        EXPECT_EQ(expected, save(record));
    }
}

TEST(CvtboolTest, WritesTheTextAndZeroFillsTheRest) {
    const struct {
        ULONG flag;
        char text[4];
    } cases[] = {{0, {'N', 'O', 0, 0}},
                 {1, {'Y', 'E', 'S', 0}},
                 {2, {'E', 'R', 'R', 0}},
                 {0xFFFFFFFF, {'E', 'R', 'R', 0}}};
    for (const auto& c : cases) {
        // Filling with 'x' beforehand makes a byte that cvtbool leaves unwritten visible. "NO"
        // must therefore be followed by two zero bytes, not one.
        char flag[4] = {'x', 'x', 'x', 'x'};
        cvtbool(c.flag, flag);
        EXPECT_EQ(0, memcmp(c.text, flag, 4)) << c.flag;
    }
}

TEST_F(WriterTest, SavingOverALongerFileLeavesNothingOfIt) {
    // The old file has 20002 bytes, while the key lines of the new one take 147 * 38 + 65 = 5651
    // plus the header. Without truncation the tail of x characters would remain after the new
    // text.
    writeFile(dir + "/rez-configuration", std::string(20000, 'x') + "\r\n");
    kiv_struct record;
    memset(&record, 0, sizeof record);
    EXPECT_EQ(readFile(FIXTURES + "/startup.cfg"), save(record));
}

// Linux allows any byte but "/" in a name; the file must keep its 151 lines regardless.
TEST_F(WriterTest, ControlCharactersInPathsAreWrittenAsQuestionMarks) {
    // The literal is split after \x7f because a hex escape takes as many hex digits as follow, and
    // the "d" would become part of it.
    std::string path = dir +
                       "/a\nb\tc\x7f"
                       "d\x1f";
    static char program[] = "/opt/kiv\r\nconfig\x01";
    char* argv[] = {program, nullptr};
    kiv_struct record;
    memset(&record, 0, sizeof record);
    char reason[CCHMAXREASON] = "";

    ASSERT_TRUE(ConfigOut(&record, path.c_str(), argv, reason)) << reason;
    // Reading back through the unaltered path shows that the file is created under its real name;
    // the question marks appear just in the text written into it.
    std::string written = readFile(path);
    std::vector<std::string> lines = crlfLines(written);
    ASSERT_EQ(152u, lines.size());
    EXPECT_EQ(151, std::count(written.begin(), written.end(), '\n'));
    EXPECT_EQ("; **** Filename was " + dir + "/a?b?c?d? ", lines[0]);
    // Each control byte becomes one question mark, so CR LF gives two and nothing is dropped or
    // merged.
    EXPECT_EQ(";argv[0] = /opt/kiv??config?", lines[2]);

    // The failure report is one line too.
    std::string missing = dir + "/no\nsuch/rez-configuration";
    // The directory does not exist, so opening fails. The same replacement has to apply to the
    // path in the reason, with the system's error text after it.
    ASSERT_FALSE(ConfigOut(&record, missing.c_str(), argv, reason));
    EXPECT_EQ("Could not save \"" + dir + "/no?such/rez-configuration\": No such file or directory",
              std::string(reason));
}
