// The view's loader on arbitrary file content, with a read limit and an append position taken
// from the input too. What it shows is compared with what the content must give: text cut at a
// Ctrl-Z and without carriage returns, read as UTF-8 when it is valid UTF-8 and byte by byte as
// code page 437 otherwise, in pieces of at most CCHLINEPIECE characters; a file cut at the limit
// shows its whole lines, or when it has no line end before the limit, its whole characters.
//
// Without a read limit, the content also grows: its first bytes (as many as the parameter says,
// of every 256) are read, the rest appended and read as a followed file reads it; the view must
// then show the whole content, as the first bytes decided how to read it, the lines found again
// wherever they are asked for.
//
// Input: a mode byte, a parameter byte, then the content. Mode bits 0-1, when set, make the read
// limit the parameter plus one (no limit of the program is zero); bit 2 loads twice, the second
// time appending after the first mode >> 3 lines; bit 3 reads the file in pieces of 1 to 16 bytes
// (mode >> 4, plus one), on a thread of its own when there are four pieces or more.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "fuzz/tempfolder.h"
#include "shell/textdecode.h"
#include "shell/textload.h"

namespace {

std::string folder, path;

void removeFolder() {
    unlink(path.c_str());
    rmdir(folder.c_str());
}

[[noreturn]] void fail(const char* what, size_t line = 0) {
    std::fprintf(stderr, "loader: %s (line %zu)\n", what, line);
    std::abort();
}

// A strict UTF-8 check of its own, so that the loader's is not its own judge.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = s[i];
        size_t n = b < 0x80                 ? 1
                   : b >= 0xC2 && b <= 0xDF ? 2
                   : b >= 0xE0 && b <= 0xEF ? 3
                   : b >= 0xF0 && b <= 0xF4 ? 4
                                            : 0;
        if (n == 0 || i + n > s.size()) return false;
        uint32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            const unsigned char c = s[i + k];
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n;
    }
    return true;
}

// Whether s is the beginning, cut short, of a well-formed sequence of more bytes.
bool startsSequence(const std::string& s) {
    const unsigned char b = s[0];
    const size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (n == 0 || s.size() >= n) return false;
    for (size_t k = 1; k < s.size(); ++k) {
        const unsigned char c = s[k];
        unsigned char lo = 0x80, hi = 0xBF;
        if (k == 1 && b == 0xE0) lo = 0xA0;
        if (k == 1 && b == 0xED) hi = 0x9F;
        if (k == 1 && b == 0xF0) lo = 0x90;
        if (k == 1 && b == 0xF4) hi = 0x8F;
        if (c < lo || c > hi) return false;
    }
    return true;
}

std::vector<uint32_t> codePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = s[i];
        size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) cp = cp << 6 | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// A UTF-8 text that ends inside a character ends before that character: true when it did so.
bool endBeforeCharacterCutShort(std::string* text) {
    for (size_t back = 1; back <= 3 && back <= text->size(); ++back) {
        const size_t lead = text->size() - back;
        if (startsSequence(text->substr(lead)) && validUtf8(text->substr(0, lead))) {
            text->resize(lead);
            return true;
        }
    }
    return false;
}

std::string withoutCarriageReturns(const std::string& s) {
    std::string kept;
    for (char c : s)
        if (c != '\r') kept += c;
    return kept;
}

struct Expected {
    std::string text;  // the content as the loader must take it
    bool utf8;
    bool cut;  // only the beginning is shown
};

Expected expect(const std::string& content, uint64_t limit) {
    Expected e{content, false, false};
    if (e.text.size() > limit) {
        e.text.resize(limit);
        e.cut = true;
        const size_t nl = e.text.rfind('\n');
        if (nl != std::string::npos) e.text.resize(nl + 1);
    }
    const size_t eof = e.text.find('\x1A');
    if (eof != std::string::npos) {
        e.text.resize(eof);
        e.cut = false;
    }
    // The file's bytes decide, carriage returns and all: a return inside a sequence breaks it.
    e.utf8 = validUtf8(e.text);
    // A UTF-8 text that the limit cut inside a character ends before that character.
    if (e.cut && !e.utf8) e.utf8 = endBeforeCharacterCutShort(&e.text);
    e.text = withoutCarriageReturns(e.text);
    return e;
}

std::vector<std::string> shownLines() {
    std::vector<std::string> lines;
    if (TotalLines < 0 || TotalLines != infobuffer.lines()) fail("the line count and the buffer disagree");
    for (LONG i = 0; i < TotalLines; ++i) {
        const LINE line = infobuffer.line(i);
        lines.emplace_back(line.text, line.length);
    }
    return lines;
}

// The pieces shown for e, from line `from` on.
void check(const Expected& e, const std::vector<std::string>& lines, size_t from) {
    size_t pieces = 0;
    for (size_t at = 0; at < e.text.size();) {
        size_t nl = e.text.find('\n', at);
        const bool ended = nl != std::string::npos;
        if (!ended) nl = e.text.size();
        const std::string line = e.text.substr(at, nl - at);
        const size_t chars = e.utf8 ? codePoints(line).size() : line.size();
        // The line end counts as a character of the last piece.
        pieces += ended ? chars / CCHLINEPIECE + 1 : (chars + CCHLINEPIECE - 1) / CCHLINEPIECE;
        at = nl + 1;
    }
    if (lines.size() != from + pieces) fail("not as many pieces as the lines give");

    std::string joined;
    for (size_t i = from; i < lines.size(); ++i) {
        if (!validUtf8(lines[i])) fail("a piece that is not UTF-8", i);
        if (lines[i].find_first_of("\r\n") != std::string::npos) fail("a line end inside a piece", i);
        if (codePoints(lines[i]).size() > CCHLINEPIECE) fail("a piece longer than allowed", i);
        joined += lines[i];
    }
    std::string bare;
    for (char c : e.text)
        if (c != '\n') bare += c;
    if (e.utf8) {
        if (joined != bare) fail("UTF-8 text not shown as it is");
        return;
    }
    // Code page 437: one character a byte, ASCII as it is, every other byte above ASCII.
    const std::vector<uint32_t> shown = codePoints(joined);
    if (shown.size() != bare.size()) fail("not one character a byte");
    for (size_t i = 0; i < bare.size(); ++i) {
        const unsigned char b = bare[i];
        if (b < 0x80 ? shown[i] != b : shown[i] < 0x80) fail("a byte shown as the wrong character");
    }
}

// What the whole content must show once it has grown from a beginning that was read as UTF-8 or
// not: a character cut short at the end waits for its rest.
Expected grown(const std::string& content, bool utf8) {
    Expected e{content.substr(0, content.find('\x1A')), utf8, false};
    if (utf8 && !validUtf8(e.text)) endBeforeCharacterCutShort(&e.text);
    e.text = withoutCarriageReturns(e.text);
    return e;
}

void writeFile(const std::string& bytes, int flags) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0600);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != (ssize_t)bytes.size() || close(fd) != 0)
        fail("cannot write the file to load");
}

void checkGrowth(const std::string& content, size_t firstBytes) {
    writeFile(content.substr(0, firstBytes), O_TRUNC);
    infobuffer = LINEBUFFER{};
    TotalLines = 0;
    char reason[CCHMAXREASON];
    TEXTSOURCE source;
    if (!load_file(path.c_str(), &TotalLines, reason, &source)) fail(reason);
    writeFile(content.substr(firstBytes), O_APPEND);
    const LOADMORE more = load_more(path.c_str(), &source, &TotalLines);
    if (more == LOADMORE_FAILED) fail("the growth cannot be read");
    if (more == LOADMORE_AGAIN) return;  // read whole again, which the first load checks
    const std::vector<std::string> lines = shownLines();
    check(grown(content, source.utf8), lines, 0);
    // The marks that finding a line starts from are right wherever a line is asked for.
    for (LONG i = TotalLines - 1; i >= 0; --i) {
        const LINE line = infobuffer.line(i);
        if (std::string(line.text, line.length) != lines[(size_t)i]) fail("a line asked for alone differs", i);
        if (infobuffer.lineOf(infobuffer.offsetOf(i)) != i) fail("a line's offset is not found as its own", i);
    }
}

BOOL load(LONG keep, char* reason) {
    TotalLines = keep;
    reason[0] = 0;
    return load_file(path.c_str(), &TotalLines, reason);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = makeTempFolder("load");
    path = folder + "/file.txt";
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t mode = size > 0 ? data[0] : 0, param = size > 1 ? data[1] : 0;
    const std::string content(reinterpret_cast<const char*>(data) + std::min<size_t>(size, 2),
                              size - std::min<size_t>(size, 2));
    writeFile(content, O_TRUNC);
    cbMaxText = (mode & 3) ? param + 1u : CBMAXTEXT;
    cbReadPiece = (mode & 8) ? (mode >> 4) + 1u : CBREADPIECE;
    const Expected e = expect(content, cbMaxText);
    char reason[CCHMAXREASON];

    infobuffer = LINEBUFFER{};
    if (!load(0, reason)) fail(reason);
    const std::vector<std::string> first = shownLines();
    check(e, first, 0);
    if (e.cut && !reason[0]) fail("a cut file without a word of it");

    if (mode & 4) {
        const size_t keep = (mode >> 3) % (first.size() + 1);
        if (!load((LONG)keep, reason)) fail(reason);
        const std::vector<std::string> second = shownLines();
        check(e, second, keep);
        for (size_t i = 0; i < keep; ++i)
            if (second[i] != first[i]) fail("appending changed a line before it", i);
    }
    cbMaxText = CBMAXTEXT;
    cbReadPiece = CBREADPIECE;
    if (!(mode & 3)) checkGrowth(content, content.size() * param / 256);
    return 0;
}
