// textspan.cpp - character offsets and the boundaries of words and lines.
#include "a11y/atspi/textspan.h"

#include <algorithm>

namespace pm {

namespace {

void appendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Bytes that do not make a character count as one character each (U+FFFD), as they are shown.
std::vector<uint32_t> decode(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = (unsigned char)s[i];
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        uint32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
        bool good = n > 0 && i + n <= s.size();
        for (int k = 1; good && k < n; ++k) {
            const unsigned char t = (unsigned char)s[i + k];
            good = (t >> 6) == 2;
            c = (c << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and what lies beyond Unicode are no characters either.
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        good = good && c >= least[n] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
        out.push_back(good ? c : 0xFFFD);
        i += good ? n : 1;
    }
    return out;
}

}  // namespace

CharText::CharText(const std::string& utf8) : chars_(decode(utf8)) {}

std::string validUtf8(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return CharText(s).slice(0, -1);
    return s;
}

std::string CharText::slice(int start, int end) const {
    if (end < 0 || end > length()) end = length();
    start = std::max(0, start);
    std::string out;
    for (int i = start; i < end; ++i) appendUtf8(out, chars_[i]);
    return out;
}

bool CharText::isWordChar(int i) const {
    const uint32_t c = chars_[i];
    if (c >= 0x80) return c != 0xA0;  // letters of every script; a no-break space separates
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '\'';
}

// Whether a run of the kind begins at i (0 < i < length()).
bool CharText::startsBoundary(int i, TextBoundary boundary) const {
    switch (boundary) {
    case TextBoundary::Char: return true;
    case TextBoundary::WordStart: return isWordChar(i) && !isWordChar(i - 1);
    case TextBoundary::WordEnd: return !isWordChar(i) && isWordChar(i - 1);
    case TextBoundary::SentenceStart:
    case TextBoundary::LineStart: return chars_[i - 1] == '\n';
    case TextBoundary::SentenceEnd:
    case TextBoundary::LineEnd: return chars_[i] == '\n';
    }
    return false;
}

TextSpan CharText::around(int offset, TextBoundary boundary) const {
    const int n = length();
    if (offset < 0 || offset > n || n == 0) return {};
    if (offset == n) {
        if (boundary == TextBoundary::Char) return {"", n, n};
        // After a final "\n" the caret is on a line of its own, an empty one.
        const bool lineStarts = boundary == TextBoundary::LineStart || boundary == TextBoundary::SentenceStart;
        if (lineStarts && chars_[n - 1] == '\n') return {"", n, n};
        offset = n - 1;  // the end of the text belongs to its last run
    }
    int start = offset, end = offset + 1;
    while (start > 0 && !startsBoundary(start, boundary)) --start;
    while (end < n && !startsBoundary(end, boundary)) ++end;
    return span(start, end);
}

TextSpan CharText::before(int offset, TextBoundary boundary) const {
    const TextSpan here = around(offset, boundary);
    if (here.start <= 0) return {"", 0, 0};
    return around(here.start - 1, boundary);
}

TextSpan CharText::after(int offset, TextBoundary boundary) const {
    const TextSpan here = around(offset, boundary);
    if (here.end >= length()) return {"", length(), length()};
    return around(here.end, boundary);
}

TextSpan CharText::stringAt(int offset, TextGranularity granularity) const {
    const int n = length();
    if (offset < 0 || offset > n) return {};
    switch (granularity) {
    case TextGranularity::Char: return offset < n ? span(offset, offset + 1) : TextSpan{"", n, n};
    // As the boundaries that start runs: a word with what follows it up to the next word, a line
    // with its "\n", so that each string ends where the next begins.
    case TextGranularity::Word: return around(offset, TextBoundary::WordStart);
    case TextGranularity::Sentence:
    case TextGranularity::Line:
    case TextGranularity::Paragraph: return around(offset, TextBoundary::LineStart);
    }
    return {};
}

}  // namespace pm
