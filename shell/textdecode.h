// textdecode.h - a file's bytes made the view's text as they are read: UTF-8 without lone carriage
// returns, ended at a Ctrl-Z, and the lines found in it.
#ifndef KIV_TEXTDECODE_H
#define KIV_TEXTDECODE_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <pthread.h>

#include "shell/linebuffer.h"

// A thread with a small stack, for a job that needs little of it: a whole thread's stack would take
// more address space than a large file leaves under a limit.
struct WORKER {
    pthread_t thread;
    bool running = false;
    std::function<void()> job;
};

// Takes a file's bytes a few MB at a time and looks at each piece soon after it is read, while it
// is still in the cache; a large file is read on another thread meanwhile. A file that is valid
// UTF-8 stays where it is read; once it turns out not to be, it is converted from code page 437
// where it is, what was read and what is read after. Functions that return bool return false when
// memory runs out.
class TextIntake {
public:
    TextIntake() = default;
    TextIntake(const TextIntake&) = delete;
    TextIntake& operator=(const TextIntake&) = delete;
    ~TextIntake() { stopReading(); }
    // expected: the bytes the file is likely to give; mayBeCut: it may give more than are read, so
    // that the text may have to end at its last line feed.
    bool begin(size_t expected, bool mayBeCut);
    // Where the next bytes go, and how many at most (*room, at least 1): upTo, the most the file
    // can still give, or one piece of it. Null when memory runs out.
    char* space(size_t upTo, size_t* room);
    // n bytes were read into space().
    bool took(size_t n);
    // Reads a file of which no more than want bytes are wanted, to its end, on a thread of its own
    // while the bytes read are looked at: the same as space() and took() until the file ends. 0,
    // or an errno.
    int readAll(int fd, size_t want);
    // A Ctrl-Z ended the text: the bytes after it are not needed.
    bool ended() const { return ended_; }
    // After begin(): the bytes are code page 437 whatever they hold, as the file that they are the
    // rest of was read.
    bool asCodePage437() { return startConverting(); }
    // The bytes are taken as UTF-8 so far, not as code page 437.
    bool utf8() const { return !converting_; }
    // The file's bytes taken so far, and where in the file the line after the last line feed among
    // them starts (0 when there is none).
    size_t fileBytes() const { return fileBytes_; }
    size_t fileLineStart() const { return fileLineStart_; }
    // All is read. cut: the reading stopped at the limit, so that the text ends at its last line
    // feed, or when it has none, at its last whole character. The view's text and its lines.
    bool finish(bool cut, TextBytes* text, LineIndexer* lines);

private:
    void survey(size_t stop, size_t known, bool cut);
    bool startConverting();
    bool widenGap(size_t more);
    bool convert(size_t n, bool final);
    static size_t gapFor(size_t bytes);
    void startReading();
    void stopReading();

    // As read; converting, the text converted, a gap, and the bytes not converted yet.
    TextBytes raw_;
    LineIndexer lines_{nullptr};
    size_t expected_ = 0;
    bool mayBeCut_ = false;
    bool converting_ = false;
    bool ended_ = false;
    // The survey of UTF-8: bytes looked at, lone carriage returns (which end the indexing, as the
    // text is copied without them), and where the text ends.
    size_t surveyed_ = 0;
    bool carriageReturns_ = false;
    size_t end_ = SIZE_MAX;
    // Converting: the end of the text converted, the first byte not converted, and the bytes of the
    // file converted.
    size_t converted_ = 0, unread_ = 0, consumed_ = 0;
    size_t widened_ = 0;  // the gap made, all told
    // Past the last line feed read, or 0; and whether any was read.
    size_t lineFeedsEnd_ = 0;
    bool anyLineFeed_ = false;
    size_t fileBytes_ = 0, fileLineStart_ = 0;
    // readAll(): the file, the bytes it may still give, how far in the buffer the reader has come
    // (past raw_'s size: read, not taken yet) and how far what it read is taken, whether it is at
    // the file's end, and why.
    WORKER reader_;
    std::atomic<bool> stopReader_{false};
    std::mutex readMutex_;
    std::condition_variable readMoved_;
    int fd_ = -1;
    size_t readLeft_ = 0, readTo_ = 0, taken_ = 0;
    bool readEnded_ = false;
    int readError_ = 0;
};

// The most of a file that is read at a time, so that its bytes are still in the cache when they are
// looked at; lower in tests.
#define CBREADPIECE (2u << 20)
extern size_t cbReadPiece;

#endif
