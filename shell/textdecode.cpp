// textdecode.cpp - from a file's bytes to the view's text.
#include "shell/textdecode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "model/codepage.h"
#include "shell/textscan.h"

namespace {

// A character above 0x7F as UTF-8: two or three bytes.
struct ENCODED {
    char bytes[3];
    unsigned char length;
};

const ENCODED* cp437AsUtf8() {
    static const struct Table {
        ENCODED high[128];
        Table() {
            for (int i = 0; i < 128; ++i) {
                const uint32_t cp = cp437High[i];
                ENCODED& e = high[i];
                if (cp < 0x800) {
                    e = {{(char)(0xC0 | (cp >> 6)), (char)(0x80 | (cp & 0x3F)), 0}, 2};
                } else {
                    e = {{(char)(0xE0 | (cp >> 12)), (char)(0x80 | ((cp >> 6) & 0x3F)), (char)(0x80 | (cp & 0x3F))}, 3};
                }
            }
        }
    } table;
    return table.high;
}

// The length of the well-formed UTF-8 sequence at p, or 0 when it is not one. *cutShort: the bytes
// up to end begin a well-formed sequence that end cuts short.
size_t sequenceLength(const unsigned char* p, const unsigned char* end, bool* cutShort) {
    *cutShort = false;
    unsigned char b = p[0];
    size_t n;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    const size_t have = std::min(n, (size_t)(end - p));
    if (have >= 2 && (p[1] < lo || p[1] > hi)) return 0;
    for (size_t i = 2; i < have; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    if (have < n) {
        *cutShort = true;
        return 0;
    }
    return n;
}

bool plain(unsigned char c) { return c < 0x80 && c != '\n' && c != '\r' && c != 0x1A; }

void dropCarriageReturns(TextBytes& bytes, size_t end) {
    char* w = bytes.data();
    const char* r = bytes.data();
    const char* stop = bytes.data() + end;
    while (r < stop) {
        const char* cr = static_cast<const char*>(std::memchr(r, '\r', (size_t)(stop - r)));
        const char* upTo = cr ? cr : stop;
        if (w != r) std::memmove(w, r, (size_t)(upTo - r));
        w += upTo - r;
        r = cr ? cr + 1 : stop;
    }
    bytes.resize((size_t)(w - bytes.data()));
}

// Converts and finds the lines in the same pass.
bool convertCp437(TextBytes& bytes, size_t end, LineIndexer* lines) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t high = 0;
    for (size_t i = 0; i < end; ++i) high += p[i] >> 7;
    TextBytes text;
    // Three bytes for each: every character is written whole, also when it takes two.
    if (!text.reserve(end + 2 * high)) return false;
    const ENCODED* table = cp437AsUtf8();
    char* const base = text.data();
    char* w = base;
    *lines = LineIndexer(base);
    lines->asciiFrom(0);
    for (size_t i = 0; i < end; ++i) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            *w = (char)c;
            if (c == '\n') lines->lineEnd((size_t)(w - base));
            w += c != '\r';
        } else {
            lines->wideAt((size_t)(w - base));
            std::memcpy(w, table[c - 0x80].bytes, 3);
            w += table[c - 0x80].length;
        }
    }
    lines->finish((size_t)(w - base));
    text.resize((size_t)(w - base));
    bytes = std::move(text);
    return true;
}

}  // namespace

TEXTSURVEY SurveyText(const char* bytes, size_t size, bool cut, LineIndexer& lines) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    TEXTSURVEY survey{size, false, false, true};
    bool indexing = true;
    // Looks at a byte that is not plain; false when the survey is over. *resume: the first byte
    // after a UTF-8 sequence.
    auto closer = [&](size_t at, size_t* resume) {
        switch (p[at]) {
        case '\n':
            if (indexing) lines.lineEnd(at);
            return true;
        case 0x1A:
            survey.end = at;
            survey.endMark = true;
            return false;
        case '\r':
            // Before a line feed it ends the line as the line feed does, and stays in the text;
            // anywhere else it is taken out, which a copy of the whole text does.
            if (at + 1 < size && p[at + 1] == '\n') return true;
            survey.carriageReturns = true;
            indexing = false;
            return true;
        default: break;
        }
        bool cutShort;
        if (size_t n = sequenceLength(p + at, p + size, &cutShort)) {
            lines.wideAt(at);
            *resume = at + n;
            return true;
        }
        if (cutShort && cut) {
            survey.end = at;
            return false;
        }
        // Code page 437: only where it ends is left to find.
        survey.utf8 = false;
        if (const void* eof = std::memchr(p + at, 0x1A, size - at)) {
            survey.end = (size_t)(static_cast<const unsigned char*>(eof) - p);
            survey.endMark = true;
        }
        return false;
    };

    lines.asciiFrom(0);
    size_t i = 0;
    while (i + SCANBLOCK <= size) {
        SCANMASKS m = ScanBlock(p + i);
        // The carriage returns of CR LF line ends need no closer look: the line ends there.
        uint64_t pairs = m.carriageReturns & (m.lineFeeds >> 1);
        if ((m.carriageReturns >> 63) && i + SCANBLOCK < size && p[i + SCANBLOCK] == '\n') pairs |= uint64_t{1} << 63;
        m.others &= ~pairs;
        if (!m.others) {
            if (indexing)
                for (uint64_t b = m.lineFeeds; b; b &= b - 1) lines.lineEnd(i + LowestBit(b));
            i += SCANBLOCK;
            continue;
        }
        size_t resume = i;
        for (uint64_t b = m.lineFeeds | m.others; b; b &= b - 1) {
            const size_t at = i + LowestBit(b);
            if (at >= resume && !closer(at, &resume)) return survey;
        }
        i = std::max(i + SCANBLOCK, resume);
    }
    for (size_t resume = i; i < size; ++i)
        if (i >= resume && !plain(p[i]) && !closer(i, &resume)) return survey;
    return survey;
}

bool DecodeText(TextBytes& bytes, const TEXTSURVEY& survey, LineIndexer* lines) {
    if (!survey.utf8) {
        if (!convertCp437(bytes, survey.end, lines)) return false;
    } else if (survey.carriageReturns) {
        dropCarriageReturns(bytes, survey.end);
        *lines = LineIndexer(bytes.data());
        IndexLines(*lines, bytes.data(), bytes.size());
    } else {
        lines->finish(survey.end);
        bytes.resize(survey.end);
    }
    // What a Ctrl-Z cut off, or what the characters did not take.
    if (bytes.capacity() - bytes.size() > bytes.capacity() / 16) bytes.shrink();
    return true;
}

void IndexLines(LineIndexer& lines, const char* text, size_t size) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    for (; i + SCANBLOCK <= size; i += SCANBLOCK)
        for (uint64_t b = LineFeedsOfBlock(p + i); b; b &= b - 1) lines.lineEnd(i + LowestBit(b));
    for (; i < size; ++i)
        if (p[i] == '\n') lines.lineEnd(i);
    lines.finish(size);
}
