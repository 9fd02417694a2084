// textmore.cpp - reading what a file that the view shows has had added since it was read.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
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
bool readRange(int fd, uint64_t from, uint64_t to, TextBytes* raw) {
    const size_t want = (size_t)(to - from);
    if (!raw->reserve(std::max<size_t>(want, 1))) return false;
    size_t got = 0;
    while (got < want) {
        ssize_t n = pread(fd, raw->data() + got, want - got, (off_t)(from + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // an error, or a file that got shorter meanwhile
        got += (size_t)n;
    }
    raw->resize(got);
    return got == want;
}

size_t afterLastLineFeed(const char* text, size_t size) {
    const void* nl = size ? memrchr(text, '\n', size) : nullptr;
    return nl ? (size_t)(static_cast<const char*>(nl) - text) + 1 : 0;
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
    TextBytes raw;
    try {
        if (!readRange(file.fd, source->lastLineAt, end, &raw)) return LOADMORE_FAILED;
        LineIndexer lines(raw.data());
        // More may be on its way: a UTF-8 character that is cut short ends the text for now.
        TEXTSURVEY survey = SurveyText(raw.data(), raw.size(), source->utf8, lines);
        if (source->utf8 && !survey.utf8) return LOADMORE_AGAIN;  // the whole file is code page 437 now
        if (!source->utf8) survey.utf8 = false;                   // as the rest of the file was read
        const size_t lastLine = afterLastLineFeed(raw.data(), survey.end);
        const bool endMark = survey.endMark;
        const uint64_t read = raw.size();
        if (!DecodeText(raw, survey, &lines)) return LOADMORE_FAILED;
        if (!infobuffer.replaceTail(source->textLastLineAt, raw.data(), raw.size())) return LOADMORE_FAILED;
        source->textLastLineAt += afterLastLineFeed(raw.data(), raw.size());
        source->bytesRead = source->lastLineAt + read;
        source->lastLineAt += lastLine;
        source->ended = endMark || (uint64_t)st.st_size > cbMaxText;
    } catch (const std::bad_alloc&) {
        return LOADMORE_FAILED;
    }
    *pTotalLines = infobuffer.lines();
    return LOADMORE_ADDED;
}
