// textmore.cpp - reading what a file that the view shows has had added since it was read.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/textdecode.h"
#include "shell/textload.h"

namespace {

struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) close(fd);
    }
};

// The bytes from offset from to offset to of the file; false when they cannot all be read.
bool readRange(int fd, uint64_t from, uint64_t to, std::string* raw) {
    raw->resize((size_t)(to - from));
    size_t got = 0;
    while (got < raw->size()) {
        ssize_t n = pread(fd, &(*raw)[got], raw->size() - got, (off_t)(from + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // an error, or a file that got shorter meanwhile
        got += (size_t)n;
    }
    return got == raw->size();
}

// How many bytes at the end begin a UTF-8 character and are too few for it, all of them as its
// bytes may start: the writer has not written the rest yet.
size_t characterCutShort(const std::string& s) {
    for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
        const auto* p = reinterpret_cast<const unsigned char*>(s.data()) + s.size() - back;
        const unsigned char b = p[0];
        if ((b & 0xC0) == 0x80) continue;  // a continuation: the lead is further back
        const size_t length = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (length <= back) return 0;
        // The second byte's range, narrower after some leads (no overlong forms, no surrogates).
        const unsigned char lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
        return back == 1 || (p[1] >= lo && p[1] <= hi) ? back : 0;
    }
    return 0;
}

}  // namespace

LOADMORE load_more(const char* filename, TEXTSOURCE* source, LONG* pTotalLines) {
    Fd file{open(filename, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    struct stat st;
    if (file.fd < 0 || fstat(file.fd, &st) != 0) return errno == ENOENT ? LOADMORE_NOTHING : LOADMORE_FAILED;
    if (!S_ISREG(st.st_mode) || st.st_dev != source->device || st.st_ino != source->inode ||
        (uint64_t)st.st_size < source->bytesRead)
        return LOADMORE_AGAIN;
    const uint64_t end = std::min<uint64_t>((uint64_t)st.st_size, cbMaxText);
    if (source->ended || end <= source->bytesRead) return LOADMORE_NOTHING;

    // The last line again, as it may have been cut short, and all that came after it.
    std::string raw;
    try {
        if (!readRange(file.fd, source->lastLineAt, end, &raw)) return LOADMORE_FAILED;
        // A UTF-8 character cut short waits for its rest; code page 437 has a character a byte.
        const size_t shown = raw.size() - (source->utf8 ? characterCutShort(raw) : 0);
        TextIntake in;
        if (!in.begin(shown, false) || (!source->utf8 && !in.asCodePage437())) return LOADMORE_FAILED;
        for (size_t at = 0; at < shown && !in.ended();) {
            size_t room;
            char* into = in.space(shown - at, &room);
            if (!into) return LOADMORE_FAILED;
            std::memcpy(into, raw.data() + at, room);
            at += room;
            if (!in.took(room)) return LOADMORE_FAILED;
        }
        TextBytes text;
        LineIndexer lines(nullptr);
        if (!in.finish(false, &text, &lines)) return LOADMORE_FAILED;
        if (source->utf8 && !in.utf8()) return LOADMORE_AGAIN;  // the whole file is code page 437 now
        if (!infobuffer.replaceTail(source->textLastLineAt, text.data(), text.size())) return LOADMORE_FAILED;
        source->textLastLineAt += AfterLastLineFeed(text.data(), text.size());
        source->bytesRead = source->lastLineAt + raw.size();
        source->lastLineAt += in.fileLineStart();
        source->ended = in.ended() || (uint64_t)st.st_size > cbMaxText;
    } catch (const std::bad_alloc&) {
        return LOADMORE_FAILED;
    }
    *pTotalLines = infobuffer.lines();
    return LOADMORE_ADDED;
}
