// Character offsets over UTF-8 text and the runs that a screen reader asks for around an offset.
#include <gtest/gtest.h>

#include <ostream>

#include "a11y/atspi/textspan.h"

namespace pm {
void PrintTo(const TextSpan& s, std::ostream* os) {
    *os << "\"" << s.text << "\" [" << s.start << ", " << s.end << ")";
}
}  // namespace pm

namespace {

using pm::CharText;
using pm::TextBoundary;
using pm::TextGranularity;
using pm::TextSpan;

// G r ü ß e _ 中 文 , _ o k: twelve characters in sixteen bytes.
const char* const kMixed = "Grüße 中文, ok";
// Lines "one", "two", an empty one and "end".
const char* const kLines = "one\ntwo\n\nend";

TEST(CharText, CountsCharactersNotBytes) {
    struct Case {
        const char* text;
        int length;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {kMixed, 12},
        {"\xF0\x9F\x98\x80!", 2},  // a character outside the basic plane
        {"a\377b", 3},             // a byte that starts nothing
        {"\xE4\xB8", 2},           // a sequence cut short: each byte on its own
        {"\344A", 2},              // a lead byte without its continuation
        {"\x80\x80", 2},           // stray continuation bytes
        {"\xC0\xAF", 2},           // an overlong "/"
        {"\xED\xA0\x80", 3},       // a surrogate
        {"\xF4\x90\x80\x80", 4},   // beyond U+10FFFF
        {"\xF4\x8F\xBF\xBF", 1},   // U+10FFFF itself
    };
    for (const Case& c : cases) EXPECT_EQ(CharText(c.text).length(), c.length) << c.text;
}

TEST(CharText, CharactersAndSlicesByOffset) {
    const CharText t(kMixed);
    EXPECT_EQ(t.at(0), U'G');
    EXPECT_EQ(t.at(3), U'ß');
    EXPECT_EQ(t.at(6), U'中');
    EXPECT_EQ(t.at(-1), 0u);
    EXPECT_EQ(t.at(12), 0u);
    EXPECT_EQ(t.slice(1, 4), "rüß");
    EXPECT_EQ(t.slice(6, 8), "中文");
    EXPECT_EQ(t.slice(10, -1), "ok");
    EXPECT_EQ(t.slice(-3, 2), "Gr");
    EXPECT_EQ(t.slice(9, 99), " ok");
    EXPECT_EQ(t.slice(0, -1), kMixed);

    // Bad bytes read as the replacement character, as they are shown.
    const CharText bad("a\377b");
    EXPECT_EQ(bad.at(1), 0xFFFDu);
    EXPECT_EQ(bad.at(2), U'b');
    EXPECT_EQ(bad.slice(0, -1), "a\357\277\275b");
}

TEST(CharText, ValidUtf8ReplacesWhatIsNoCharacter) {
    EXPECT_EQ(pm::validUtf8("plain"), "plain");
    EXPECT_EQ(pm::validUtf8(kMixed), kMixed);
    EXPECT_EQ(pm::validUtf8("a\377b"), "a\357\277\275b");
    EXPECT_EQ(pm::validUtf8("\xC0\xAF!"), "\xEF\xBF\xBD\xEF\xBF\xBD!");
    EXPECT_EQ(pm::validUtf8("\xE4\xB8"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

struct AroundCase {
    const char* text;
    TextBoundary boundary;
    int offset;
    TextSpan expected;
};

TEST(CharText, RunAtOffset) {
    const AroundCase cases[] = {
        {kMixed, TextBoundary::Char, 0, {"G", 0, 1}},
        {kMixed, TextBoundary::Char, 2, {"ü", 2, 3}},
        {kMixed, TextBoundary::Char, 7, {"文", 7, 8}},
        {kMixed, TextBoundary::Char, 12, {"", 12, 12}},
        // A word with the blanks and marks after it, up to the next word.
        {kMixed, TextBoundary::WordStart, 0, {"Grüße ", 0, 6}},
        {kMixed, TextBoundary::WordStart, 3, {"Grüße ", 0, 6}},
        {kMixed, TextBoundary::WordStart, 5, {"Grüße ", 0, 6}},
        {kMixed, TextBoundary::WordStart, 6, {"中文, ", 6, 10}},
        {kMixed, TextBoundary::WordStart, 8, {"中文, ", 6, 10}},
        {kMixed, TextBoundary::WordStart, 11, {"ok", 10, 12}},
        {kMixed, TextBoundary::WordStart, 12, {"ok", 10, 12}},
        {"  hi there", TextBoundary::WordStart, 1, {"  ", 0, 2}},
        {"don't_stop now", TextBoundary::WordStart, 3, {"don't_stop ", 0, 11}},
        {"a\u00A0b", TextBoundary::WordStart, 0, {"a\u00A0", 0, 2}},
        // From the end of a word to the end of the next, blanks before it.
        {kMixed, TextBoundary::WordEnd, 0, {"Grüße", 0, 5}},
        {kMixed, TextBoundary::WordEnd, 4, {"Grüße", 0, 5}},
        {kMixed, TextBoundary::WordEnd, 5, {" 中文", 5, 8}},
        {kMixed, TextBoundary::WordEnd, 9, {", ok", 8, 12}},
        {kMixed, TextBoundary::WordEnd, 12, {", ok", 8, 12}},
        {"ab  ", TextBoundary::WordEnd, 4, {"  ", 2, 4}},
        // From the start of a line to the start of the next: with its "\n".
        {kLines, TextBoundary::LineStart, 0, {"one\n", 0, 4}},
        {kLines, TextBoundary::LineStart, 3, {"one\n", 0, 4}},
        {kLines, TextBoundary::LineStart, 5, {"two\n", 4, 8}},
        {kLines, TextBoundary::LineStart, 8, {"\n", 8, 9}},
        {kLines, TextBoundary::LineStart, 10, {"end", 9, 12}},
        {kLines, TextBoundary::LineStart, 12, {"end", 9, 12}},
        {"no break", TextBoundary::LineStart, 4, {"no break", 0, 8}},
        // After a final "\n" the caret is on an empty last line.
        {"ab\n", TextBoundary::LineStart, 3, {"", 3, 3}},
        {"ab\n", TextBoundary::LineStart, 2, {"ab\n", 0, 3}},
        // From the "\n" before a line to its end.
        {kLines, TextBoundary::LineEnd, 0, {"one", 0, 3}},
        {kLines, TextBoundary::LineEnd, 2, {"one", 0, 3}},
        {kLines, TextBoundary::LineEnd, 3, {"\ntwo", 3, 7}},
        {kLines, TextBoundary::LineEnd, 7, {"\n", 7, 8}},
        {kLines, TextBoundary::LineEnd, 10, {"\nend", 8, 12}},
        {kLines, TextBoundary::LineEnd, 12, {"\nend", 8, 12}},
        {"ab\n", TextBoundary::LineEnd, 3, {"\n", 2, 3}},
        // Sentences are taken as lines.
        {kLines, TextBoundary::SentenceStart, 5, {"two\n", 4, 8}},
        {kLines, TextBoundary::SentenceEnd, 5, {"\ntwo", 3, 7}},
        // Outside the text, and no text.
        {kMixed, TextBoundary::WordStart, -1, {"", 0, 0}},
        {kMixed, TextBoundary::WordStart, 13, {"", 0, 0}},
        {"", TextBoundary::LineStart, 0, {"", 0, 0}},
        {"", TextBoundary::Char, 0, {"", 0, 0}},
    };
    for (const AroundCase& c : cases)
        EXPECT_EQ(CharText(c.text).around(c.offset, c.boundary), c.expected)
            << "\"" << c.text << "\" boundary " << int(c.boundary) << " at " << c.offset;
}

TEST(CharText, RunsBeforeAndAfterOffset) {
    struct Case {
        const char* text;
        TextBoundary boundary;
        int offset;
        TextSpan before, after;
    } cases[] = {
        {kMixed, TextBoundary::Char, 0, {"", 0, 0}, {"r", 1, 2}},
        {kMixed, TextBoundary::Char, 6, {" ", 5, 6}, {"文", 7, 8}},
        {kMixed, TextBoundary::Char, 11, {"o", 10, 11}, {"", 12, 12}},
        {kMixed, TextBoundary::Char, 12, {"k", 11, 12}, {"", 12, 12}},
        {kMixed, TextBoundary::WordStart, 3, {"", 0, 0}, {"中文, ", 6, 10}},
        {kMixed, TextBoundary::WordStart, 7, {"Grüße ", 0, 6}, {"ok", 10, 12}},
        {kMixed, TextBoundary::WordStart, 12, {"中文, ", 6, 10}, {"", 12, 12}},
        {kMixed, TextBoundary::WordEnd, 5, {"Grüße", 0, 5}, {", ok", 8, 12}},
        {kLines, TextBoundary::LineStart, 1, {"", 0, 0}, {"two\n", 4, 8}},
        {kLines, TextBoundary::LineStart, 5, {"one\n", 0, 4}, {"\n", 8, 9}},
        {kLines, TextBoundary::LineStart, 10, {"\n", 8, 9}, {"", 12, 12}},
        {"ab\n", TextBoundary::LineStart, 3, {"ab\n", 0, 3}, {"", 3, 3}},
        {kLines, TextBoundary::LineEnd, 1, {"", 0, 0}, {"\ntwo", 3, 7}},
        {kLines, TextBoundary::LineEnd, 10, {"\n", 7, 8}, {"", 12, 12}},
    };
    for (const Case& c : cases) {
        const CharText t(c.text);
        EXPECT_EQ(t.before(c.offset, c.boundary), c.before)
            << "\"" << c.text << "\" boundary " << int(c.boundary) << " before " << c.offset;
        EXPECT_EQ(t.after(c.offset, c.boundary), c.after)
            << "\"" << c.text << "\" boundary " << int(c.boundary) << " after " << c.offset;
    }
}

// A screen reader walks a text run by run, forwards with the run after and backwards with the
// run before: every character is read once, in order, and the walk ends.
TEST(CharText, RunsTileTheText) {
    const char* const texts[] = {kMixed, kLines, "  lead and trail  ", "\n\nx\n", "ab\n", "a\377b c"};
    const TextBoundary boundaries[] = {TextBoundary::Char,          TextBoundary::WordStart,   TextBoundary::WordEnd,
                                       TextBoundary::SentenceStart, TextBoundary::SentenceEnd, TextBoundary::LineStart,
                                       TextBoundary::LineEnd};
    for (const char* text : texts) {
        const CharText t(text);
        const std::string whole = t.slice(0, -1);
        for (TextBoundary b : boundaries) {
            SCOPED_TRACE(testing::Message() << "\"" << text << "\" boundary " << int(b));
            std::vector<TextSpan> forward;
            for (TextSpan s = t.around(0, b); s.end > s.start; s = t.after(s.start, b)) {
                ASSERT_LE((int)forward.size(), t.length());
                if (!forward.empty()) {
                    EXPECT_EQ(s.start, forward.back().end);
                }
                forward.push_back(s);
            }
            std::string read;
            for (const TextSpan& s : forward) read += s.text;
            EXPECT_EQ(read, whole);
            ASSERT_FALSE(forward.empty());
            EXPECT_EQ(forward.front().start, 0);
            EXPECT_EQ(forward.back().end, t.length());

            std::vector<TextSpan> backward;
            for (TextSpan s = t.before(t.length(), b); s.end > s.start; s = t.before(s.start, b)) {
                ASSERT_LE((int)backward.size(), t.length());
                backward.insert(backward.begin(), s);
            }
            // From the end, the last run is the one before the end's own (an empty one for Char
            // and after a final "\n"), so the walk backwards may miss only the last run.
            const TextSpan atEnd = t.around(t.length(), b);
            if (atEnd.end > atEnd.start) backward.push_back(atEnd);
            EXPECT_EQ(backward, forward);
        }
    }
}

TEST(CharText, StringAtOffset) {
    struct Case {
        const char* text;
        TextGranularity granularity;
        int offset;
        TextSpan expected;
    } cases[] = {
        {kMixed, TextGranularity::Char, 3, {"ß", 3, 4}},
        {kMixed, TextGranularity::Char, 12, {"", 12, 12}},
        // From the word start at or before the offset to the next word start: on blanks, the
        // word before them.
        {"Hello  world.", TextGranularity::Word, 0, {"Hello  ", 0, 7}},
        {"Hello  world.", TextGranularity::Word, 2, {"Hello  ", 0, 7}},
        {"Hello  world.", TextGranularity::Word, 5, {"Hello  ", 0, 7}},
        {"Hello  world.", TextGranularity::Word, 6, {"Hello  ", 0, 7}},
        {"Hello  world.", TextGranularity::Word, 7, {"world.", 7, 13}},
        {"Hello  world.", TextGranularity::Word, 12, {"world.", 7, 13}},
        {"Hello  world.", TextGranularity::Word, 13, {"world.", 7, 13}},
        {kMixed, TextGranularity::Word, 7, {"中文, ", 6, 10}},
        {"  hi", TextGranularity::Word, 0, {"  ", 0, 2}},
        // From the line start at or before the offset to the next line start.
        {"ab\ncd", TextGranularity::Line, 0, {"ab\n", 0, 3}},
        {"ab\ncd", TextGranularity::Line, 2, {"ab\n", 0, 3}},
        {"ab\ncd", TextGranularity::Line, 3, {"cd", 3, 5}},
        {"ab\ncd", TextGranularity::Line, 5, {"cd", 3, 5}},
        {"ab\n", TextGranularity::Line, 3, {"", 3, 3}},
        {kLines, TextGranularity::Line, 8, {"\n", 8, 9}},
        {kLines, TextGranularity::Sentence, 5, {"two\n", 4, 8}},
        {kLines, TextGranularity::Paragraph, 5, {"two\n", 4, 8}},
        {kMixed, TextGranularity::Word, -1, {"", 0, 0}},
        {kMixed, TextGranularity::Line, 13, {"", 0, 0}},
        {"", TextGranularity::Word, 0, {"", 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharText(c.text).stringAt(c.offset, c.granularity), c.expected)
            << "\"" << c.text << "\" granularity " << int(c.granularity) << " at " << c.offset;
}

// Word by word and line by line from the end of the last string: a reader that moves on this
// way reads each word and line once.
TEST(CharText, StringsFollowOneAnother) {
    for (const auto& [text, granularity] :
         {std::pair{"Hello  world. Bye", TextGranularity::Word}, std::pair{"one\ntwo\n\nend", TextGranularity::Line}}) {
        const CharText t(text);
        std::string read;
        int offset = 0, steps = 0;
        while (offset < t.length() && steps++ <= t.length()) {
            const TextSpan s = t.stringAt(offset, granularity);
            ASSERT_EQ(s.start, offset) << text;
            ASSERT_GT(s.end, offset) << text;
            read += s.text;
            offset = s.end;
        }
        EXPECT_EQ(read, text);
    }
}

}  // namespace
