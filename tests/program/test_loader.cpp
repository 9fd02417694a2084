// Reading a text file into the lines of the view: how lines are cut and ended, the two ways text
// is taken (UTF-8 or code page 437), and the files that cannot be shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "shell/textdecode.h"
#include "shell/textload.h"

namespace {

// Makes a directory of its own for a test, where writeFile puts the files that load_file then
// reads. The loader appends a file's lines to the global infobuffer from the line count it is
// given and moves that count on. Tests mostly pass TotalLines, and shownLines reads back as many
// lines as it says. What a load has to say, a refusal or a cut at cbMaxText, comes back in reason.
std::string scratchDir() {
    // mkdtemp writes the name over the X's, so this has to be a writable array and not a pointer
    // to a literal.
    char tmpl[] = "/tmp/kivconfig-load-XXXXXX";
    return mkdtemp(tmpl);
}

std::string writeFile(const std::string& dir, const std::string& name, const std::string& bytes) {
    std::string path = dir + "/" + name;
    // Binary keeps carriage returns and Ctrl-Z as given. The temporary stream is closed at the end
    // of the statement, so the file is complete before it is loaded.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::vector<std::string> shownLines() {
    std::vector<std::string> lines;
    // TotalLines is the bound and not the buffer's own count, because a test may lower it to drop
    // lines.
    for (LONG i = 0; i < TotalLines; ++i) {
        LINE line = infobuffer.line(i);
        // The length says where a line ends; no terminator is relied on.
        lines.emplace_back(line.text, line.length);
    }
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
        cbReadPiece = CBREADPIECE;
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

// Lengths around the cut. 88 characters and their line end fill one read of 89. With 89 characters
// the read is full before the line end, which is then read alone and gives an empty line. s100
// changes letter exactly at the cut.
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
        {"a lone one among line ends of CR LF", "a\r\nb\rc\r\n\r\n", {"a", "bc", ""}},
        {"89 characters, CR and LF: then an empty line", s89 + "\r\n", {s89, ""}},
        {"178 characters, CR and LF", s89 + s89 + "\r\nz", {s89, s89, "", "z"}},
        {"a CR LF across the 64th byte",
         std::string(63, 'a') + "\r\n" + std::string(70, 'b') + "\r\n",
         {std::string(63, 'a'), std::string(70, 'b')}},
        {"a lone CR as the 64th byte",
         std::string(63, 'a') + "\rb\n" + std::string(70, 'c'),
         {std::string(63, 'a') + "b", std::string(70, 'c')}},
        {"a Ctrl-Z ends the text",
         "a\nb\x1A"
         "c\nd\n",
         {"a", "b"}},
        {"UTF-8 counts characters, never splits one",
         std::string(88, 'e') + "\xC3\xA9\xC3\xA9"
                                "z\n",
         {std::string(88, 'e') + "\xC3\xA9", "\xC3\xA9z"}},
        {"code page 437 box drawing becomes its characters",
         "\xDA\xC4\xBF\n\xB3 \xB3\n",
         {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90", "\xE2\x94\x82 \xE2\x94\x82"}},
        {"a file that is not UTF-8 is code page 437 throughout",
         "caf\xC3\xA9 \x82t\xE9",
         {"caf\xE2\x94\x9C\xE2\x8C\x90 \xC3\xA9t\xCE\x98"}},
        {"a carriage return is no character of a long line", std::string(88, 'c') + "\r\n", {std::string(88, 'c')}},
        {"a character across the 64th byte", std::string(63, 'a') + "\xC3\xA9\n", {std::string(63, 'a') + "\xC3\xA9"}},
        {"a Ctrl-Z far in", std::string(70, 'a') + "\nb\x1A\xFF\n", {std::string(70, 'a'), "b"}},
        {"a carriage return far in", std::string(100, '\n') + "d\r\ne",
         [] {
             std::vector<std::string> v(100);
             v.push_back("d");
             v.push_back("e");
             return v;
         }()},
        {"a byte that is not UTF-8 far in makes the whole file code page 437",
         "\xC3\xA9" + std::string(80, 'a') + "\x82\n",
         {"\xE2\x94\x9C\xE2\x8C\x90" + std::string(80, 'a') + "\xC3\xA9"}},
        {"code page 437 pieces count bytes as characters",
         std::string(90, '\xB0') + "\n",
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

// The view's lines of a UTF-8 text without carriage returns, as a read of 89 characters at a time
// makes them.
std::vector<std::string> piecesOf(const std::string& text) {
    std::vector<std::string> pieces;
    size_t i = 0;
    while (i < text.size()) {
        std::string piece;
        // A line end counts as one of the 89. When the piece is full the loop stops before looking
        // at it, so after 89 characters the line end is left for the next round, which pushes an
        // empty piece.
        for (size_t chars = 0; i < text.size() && chars < CCHLINEPIECE; ++chars) {
            if (text[i] == '\n') {
                ++i;
                break;
            }
            // A character is its first byte and the continuation bytes after it, those of the form
            // 10xxxxxx: C3 A9 gives 2. It counts once and is taken whole.
            size_t n = 1;
            while (i + n < text.size() && ((unsigned char)text[i + n] & 0xC0) == 0x80) ++n;
            piece += text.substr(i, n);
            i += n;
        }
        // Empty pieces are kept. The outer loop ends with the text, so a final line end starts no
        // further piece.
        pieces.push_back(piece);
    }
    return pieces;
}

// Lines of every length that matters to the cut, far more of them than one mark of the index
// covers: every third line plain ASCII, the others of the four characters given.
std::string manyLines(const std::string (&chars)[4]) {
    // 88 to 90 lie around one full piece and 177 to 179 around two. A line of 178 gives two full
    // pieces and an empty one; 400 gives four full ones and one of 44.
    const size_t lengths[] = {0, 1, 40, 88, 89, 90, 177, 178, 179, 400};
    std::string text;
    for (int i = 0; i < 700; ++i) {
        for (size_t k = 0; k < lengths[i % 10]; ++k) text += i % 3 ? chars[(i / 10 + k / 7) % 4] : "a";
        text += "\n";
    }
    return text + std::string(95, 'z');  // and a last line without line end
}

TEST_F(Loader, FindsEveryLineInAnyOrder) {
    // Characters of one to four bytes; and in code page 437, characters that become two or three.
    const std::string text = manyLines({"a", "\xC3\xA9", "\xE2\x94\x80", "\xF0\x9F\x98\x80"});
    const std::string cp437 = manyLines({"a", "\x82", "\xB0", "\xC4"});
    const std::string cp437Shown = manyLines({"a", "\xC3\xA9", "\xE2\x96\x91", "\xE2\x94\x80"});
    std::string crlf;
    // Each line end gets a carriage return before it, which must leave no trace in the lines
    // shown.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const size_t half = text.find('a', text.size() / 2);  // inside a line, between characters
    struct Case {
        const char* what;
        std::string bytes;
        std::string shown;
    } cases[] = {
        {"as it is", text, text},
        {"with carriage returns", crlf, text},
        {"ended by a Ctrl-Z", text.substr(0, half) + "\x1A" + text.substr(half), text.substr(0, half)},
        {"in code page 437", cp437, cp437Shown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(writeFile(dir, "many.txt", c.bytes))) << reason;
        const std::vector<std::string> expected = piecesOf(c.shown);
        ASSERT_EQ(shownLines(), expected);
        // After the pass from first to last, the lines are asked for backwards and three apart, so
        // finding one cannot depend on the line before it having just been read.
        for (LONG i = TotalLines - 1; i >= 0; i -= 3) {
            LINE line = infobuffer.line(i);
            ASSERT_EQ(std::string(line.text, line.length), expected[(size_t)i]) << "line " << i;
        }
    }
}

// However the file is read, a byte at a time or in pieces that end anywhere (between a carriage
// return and its line feed, inside a character, on a Ctrl-Z, just before the limit), on a thread
// of its own or not, the text and its lines are those of the file read at once.
TEST_F(Loader, ReadsInPiecesAsAtOnce) {
    std::string utf8, boxes;
    for (int i = 0; i < 120; ++i) {
        utf8 += "line " + std::to_string(i) + (i % 3 ? " caf\xC3\xA9 \xE2\x94\x80\xF0\x9F\x98\x80" : "") + "\r\n";
        boxes += std::string((size_t)i % 7, '\xC4') + "\xB3 " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    }
    const std::string longLine = std::string(95, 'l') + "\xC3\xA9" + std::string(95, 'm') + "\r\n";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with CR LF", utf8},
        {"lines longer than a piece of the view", longLine + utf8 + longLine},
        {"a lone carriage return far in", utf8 + "x\ry\r\n" + utf8},
        {"code page 437 found far in", utf8 + "\x82t\x82\r\n" + utf8},
        // Each byte above 0x7F takes two bytes more, far more than the room made for them at first.
        {"code page 437 throughout", boxes + boxes + boxes},
        {"a Ctrl-Z far in", utf8 + "\x1A" + utf8},
        {"a Ctrl-Z far in code page 437", boxes + "\x1A" + boxes},
        {"no line end before the limit", std::string(900, 'n') + "\xC3\xA9\xC3\xA9\xC3\xA9" + utf8},
    };
    // No limit, and limits that cut the file here and there.
    const uint64_t limits[] = {CBMAXTEXT, 901, 902, 903, 1500, 1501, 1502};
    const size_t pieces[] = {1, 2, 3, 5, 64, 65, 333, CBREADPIECE};
    for (const Case& c : cases) {
        const std::string path = writeFile(dir, "pieces.txt", c.bytes);
        for (uint64_t limit : limits) {
            SCOPED_TRACE(std::string(c.what) + ", limit " + std::to_string(limit));
            cbMaxText = limit;
            cbReadPiece = CBREADPIECE;
            ASSERT_TRUE(load(path)) << reason;
            const std::vector<std::string> atOnce = shownLines();
            const std::string text(infobuffer.data(), infobuffer.size()), said = reason;
            ASSERT_GT(atOnce.size(), 5u);
            for (size_t piece : pieces) {
                SCOPED_TRACE(piece);
                cbReadPiece = piece;
                ASSERT_TRUE(load(path)) << reason;
                EXPECT_EQ(shownLines(), atOnce);
                EXPECT_EQ(std::string(infobuffer.data(), infobuffer.size()), text);
                EXPECT_EQ(reason, said);
            }
        }
    }
}

TEST_F(Loader, AppendsAfterAnyKindOfLine) {
    struct Case {
        const char* what;
        std::string first;
        // How many lines of the first file stay in view before the second is added.
        LONG keep;
        std::vector<std::string> lines;
    } cases[] = {
        {"a line with its line end", "one\ntwo\n", 1, {"one", "new", ""}},
        {"the first piece of a long line", s100 + "\n", 1, {std::string(89, 'a'), "new", ""}},
        {"a line of 89 characters, without its empty piece", s89 + "\n", 1, {s89, "new", ""}},
        {"a line of 89 characters and its empty piece", s89 + "\n", 2, {s89, "", "new", ""}},
        {"a last line without line end", "one\ntwo", 2, {"one", "two", "new", ""}},
        {"a last line of 89 characters without line end", s89, 1, {s89, "new", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(load(writeFile(dir, "first.txt", c.first)));
        // Lowering the count is all it takes to drop the lines after it; the next load continues
        // from there. In the third case the dropped empty piece held the line end, and "new" must
        // still start a line of its own.
        TotalLines = c.keep;
        // Two line ends, so the file adds "new" and an empty line.
        ASSERT_TRUE(load_file(writeFile(dir, "second.txt", "new\n\n").c_str(), &TotalLines, reason));
        EXPECT_EQ(shownLines(), c.lines);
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
    // The lines "two" and "three" are given up and replaced. The new file is in code page 437 and
    // joins a line that is kept from plain ASCII.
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

TEST_F(Loader, AUtf8FileCutAtTheLimitStaysUtf8) {
    // No line end before the limit: the cut falls inside the one long line.
    struct Case {
        const char* what;
        std::string character;
        size_t cutInto;  // bytes of the last character before the limit
        std::string firstLine;
    } cases[] = {
        {"two bytes, cut after one", "\xC3\xA9", 1, ""},
        {"three bytes, cut after one", "\xE2\x94\x80", 1, ""},
        {"three bytes, cut after two", "\xE2\x94\x80", 2, ""},
        {"four bytes, cut after three", "\xF0\x9F\x98\x80", 3, ""},
        {"not cut", "\xC3\xA9", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (int i = 0; i < 100; ++i) text += c.character;
        // Room for 50 whole characters and part of the next: for three bytes cut after two, 50 * 3
        // + 2 = 152. The partial character has to be dropped before the encoding is decided, or it
        // would make the whole text count as code page 437.
        cbMaxText = 50 * c.character.size() + c.cutInto;
        ASSERT_TRUE(load(writeFile(dir, "wide.txt", text + "\n")));
        EXPECT_NE(std::string(reason).find("only its beginning"), std::string::npos) << reason;
        std::string shown;
        for (int i = 0; i < 50; ++i) shown += c.character;
        // 50 characters are fewer than a piece of 89, so they stay on one line.
        EXPECT_EQ(shownLines(), std::vector<std::string>{shown});
    }
    // No room at all: nothing is shown, and nothing is read past the end of an empty buffer.
    cbMaxText = 0;
    ASSERT_TRUE(load(writeFile(dir, "any.txt", "x\n")));
    EXPECT_TRUE(shownLines().empty());
    // A file of code page 437 keeps every byte up to the limit.
    cbMaxText = 5;
    ASSERT_TRUE(load(writeFile(dir, "boxes.txt", std::string(10, '\xC4'))));
    // The limit counts bytes of the file: 5 bytes give 5 characters, though these take 15 bytes as
    // UTF-8.
    EXPECT_EQ(shownLines(), std::vector<std::string>{"\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"});
}

TEST_F(Loader, ReadsFilesThatTellNoSize) {
    // The system's files of this kind say they are empty, yet have text.
    std::ifstream in("/proc/cpuinfo");
    std::string first;
    ASSERT_TRUE(std::getline(in, first));
    struct stat st;
    ASSERT_EQ(stat("/proc/cpuinfo", &st), 0);
    // Makes sure the file really reports no size; the loader has to read to the end instead of
    // trusting that number.
    ASSERT_EQ(st.st_size, 0);
    ASSERT_TRUE(load("/proc/cpuinfo")) << reason;
    EXPECT_STREQ(reason, "");
    ASSERT_GT(TotalLines, 1);
    // A first line longer than a piece is cut like any other.
    EXPECT_EQ(shownLines()[0], first.substr(0, CCHLINEPIECE));
    // Larger than the limit: cut, and said so.
    cbMaxText = 20;
    ASSERT_TRUE(load("/proc/cpuinfo")) << reason;
    EXPECT_NE(std::string(reason).find("only its beginning"), std::string::npos) << reason;
    // A first line of more than 20 characters is cut there. A shorter one is shown whole, and the
    // beginning of the second is dropped as an unfinished line.
    EXPECT_EQ(shownLines(), std::vector<std::string>{first.substr(0, 20)});
}

// Loads path in a child whose address space may grow by at most extra bytes more: 1 when the file
// was shown, 0 when it was refused and the view was kept, 2 when something else happened.
int loadUnderMemoryLimit(const std::string& kept, const std::string& path, size_t extra, std::string* reason) {
    // The pipe brings back the reason text and the exit status the result.
    int fds[2];
    if (pipe(fds) != 0) return 2;
    // The limit is lowered for good, hard limit included, so it is set in a child that ends
    // afterwards.
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        char why[CCHMAXREASON];
        TotalLines = 0;
        // Loaded before the limit is set, so that there is a view for a refused load to keep.
        load_file(kept.c_str(), &TotalLines, why);
        long pages = 0;
        // The first number in statm is the size of the address space in pages, the same quantity
        // that RLIMIT_AS limits.
        std::ifstream("/proc/self/statm") >> pages;
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = (rlim_t)pages * (rlim_t)sysconf(_SC_PAGESIZE) + extra;
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
        // A count apart from TotalLines, so that the check below can tell whether the loader
        // touched either of them.
        LONG lines = 0;  // as the commands load
        BOOL shown = load_file(path.c_str(), &lines, why);
        const bool viewKept = TotalLines == 1 && lines == 0 && infobuffer.lines() == 1 &&
                              std::string(infobuffer.line(0).text, infobuffer.line(0).length) == "kept";
        ssize_t n = write(fds[1], why, std::strlen(why));
        (void)n;
        // _exit ends the child at once, without running the exit handlers or flushing the buffers
        // it inherited from the test program.
        _exit(shown ? 1 : viewKept ? 0 : 2);
    }
    // Without this the parent would itself hold the pipe open for writing, and the read would
    // never end when the child has no reason to send.
    close(fds[1]);
    char buffer[CCHMAXREASON] = {};
    ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    *reason = n > 0 ? std::string(buffer, (size_t)n) : "";
    // A child ended by a signal also counts as something else.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

TEST_F(Loader, AFileOfEmptyLinesTakesLittleMoreMemoryThanItsSize) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves far more address space than any limit leaves, and "
                    "ends the program when an allocation fails instead of letting it fail";
#endif
    // 32 MiB of line ends is the hardest case for the cost per line, as every byte is a line. Even
    // a table of 8 bytes a line would take 256 MiB.
    const size_t size = 32u << 20;
    const std::string path = writeFile(dir, "empty-lines.txt", std::string(size, '\n'));
    const std::string kept = writeFile(dir, "kept.txt", "kept\n");
    struct Case {
        // The first case allows 56 MiB: 32 for the text, 8 for its lines and 16 to spare. The
        // second allows 16, less than the text alone, so an allocation must fail and be reported.
        size_t extra;
        int result;
        const char* reasonHas;
    } cases[] = {
        {size + size * 3 / 4, 1, ""},  // the text, a quarter more for its lines, and some room
        {size / 2, 0, "Cannot allocate memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        std::string why;
        EXPECT_EQ(loadUnderMemoryLimit(kept, path, c.extra, &why), c.result) << why;
        // An empty text is found in any string, so the first case asks nothing of the reason.
        EXPECT_NE(why.find(c.reasonHas), std::string::npos) << why;
        if (c.result == 0) {
            EXPECT_NE(why.find("empty-lines.txt"), std::string::npos) << why;
        }
    }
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
        {dir + "/missing.txt", "No such file"}, {dir, "Is a directory"},
        {dir + "/fifo", "not a regular file"},  // and no hang waiting for a writer
        {"/dev/zero", "not a regular file"},    {"", "No such file"},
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
