// Reading a configuration back: the program's own files give back the record that wrote them,
// files edited by hand are taken as far as they can be, and other text files are left alone.
#include "keys.h"
#include "reader.h"
#include "scratch.h"
#include "writer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

kiv_struct zero()
{
    kiv_struct record;
    memset(&record, 0, sizeof record);
    return record;
}

CONFIGREADING read(const std::string& text, const kiv_struct& base = zero())
{
    CONFIGREADING reading;
    ConfigIn(text.data(), text.size(), &base, &reading);
    return reading;
}

class ReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        dir = makescratch();
        keptvalues.clear();
    }
    void TearDown() override
    {
        keptvalues.clear();
        removetree(dir);
    }
    std::string dir;
};

TEST_F(ReaderTest, TheProgramsOwnFileGivesBackTheRecordThatWroteIt)
{
    // Every field that the file carries set to a value of its own; the text settings through the
    // kept values, as a file read earlier would have left them.
    kiv_struct record = zero();
    LONG n = -3;
    ULONG bit = 0;
    for (const KEYLINE& line : configkeys()) {
        if (line.kind == KEY_FLAG)
            record.*line.flag = (bit++ % 3) ? 1 : 0;
        if (line.kind == KEY_NUMBER)
            record.*line.number = n * 1000003;  // negative, zero and large ones
        if (line.kind == KEY_EMPTY)
            keptvalues[line.key] = "v" + std::to_string(n);
        ++n;
    }
    keptvalues["DateFormat"] = "YY-MM-DD";
    keptvalues["TheCountryYouRin"] = "Deutschland \xC3\xBC";  // bytes as they are
    keptvalues["LoGroup"] = "12";
    for (const KEYLINE& line : configkeys())
        if (line.textsize)
            strncpy(reinterpret_cast<char*>(&record) + line.textoffset, keptvalues[line.key].c_str(),
                    line.textsize - 1);

    char reason[CCHMAXREASON];
    ASSERT_TRUE(saveinto(dir, &record, "rez-configuration", reason)) << reason;
    std::string file = readfile(dir + "/rez-configuration");

    CONFIGREADING reading = read(file);
    ASSERT_TRUE(reading.isconfig);
    EXPECT_EQ(0u, reading.problemcount) << describeproblems(&reading, "f", 5);
    EXPECT_EQ(0, memcmp(&record, &reading.record, sizeof record)) << "an equal record";
    EXPECT_EQ(keptvalues, reading.kept);

    // And written again from what was read, the file is the same to the byte.
    keptvalues = reading.kept;
    ASSERT_TRUE(saveinto(dir, &reading.record, "rez-configuration", reason)) << reason;
    EXPECT_EQ(file, readfile(dir + "/rez-configuration"));
}

TEST_F(ReaderTest, AFileEditedByHandIsTakenAsFarAsItCanBe)
{
    const std::string file =
        "; my board\n"
        "\n"
        "EnableBrthCheck=yes\n"                         // 3: lower case, no blanks
        "   MaxBrthTries   =   9   \n"                 // 4: blanks around both
        "\tDateFormat = DD.MM.YYYY\r\n"                 // 5: a text value, CR LF
        "MenuToCallWhenQuit = GOODBYE menu\n"           // 6: blanks inside stay
        "FavouriteColour = blue\n"                      // 7: not a key of ours
        "MaxNameTries = 12x\n"                          // 8: not a number
        "EnableNameCheck = maybe\n"                     // 9
        "MaxBrthTries = 3\n"                            // 10: the second line for a key
        "enablepasscheck = No\n"                        // 11: a key in another case
        "LoGroup = 4\n"                                 // 12: a group table value
        "; the end\n";
    kiv_struct base = zero();
    base.MaxNameTries = 5;
    base.EnableNameCheck = 1;
    base.EnablePassCheck = 1;
    strcpy(base.LocalString, "ATDT");  // a text setting the file does not name

    CONFIGREADING reading = read(file, base);
    ASSERT_TRUE(reading.isconfig);
    EXPECT_EQ(1u, reading.record.EnableBrthCheck);
    EXPECT_EQ(9, reading.record.MaxBrthTries);
    EXPECT_EQ(0u, reading.record.EnablePassCheck);
    EXPECT_EQ(5, reading.record.MaxNameTries) << "a bad value leaves the field as it was";
    EXPECT_EQ(1u, reading.record.EnableNameCheck);
    EXPECT_STREQ("DD.MM.YYYY", reading.record.DateFormat);
    EXPECT_STREQ("", reading.record.LocalString) << "the text settings are the file's";
    EXPECT_EQ((KEPTVALUES{{"DateFormat", "DD.MM.YYYY"}, {"MenuToCallWhenQuit", "GOODBYE menu"}, {"LoGroup", "4"}}),
              reading.kept);

    struct Expected {
        LONG line;
        const char* key;
        const char* value;
        const char* why;
    } expected[] = {
        {7, "FavouriteColour", "blue", "not a key of this configuration: not kept"},
        {8, "MaxNameTries", "12x", "not a whole number from -2147483648 to 2147483647"},
        {9, "EnableNameCheck", "maybe", "not YES or NO"},
        {10, "MaxBrthTries", "3", "a second line for this key: the first one is taken"},
    };
    ASSERT_EQ(4u, reading.problemcount);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].line, reading.problems[i].line);
        EXPECT_EQ(expected[i].key, reading.problems[i].key);
        EXPECT_EQ(expected[i].value, reading.problems[i].value);
        EXPECT_EQ(expected[i].why, reading.problems[i].why);
    }
}

TEST_F(ReaderTest, ValuesOfYesNoAndNumberLines)
{
    struct Case {
        const char* line;
        bool taken;
        LONG value;  // the field afterwards; the base holds 77 in both
    } cases[] = {
        {"EnableBrthCheck = YES", true, 1},
        {"EnableBrthCheck = Yes", true, 1},
        {"EnableBrthCheck = no", true, 0},
        {"EnableBrthCheck = ERR", false, 77},
        {"EnableBrthCheck = 1", false, 77},
        {"EnableBrthCheck =", false, 77},
        {"EnableBrthCheck = YES NO", false, 77},
        {"MaxBrthTries = -2147483648", true, INT32_MIN},
        {"MaxBrthTries = 2147483647", true, INT32_MAX},
        {"MaxBrthTries = +5", true, 5},
        {"MaxBrthTries = 007", true, 7},
        {"MaxBrthTries = 2147483648", false, 77},
        {"MaxBrthTries = -2147483649", false, 77},
        {"MaxBrthTries = 99999999999999999999", false, 77},
        {"MaxBrthTries = 0x10", false, 77},
        {"MaxBrthTries = 1 2", false, 77},
        {"MaxBrthTries = -", false, 77},
        {"MaxBrthTries =", false, 77},
    };
    kiv_struct base = zero();
    base.EnableBrthCheck = 77;
    base.MaxBrthTries = 77;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CONFIGREADING reading = read(std::string(c.line) + "\r\n", base);
        ASSERT_TRUE(reading.isconfig);
        EXPECT_EQ(c.taken ? 0u : 1u, reading.problemcount);
        LONG value = strncmp(c.line, "Enable", 6) == 0 ? static_cast<LONG>(reading.record.EnableBrthCheck)
                                                       : reading.record.MaxBrthTries;
        EXPECT_EQ(c.value, value);
    }
}

TEST_F(ReaderTest, TextThatIsNotAConfiguration)
{
    const char* cases[] = {
        "",
        "; only a comment\n\n",
        "Dear sysop,\nEnableBrthCheck = YES\n",          // a line that is not KEY = VALUE
        "EnableBrthCheck = YES\nthe end\n",
        "Colour = blue\nSize = 3\n",                     // no key of ours
        "Enable Brth Check = YES\n",                     // a key is one word
        "= YES\n",
        "\x89PNG\r\n\x1A\n",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read(text).isconfig);
    }
}

TEST_F(ReaderTest, EndsAtCtrlZAndSkipsAByteOrderMark)
{
    CONFIGREADING reading = read("\xEF\xBB\xBF" "EnableBrthCheck = YES\r\n\x1A" "garbage without equals\n");
    EXPECT_TRUE(reading.isconfig);
    EXPECT_EQ(1u, reading.record.EnableBrthCheck);
    EXPECT_EQ(0u, reading.problemcount);
}

TEST_F(ReaderTest, ATextTooLongForItsFieldIsKeptWholeButNotShown)
{
    std::string longer(25, 'x');  // DateFormat holds 19
    CONFIGREADING reading = read("DateFormat = " + longer + "\nLocalString = ATDT9,\n");
    EXPECT_STREQ("", reading.record.DateFormat);
    EXPECT_STREQ("ATDT9,", reading.record.LocalString);
    EXPECT_EQ(longer, reading.kept["DateFormat"]);
}

TEST_F(ReaderTest, TheProblemsAreDescribedAScreenfulAtMost)
{
    std::string file = "EnableBrthCheck = YES\n";
    for (int i = 0; i < 30; ++i)
        file += "Unknown" + std::to_string(i) + " = \x01value\n";
    CONFIGREADING reading = read(file);
    ASSERT_EQ(30u, reading.problemcount);
    std::string text = describeproblems(&reading, "/tmp/my.cfg", 20);
    EXPECT_EQ(0u, text.find("The settings of /tmp/my.cfg were read, but these lines were not taken:\nLine 2: "
                            "Unknown0 = ?value (not a key of this configuration: not kept)\n"));
    EXPECT_NE(std::string::npos, text.find("\nLine 21: Unknown19 = ?value"));
    EXPECT_EQ(std::string::npos, text.find("Unknown20"));
    EXPECT_EQ(text.size() - strlen("\nand 10 more."), text.rfind("\nand 10 more."));
}

}  // namespace
