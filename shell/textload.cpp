// textload.cpp - reading a text file into the lines of the view.
#include "shell/textload.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

LINEBUFFER infobuffer;
LONG TotalLines;
uint64_t cbMaxText = CBMAXTEXT;

namespace {
constexpr size_t kHugePage = 2u << 20;
constexpr size_t kHugeFrom = 8u << 20;  // smaller buffers are not worth a huge page
}  // namespace

void* allocatetext(size_t cb) {
    if (cb < kHugeFrom) return ::operator new(cb);
    size_t rounded = (cb + kHugePage - 1) & ~(kHugePage - 1);
    void* p = std::aligned_alloc(kHugePage, rounded);
    if (!p) throw std::bad_alloc();
    madvise(p, rounded, MADV_HUGEPAGE);  // only advice: small pages do as well, more slowly
    return p;
}

void freetext(void* p, size_t cb) {
    if (cb < kHugeFrom)
        ::operator delete(p);
    else
        std::free(p);
}

namespace {

// Code page 437 above 0x7F, as Unicode: accented letters, box drawing, Greek and symbols.
const uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void appendUtf8(TEXTBYTES& out, uint32_t cp) {
    if (cp < 0x80) {
        out.push_back((char)cp);
    } else if (cp < 0x800) {
        out.push_back((char)(0xC0 | (cp >> 6)));
        out.push_back((char)(0x80 | (cp & 0x3F)));
    } else {
        out.push_back((char)(0xE0 | (cp >> 12)));
        out.push_back((char)(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back((char)(0x80 | (cp & 0x3F)));
    }
}

// The length of the well-formed UTF-8 sequence at p, or 0 when it is not one.
size_t sequenceLength(const unsigned char* p, const unsigned char* end) {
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
    if ((size_t)(end - p) < n || p[1] < lo || p[1] > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return n;
}

// Whether the text is UTF-8, and whether it is plain ASCII, 32 bytes at a time where it is.
void classify(const char* text, size_t size, bool* utf8, bool* ascii) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + size;
    *utf8 = true;
    *ascii = true;
    while (p < end) {
        if (end - p >= 32) {
            uint64_t w[4];
            std::memcpy(w, p, 32);
            if (!((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ull)) {
                p += 32;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        *ascii = false;
        size_t n = sequenceLength(p, end);
        if (!n) {
            *utf8 = false;
            return;
        }
        p += n;
    }
}

// Cuts the lines of the file into pieces of at most CCHLINEPIECE characters, as a read of
// CCHLINEPIECE characters at a time would: the line end counts as a character, so a line of
// exactly CCHLINEPIECE characters is followed by an empty piece.
class Splitter {
public:
    // With base set, the text is already the buffer's own, at base: pieces only point into it.
    Splitter(LINEBUFFER* out, bool cp437, bool ascii, const char* base)
        : out_(out), cp437_(cp437), ascii_(ascii), base_(base) {}

    void line(const char* p, size_t bytes, bool hasLineEnd) {
        size_t chars = (ascii_ || cp437_) ? bytes : countChars(p, bytes);
        for (;;) {
            if (chars + (hasLineEnd ? 1 : 0) <= CCHLINEPIECE) {
                if (chars > 0 || hasLineEnd) piece(p, bytes);
                return;
            }
            size_t take = byteOfChar(p, bytes, CCHLINEPIECE);
            piece(p, take);
            p += take;
            bytes -= take;
            chars -= CCHLINEPIECE;
            if (chars == 0 && !hasLineEnd) return;
        }
    }

private:
    void piece(const char* p, size_t bytes) {
        if (base_) {
            out_->start.push_back((uint64_t)(p - base_));
            out_->length.push_back((uint32_t)bytes);
            return;
        }
        uint64_t at = out_->text.size();
        if (cp437_) {
            for (size_t i = 0; i < bytes; ++i) {
                unsigned char b = (unsigned char)p[i];
                appendUtf8(out_->text, b < 0x80 ? b : kCp437High[b - 0x80]);
            }
        } else {
            out_->text.insert(out_->text.end(), p, p + bytes);
        }
        out_->start.push_back(at);
        out_->length.push_back((uint32_t)(out_->text.size() - at));
    }
    size_t countChars(const char* p, size_t bytes) const {
        size_t n = 0;
        for (size_t i = 0; i < bytes; ++i) n += ((unsigned char)p[i] & 0xC0) != 0x80;
        return n;
    }
    // The bytes that the first n characters take.
    size_t byteOfChar(const char* p, size_t bytes, size_t n) const {
        if (ascii_ || cp437_) return n;
        size_t i = 0;
        for (size_t seen = 0; i < bytes; ++i) {
            if (((unsigned char)p[i] & 0xC0) != 0x80) {
                if (seen == n) break;
                ++seen;
            }
        }
        return i;
    }

    LINEBUFFER* out_;
    bool cp437_, ascii_;
    const char* base_;
};

void say(char* szReason, const char* format, const char* filename, const char* detail = nullptr) {
    if (!szReason) return;
    std::string name = filename;
    // A line break in a file name would break the message's lines.
    for (char& c : name)
        if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
    std::snprintf(szReason, CCHMAXREASON, format, name.c_str(), detail ? detail : "");
}

// Reads at most limit bytes of a regular file; errno on failure.
int readAll(int fd, size_t limit, TEXTBYTES* raw) {
    raw->resize(limit);
    size_t got = 0;
    while (got < limit) {
        ssize_t n = read(fd, raw->data() + got, limit - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;  // the file got shorter meanwhile
        got += (size_t)n;
    }
    raw->resize(got);
    return 0;
}

}  // namespace

BOOL load_file(const char* filename, LONG* pTotalLines, char* szReason) {
    if (szReason) szReason[0] = 0;
    // Not blocking on open, so that a FIFO cannot hang the program before it is refused.
    int fd = open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        say(szReason, "Cannot open \"%s\": %s", filename, std::strerror(errno));
        return FALSE;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        int error = errno;
        close(fd);
        say(szReason, "Cannot open \"%s\": %s", filename, std::strerror(error));
        return FALSE;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        if (S_ISDIR(st.st_mode))
            say(szReason, "Cannot open \"%s\": %s", filename, std::strerror(EISDIR));
        else
            say(szReason, "\"%s\" is not a regular file, so it is not shown.", filename);
        return FALSE;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    const bool tooLarge = (uint64_t)st.st_size > cbMaxText;
    TEXTBYTES raw;
    int error = readAll(fd, tooLarge ? (size_t)cbMaxText : (size_t)st.st_size, &raw);
    close(fd);
    if (error) {
        say(szReason, "Cannot read \"%s\": %s", filename, std::strerror(error));
        return FALSE;
    }
    bool cut = tooLarge;
    if (cut) {
        // Only whole lines, so that the last one shown is not a fragment.
        const char* nl = (const char*)memrchr(raw.data(), '\n', raw.size());
        raw.resize(nl ? (size_t)(nl - raw.data()) + 1 : raw.size());
    }

    // A Ctrl-Z ends the text; carriage returns are dropped wherever they stand.
    if (raw.empty()) raw.reserve(1);  // a pointer for the scans below, also for an empty file
    if (const char* eof = (const char*)std::memchr(raw.data(), 0x1A, raw.size())) {
        raw.resize((size_t)(eof - raw.data()));
        cut = false;  // the text ended of itself before the limit
    }
    char* w = raw.data();
    const char* r = raw.data();
    const char* end = raw.data() + raw.size();
    while (r < end) {
        const char* cr = (const char*)std::memchr(r, '\r', (size_t)(end - r));
        const char* stop = cr ? cr : end;
        if (w != r) std::memmove(w, r, (size_t)(stop - r));
        w += stop - r;
        r = cr ? cr + 1 : end;
    }
    raw.resize((size_t)(w - raw.data()));

    bool utf8, ascii;
    classify(raw.data(), raw.size(), &utf8, &ascii);

    LINEBUFFER& b = infobuffer;
    const size_t keep = (size_t)std::max<LONG>(0, std::min<LONG>(*pTotalLines, (LONG)b.start.size()));
    b.text.resize(keep ? b.start[keep - 1] + b.length[keep - 1] : 0);
    b.start.resize(keep);
    b.length.resize(keep);
    // Room for lines of a typical length; the index grows past that if it must.
    b.start.reserve(keep + raw.size() / 48 + 16);
    b.length.reserve(keep + raw.size() / 48 + 16);
    // A UTF-8 file that replaces the view becomes the buffer's text as it is, without a copy.
    const bool inPlace = utf8 && keep == 0;
    if (inPlace) {
        b.text.swap(raw);
        TEXTBYTES().swap(raw);  // what the view showed before
    } else
        b.text.reserve(b.text.size() + raw.size());
    const TEXTBYTES& source = inPlace ? b.text : raw;

    Splitter split(&b, !utf8, ascii, inPlace ? source.data() : nullptr);
    const char* p = source.data();
    end = source.data() + source.size();
    while (p < end) {
        const char* nl = (const char*)std::memchr(p, '\n', (size_t)(end - p));
        const char* stop = nl ? nl : end;
        split.line(p, (size_t)(stop - p), nl != nullptr);
        p = nl ? nl + 1 : end;
    }
    *pTotalLines = (LONG)b.start.size();
    if (cut) {
        char limit[64];
        std::snprintf(limit, sizeof limit, "%llu MB", (unsigned long long)(cbMaxText / (1024 * 1024)));
        say(szReason, "\"%s\" is larger than %s: only its beginning is shown.", filename, limit);
    }
    return TRUE;
}
