// Reading a text file into the lines of the view: how lines are cut and ended, the two ways text
// is taken (UTF-8 or code page 437), and the files that cannot be shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "shell/textload.h"

namespace {

std::string scratchDir() {
    char tmpl[] = "/tmp/kivconfig-load-XXXXXX";
    return mkdtemp(tmpl);
}

std::string writeFile(const std::string& dir, const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::vector<std::string> shownLines() {
    std::vector<std::string> lines;
    for (LONG i = 0; i < TotalLines; ++i)
        lines.emplace_back(infobuffer.text.data() + infobuffer.start[i], infobuffer.length[i]);
    return lines;
}

class Loader : public ::testing::Test {
protected:
    void SetUp() override {
        dir = scratchDir();
        TotalLines = 0;
        infobuffer = LINEBUFFER{};
    }
    void TearDown() override {
        cbMaxText = CBMAXTEXT;
        std::system(("chmod -R u+rwx " + dir + " 2>/dev/null; rm -rf " + dir).c_str());
    }
    // Loads as the commands do: from line 0.
    bool load(const std::string& path) {
        TotalLines = 0;
        reason[0] = 0;
        return load_file(path.c_str(), &TotalLines, reason);
    }
    std::string dir;
    char reason[CCHMAXREASON];
};

const std::string s89(89, 'x'), s88(88, 'y'), s100 = std::string(89, 'a') + std::string(11, 'b');

TEST_F(Loader, CutsAndEndsLinesAsAReadOf89CharactersWould) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"an empty file", "", {}},
        {"a last line without line end", "one\ntwo", {"one", "two"}},
        {"a line end at the end makes no extra line", "one\ntwo\n", {"one", "two"}},
        {"empty lines stay", "\n\nx\n", {"", "", "x"}},
        {"88 characters and a line end", s88 + "\n", {s88}},
        {"89 characters and a line end: then an empty line", s89 + "\n", {s89, ""}},
        {"89 characters at the end of the file", s89, {s89}},
        {"100 characters: 89 and 11", s100 + "\n", {std::string(89, 'a'), std::string(11, 'b')}},
        {"178 characters and a line end", s89 + s89 + "\nz", {s89, s89, "", "z"}},
        {"carriage returns leave no trace", "a\r\nb\r\n\rc\r", {"a", "b", "c"}},
        {"a Ctrl-Z ends the text", "a\nb\x1A" "c\nd\n", {"a", "b"}},
        {"UTF-8 counts characters, never splits one",
         std::string(88, 'e') + "\xC3\xA9\xC3\xA9" "z\n",
         {std::string(88, 'e') + "\xC3\xA9", "\xC3\xA9z"}},
        {"code page 437 box drawing becomes its characters", "\xDA\xC4\xBF\n\xB3 \xB3\n",
         {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xE2\x94\x82 \xE2\x94\x82"}},
        {"a file that is not UTF-8 is code page 437 throughout", "caf\xC3\xA9 \x82t\xE9",
         {"caf\xE2\x94\x9C\xE2\x8C\x90 \xC3\xA9t\xCE\x98"}},
        {"code page 437 pieces count bytes as characters", std::string(90, '\xB0') + "\n",
         {[] {
              std::string s;
              for (int i = 0; i < 89; ++i) s += "\xE2\x96\x91";
              return s;
          }(),
          "\xE2\x96\x91"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(writeFile(dir, "f.txt", c.bytes))) << reason;
        EXPECT_EQ(shownLines(), c.lines);
        EXPECT_STREQ(reason, "");
    }
}

TEST_F(Loader, ShowsAWholeFileOfManyLines) {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
    ASSERT_TRUE(load(writeFile(dir, "long.txt", text)));
    ASSERT_EQ(TotalLines, 3000);
    EXPECT_EQ(shownLines()[2999], "line 2999");
}

TEST_F(Loader, AppendsAfterTheLinesItIsGiven) {
    ASSERT_TRUE(load(writeFile(dir, "a.txt", "one\ntwo\nthree\n")));
    TotalLines = 1;
    ASSERT_TRUE(load_file(writeFile(dir, "b.txt", "\xB0\n").c_str(), &TotalLines, reason));
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"one", "\xE2\x96\x91"}));
}

TEST_F(Loader, AFileTooLargeIsShownUpToItsLimitAndSaysSo) {
    cbMaxText = 100;
    std::string text;
    for (int i = 0; i < 30; ++i) text += "line" + std::to_string(i) + "\n";  // 6 or 7 bytes a line
    ASSERT_TRUE(load(writeFile(dir, "big.txt", text)));
    EXPECT_NE(std::string(reason).find("big.txt"), std::string::npos) << reason;
    EXPECT_NE(std::string(reason).find("only its beginning"), std::string::npos) << reason;
    auto lines = shownLines();
    ASSERT_GT(lines.size(), 10u);
    EXPECT_LT(lines.size(), 20u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], "line" + std::to_string(i)) << "whole lines only";
}

TEST_F(Loader, AFileThatCannotBeShownChangesNothing) {
    ASSERT_TRUE(load(writeFile(dir, "shown.txt", "kept\n")));
    mkfifo((dir + "/fifo").c_str(), 0600);
    writeFile(dir, "locked.txt", "secret\n");
    chmod((dir + "/locked.txt").c_str(), 0);
    struct Case {
        std::string path;
        const char* reasonHas;
    } cases[] = {
        {dir + "/missing.txt", "No such file"},
        {dir, "Is a directory"},
        {dir + "/fifo", "not a regular file"},  // and no hang waiting for a writer
        {"/dev/zero", "not a regular file"},
        {"", "No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LONG lines = 0;
        EXPECT_FALSE(load_file(c.path.c_str(), &lines, reason));
        EXPECT_NE(std::string(reason).find(c.reasonHas), std::string::npos) << reason;
        EXPECT_EQ(lines, 0);
        EXPECT_EQ(shownLines(), (std::vector<std::string>{"kept"}));
    }
    // No permission: as root that needs another user to be seen.
    if (geteuid() == 0) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    LONG lines = 0;
    EXPECT_FALSE(load_file((dir + "/locked.txt").c_str(), &lines, reason));
    EXPECT_NE(std::string(reason).find("Permission denied"), std::string::npos) << reason;
    if (getuid() == 0) {
        ASSERT_EQ(seteuid(0), 0);
    }
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"kept"}));
}

}  // namespace
