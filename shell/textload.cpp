// textload.cpp - reading a text file into the lines of the view.
#include "shell/textload.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/textdecode.h"

LINEBUFFER infobuffer;
LONG TotalLines;
uint64_t cbMaxText = CBMAXTEXT;

namespace {

void say(char* szReason, const char* format, const char* filename, const char* detail = nullptr) {
    if (!szReason) return;
    std::string name = filename;
    // A line break in a file name would break the message's lines.
    for (char& c : name)
        if ((unsigned char)c < 0x20 || c == 0x7F) c = '?';
    std::snprintf(szReason, CCHMAXREASON, format, name.c_str(), detail ? detail : "");
}

// Reads the file into in: all of it, or its first cbMaxText bytes when it is larger (*cut), or up
// to a Ctrl-Z. A file that tells no size, as those of /proc do, is read to its end. 0, or an errno.
int readFile(int fd, const struct stat& st, TextIntake* in, bool* cut) {
    const bool sized = st.st_size > 0;
    *cut = sized && (uint64_t)st.st_size > cbMaxText;
    const size_t want = (size_t)(sized ? std::min<uint64_t>((uint64_t)st.st_size, cbMaxText) : cbMaxText);
    if (!in->begin(sized ? want : std::min<size_t>(want, 64 * 1024), *cut || !sized)) return ENOMEM;
    // A large file is read on a thread of its own while what is read is looked at.
    if (sized && want >= 4 * cbReadPiece) return in->readAll(fd, want);
    size_t got = 0;
    while (got < want && !in->ended()) {
        size_t room;
        char* into = in->space(want - got, &room);
        if (!into) return ENOMEM;
        ssize_t n = read(fd, into, room);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) break;  // a file of the system's that waits for more: what there is
            return errno;
        }
        if (n == 0) break;  // the end, or a file that got shorter meanwhile
        got += (size_t)n;
        if (!in->took((size_t)n)) return ENOMEM;
    }
    if (!sized && got == want && !in->ended()) {
        char more;
        ssize_t n;
        while ((n = read(fd, &more, 1)) < 0 && errno == EINTR) {}  // EAGAIN: nothing more yet
        *cut = n > 0;
    }
    return 0;
}

// Makes the text read the view's lines after its first *pTotalLines. False when memory runs out;
// then the view is as it was. *cut: false when the text ended of itself before the limit.
bool showText(TextIntake& in, bool* cut, LONG* pTotalLines, TEXTSOURCE* source) {
    TextBytes text;
    LineIndexer lines(nullptr);
    if (!in.finish(*cut, &text, &lines)) return false;
    if (in.ended()) *cut = false;
    if (source) {
        source->bytesRead = in.fileBytes();
        source->lastLineAt = in.fileLineStart();
        source->utf8 = in.utf8();
        source->ended = in.ended() || *cut;
    }

    const LONG keep = std::max<LONG>(0, std::min<LONG>(*pTotalLines, infobuffer.lines()));
    if (keep > 0) {
        TextBytes joined;
        if (!infobuffer.copyFirstLines(keep, text.size(), &joined)) return false;
        std::memcpy(joined.data() + joined.size(), text.data(), text.size());
        joined.resize(joined.size() + text.size());
        text = std::move(joined);
        lines = LineIndexer(text.data());
        IndexLines(lines, text.data(), text.size());
    }
    infobuffer.assign(std::move(text), lines);
    *pTotalLines = infobuffer.lines();
    if (source) source->textLastLineAt = AfterLastLineFeed(infobuffer.data(), infobuffer.size());
    return true;
}

}  // namespace

BOOL load_file(const char* filename, LONG* pTotalLines, char* szReason, TEXTSOURCE* source) {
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
    // A file that tells no size may be one of the system's that waits for news, as its messages do:
    // it stays without blocking, so that what it has is shown and the program goes on.
    if (st.st_size > 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (source) {
        source->device = st.st_dev;
        source->inode = st.st_ino;
    }

    TextIntake in;
    bool cut;
    int error;
    try {
        error = readFile(fd, st, &in, &cut);
        if (!error && !showText(in, &cut, pTotalLines, source)) error = ENOMEM;
    } catch (const std::bad_alloc&) {
        error = ENOMEM;
    }
    close(fd);
    if (error) {
        say(szReason, "Cannot read \"%s\": %s", filename, std::strerror(error));
        return FALSE;
    }
    if (cut) {
        char limit[64];
        std::snprintf(limit, sizeof limit, "%llu MB", (unsigned long long)(cbMaxText / (1024 * 1024)));
        say(szReason, "\"%s\" is larger than %s: only its beginning is shown.", filename, limit);
    }
    return TRUE;
}
