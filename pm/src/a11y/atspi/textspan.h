// textspan.h - a node's text as a screen reader reads it: offsets in characters, and the runs of
// characters, words and lines around an offset.
#ifndef PM_A11Y_ATSPI_TEXTSPAN_H
#define PM_A11Y_ATSPI_TEXTSPAN_H

#include <cstdint>
#include <string>
#include <vector>

namespace pm {

struct TextSpan {
    std::string text;
    int start = 0, end = 0;  // characters, end not included
    bool operator==(const TextSpan& o) const { return text == o.text && start == o.start && end == o.end; }
};

// AT-SPI2's text boundaries (GetTextAtOffset) and granularities (GetStringAtOffset).
enum class TextBoundary {
    Char = 0,
    WordStart = 1,
    WordEnd = 2,
    SentenceStart = 3,
    SentenceEnd = 4,
    LineStart = 5,
    LineEnd = 6
};
enum class TextGranularity { Char = 0, Word = 1, Sentence = 2, Line = 3, Paragraph = 4 };

// D-Bus carries only well-formed UTF-8: what is not is read as U+FFFD, as it is shown.
std::string validUtf8(const std::string& s);

class CharText {
public:
    explicit CharText(const std::string& utf8);

    int length() const { return (int)chars_.size(); }
    uint32_t at(int offset) const { return offset >= 0 && offset < length() ? chars_[offset] : 0; }
    // From start to end (-1: to the end), cut to the text.
    std::string slice(int start, int end) const;

    // The run of the boundary's kind that holds offset, the one before it and the one after it.
    // Sentences are taken as lines. Outside the text: an empty span.
    TextSpan around(int offset, TextBoundary boundary) const;
    TextSpan before(int offset, TextBoundary boundary) const;
    TextSpan after(int offset, TextBoundary boundary) const;
    // The word (with what follows it up to the next word) or the line (with its "\n") at offset.
    TextSpan stringAt(int offset, TextGranularity granularity) const;

private:
    bool isWordChar(int i) const;
    bool startsBoundary(int i, TextBoundary boundary) const;
    TextSpan span(int start, int end) const { return {slice(start, end), start, end}; }

    std::vector<uint32_t> chars_;
};

}  // namespace pm

#endif
