// textdecode.cpp - from a file's bytes to the view's text.
#include "shell/textdecode.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <unistd.h>

#include "model/codepage.h"
#include "shell/textscan.h"

namespace {

// A character above 0x7F as UTF-8: two or three bytes.
struct ENCODED {
    // A character of two bytes leaves the third at zero; length tells how many count.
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
        // Narrower bounds for the second byte refuse overlong forms (after E0 and F0), surrogates
        // (after ED) and values above U+10FFFF (after F4).
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        // A stray continuation byte ends here, as do C0 and C1, which could only begin overlong
        // forms.
        return 0;
    }
    // The bytes present are checked before the length, so that only a sound beginning counts as
    // cut short: E2 as the last byte does, E2 followed by "A" does not.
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

// The bytes that the survey may step over without a closer look.
bool plain(unsigned char c) { return c < 0x80 && c != '\n' && c != '\r' && c != 0x1A; }

// How far ahead of the bytes looked at the next are asked for: they come from the core that read
// them, which takes longer than the plain prefetch of the processor reaches.
constexpr size_t kPrefetch = 2048;

// The runs of plain blocks, where nearly all the time goes, compiled once for each scan: from
// block i on, while the block and the byte after it are before end. skipPlain gives their line
// feeds to lines (unless null), copyPlain copies them to *w, from where base is, as well.
struct BaseScan {
    static bool plain(const unsigned char* p, uint64_t* lineFeeds) { return PlainBlock(p, lineFeeds); }
};

template <class Scan>
__attribute__((always_inline)) inline size_t skipPlain(const unsigned char* p, size_t i, size_t end,
                                                       LineIndexer* lines) {
    uint64_t lineFeeds;
    for (; i + SCANBLOCK < end; i += SCANBLOCK) {
        __builtin_prefetch(p + i + kPrefetch);
        if (!Scan::plain(p + i, &lineFeeds)) break;
        if (lines) lines->lineEnds(lineFeeds, i, reinterpret_cast<const char*>(p + i));
    }
    return i;
}

template <class Scan>
__attribute__((always_inline)) inline size_t copyPlain(const unsigned char* p, size_t i, size_t end, char** w,
                                                       const char* base, LineIndexer& lines) {
    uint64_t lineFeeds;
    char* to = *w;
    for (; i + SCANBLOCK < end; i += SCANBLOCK, to += SCANBLOCK) {
        __builtin_prefetch(p + i + kPrefetch);
        if (!Scan::plain(p + i, &lineFeeds)) break;
        std::memcpy(to, p + i, SCANBLOCK);
        lines.lineEnds(lineFeeds, (size_t)(to - base), reinterpret_cast<const char*>(p + i));
    }
    *w = to;
    return i;
}

size_t skipPlainBase(const unsigned char* p, size_t i, size_t end, LineIndexer* lines) {
    return skipPlain<BaseScan>(p, i, end, lines);
}
size_t copyPlainBase(const unsigned char* p, size_t i, size_t end, char** w, const char* base, LineIndexer& lines) {
    return copyPlain<BaseScan>(p, i, end, w, base, lines);
}

#if defined(KIV_AVX2)
struct Avx2Scan {
    __attribute__((target("avx2"))) static bool plain(const unsigned char* p, uint64_t* lineFeeds) {
        return PlainBlockAvx2(p, lineFeeds);
    }
};
__attribute__((target("avx2"))) size_t skipPlainAvx2(const unsigned char* p, size_t i, size_t end, LineIndexer* lines) {
    return skipPlain<Avx2Scan>(p, i, end, lines);
}
__attribute__((target("avx2"))) size_t copyPlainAvx2(const unsigned char* p, size_t i, size_t end, char** w,
                                                     const char* base, LineIndexer& lines) {
    return copyPlain<Avx2Scan>(p, i, end, w, base, lines);
}
#endif

struct PLAINRUNS {
    size_t (*skip)(const unsigned char*, size_t, size_t, LineIndexer*);
    size_t (*copy)(const unsigned char*, size_t, size_t, char**, const char*, LineIndexer&);
};

const PLAINRUNS& plainRuns() {
    static const PLAINRUNS runs = [] {
#if defined(KIV_AVX2)
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2")) return PLAINRUNS{skipPlainAvx2, copyPlainAvx2};
#endif
        return PLAINRUNS{skipPlainBase, copyPlainBase};
    }();
    return runs;
}

// Works in place: w never passes r, and the text before the first carriage return is not moved.
// "a\r\nb" becomes "a\nb", size 3. Bytes from end on are dropped too.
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

void* runJob(void* worker) {
    static_cast<WORKER*>(worker)->job();
    return nullptr;
}

// False when there is no thread for it.
bool startWorker(WORKER& worker, std::function<void()> job) {
    worker.job = std::move(job);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, 256 * 1024);
    // The signals of the process stay the main thread's.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    worker.running = pthread_create(&worker.thread, &attr, runJob, &worker) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    pthread_attr_destroy(&attr);
    return worker.running;
}

void joinWorker(WORKER& worker) {
    if (!worker.running) return;
    pthread_join(worker.thread, nullptr);
    worker.running = false;
}

}  // namespace

size_t cbReadPiece = CBREADPIECE;

// The gap of code page 437 to start with, and at least what it widens by: enough for a byte above
// 0x7F in every 2048, few enough bytes that those written next are still in the cache.
size_t TextIntake::gapFor(size_t bytes) { return bytes / 1024 + 4 * SCANBLOCK; }

void TextIntake::startReading() {
    if (readEnded_ || fd_ < 0) return;
    char* const into = raw_.data();
    auto body = [this, into](bool threaded) {
        size_t at = readTo_, left = readLeft_;
        bool end = false;
        int error = 0;
        while (!stopReader_.load(std::memory_order_relaxed)) {
            if (left == 0) {
                end = true;
                break;
            }
            if (threaded) {
                // Not too far ahead: what it reads is still in the cache when it is looked at, and
                // little need move when the gap of code page 437 widens.
                std::unique_lock<std::mutex> lock(readMutex_);
                readMoved_.wait(lock, [&] { return stopReader_ || at - taken_ < 4 * cbReadPiece; });
                if (stopReader_) break;
            }
            ssize_t n = read(fd_, into + at, std::min(left, cbReadPiece));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The end, a file that got shorter meanwhile, or one that cannot be read.
                error = n < 0 && errno != EAGAIN ? errno : 0;
                end = true;
                break;
            }
            at += (size_t)n;
            left -= (size_t)n;
            std::lock_guard<std::mutex> lock(readMutex_);
            readTo_ = at;
            readLeft_ = left;
            readMoved_.notify_all();
        }
        std::lock_guard<std::mutex> lock(readMutex_);
        readEnded_ = end;
        readError_ = error;
        readMoved_.notify_all();
    };
    taken_ = raw_.size();
    if (!startWorker(reader_, [body] { body(true); })) body(false);  // no thread: read here, then look
}

void TextIntake::stopReading() {
    if (!reader_.running) return;
    {
        std::lock_guard<std::mutex> lock(readMutex_);
        stopReader_ = true;
    }
    readMoved_.notify_all();
    joinWorker(reader_);
    stopReader_ = false;
}

int TextIntake::readAll(int fd, size_t want) {
    fd_ = fd;
    readLeft_ = std::min(want, raw_.capacity() - raw_.size());
    readTo_ = raw_.size();
    startReading();
    for (;;) {
        size_t to;
        bool end;
        {
            std::unique_lock<std::mutex> lock(readMutex_);
            readMoved_.wait(lock, [this] { return readTo_ > raw_.size() || readEnded_; });
            to = readTo_;
            end = readEnded_;
        }
        if (to > raw_.size()) {
            if (!took(to - raw_.size())) {
                stopReading();
                fd_ = -1;
                return ENOMEM;
            }
            if (ended_) break;
            {
                std::lock_guard<std::mutex> lock(readMutex_);
                taken_ = raw_.size();
            }
            readMoved_.notify_all();
        } else if (end) {
            break;
        }
    }
    stopReading();
    fd_ = -1;
    return readError_;
}

bool TextIntake::begin(size_t expected, bool mayBeCut) {
    // With room for the gap of code page 437, so that the buffer need not move for it; a UTF-8 text
    // never touches that room.
    if (!raw_.reserve(expected + gapFor(expected))) return false;
    expected_ = expected;
    mayBeCut_ = mayBeCut;
    lines_ = LineIndexer(raw_.data());
    lines_.asciiFrom(0);
    return true;
}

char* TextIntake::space(size_t upTo, size_t* room) {
    if (raw_.size() == raw_.capacity()) {
        if (!raw_.reserve(raw_.size() + std::min(upTo, std::max<size_t>(raw_.size(), 64 * 1024)))) return nullptr;
        lines_.moved(raw_.data());
    }
    *room = std::min({raw_.capacity() - raw_.size(), upTo, cbReadPiece});
    return raw_.data() + raw_.size();
}

bool TextIntake::took(size_t n) {
    const size_t before = raw_.size();
    raw_.resize(before + n);
    if (const void* nl = memrchr(raw_.data() + before, '\n', n)) {
        lineFeedsEnd_ = (size_t)(static_cast<const char*>(nl) - raw_.data()) + 1;
        anyLineFeed_ = true;
        fileLineStart_ = fileBytes_ + (lineFeedsEnd_ - before);
    }
    fileBytes_ += n;
    if (ended_) return true;
    // Only the bytes that are sure to be of the text: a file that may be cut keeps its whole lines.
    const size_t known = mayBeCut_ ? std::max(lineFeedsEnd_, unread_) : raw_.size();
    if (!converting_) {
        // A closer look at a byte takes up to three after it.
        if (known > 4) survey(known - 4, known, false);
        if (!converting_) return true;
        if (!startConverting()) return false;
        return convert((mayBeCut_ ? std::max(lineFeedsEnd_, unread_) : raw_.size()) - unread_, false);
    }
    return convert(known - unread_, false);
}

bool TextIntake::finish(bool cut, TextBytes* text, LineIndexer* lines) {
    if (!ended_ && !converting_) {
        const size_t end = cut && anyLineFeed_ ? lineFeedsEnd_ : raw_.size();
        survey(end, end, cut);
        if (converting_ && !startConverting()) return false;
    }
    if (!ended_ && converting_) {
        // A text cut at the limit ends at its last line feed, also when that is converted already.
        const size_t end = cut && anyLineFeed_ ? std::max(lineFeedsEnd_, unread_) : raw_.size();
        if (!convert(end - unread_, true)) return false;
    }
    if (converting_) {
        lines_.finish(converted_);
        raw_.resize(converted_);
        raw_.shrink();
    } else {
        if (carriageReturns_) {
            dropCarriageReturns(raw_, end_);
            lines_ = LineIndexer(raw_.data());
            IndexLines(lines_, raw_.data(), raw_.size());
        } else {
            lines_.finish(end_);
            raw_.resize(end_);
        }
        // What a Ctrl-Z cut off.
        if (raw_.capacity() - raw_.size() > raw_.capacity() / 16) raw_.shrink();
    }
    *text = std::move(raw_);
    *lines = std::move(lines_);
    return true;
}

// Surveys the bytes read from where it stopped up to stop, and gives their line feeds to the lines
// for as long as they are UTF-8 without a lone carriage return. known: the bytes known to be of the
// text, all those that a closer look at a byte before stop takes. cut: the bytes were cut at a size
// limit, so that a UTF-8 character cut short at known ends the text.
void TextIntake::survey(size_t stop, size_t known, bool cut) {
    const auto* p = reinterpret_cast<const unsigned char*>(raw_.data());
    bool indexing = !carriageReturns_;
    // Looks at a byte that is not plain; false when the survey is over. *resume: the first byte
    // after a UTF-8 sequence.
    auto closer = [&](size_t at, size_t* resume) {
        switch (p[at]) {
        case '\n':
            if (indexing) lines_.lineEnd(at);
            return true;
        case 0x1A:
            end_ = at;
            ended_ = true;
            return false;
        case '\r':
            // Before a line feed it ends the line as the line feed does, and stays in the text;
            // anywhere else it is taken out, which a copy of the whole text does.
            if (at + 1 < known && p[at + 1] == '\n') return true;
            carriageReturns_ = true;
            indexing = false;
            return true;
        default: break;
        }
        bool cutShort;
        if (size_t n = sequenceLength(p + at, p + known, &cutShort)) {
            lines_.wideAt(at);
            *resume = at + n;
            return true;
        }
        if (cutShort && cut) {
            end_ = at;
            return false;
        }
        // Code page 437, from the start.
        converting_ = true;
        return false;
    };

    size_t i = surveyed_;
    const PLAINRUNS& runs = plainRuns();
    while (i + SCANBLOCK <= stop) {
        // A plain block needs the byte after it.
        i = runs.skip(p, i, stop < known ? stop + 1 : known, indexing ? &lines_ : nullptr);
        if (i + SCANBLOCK > stop) break;
        SCANMASKS m = ScanBlock(p + i);
        // The carriage returns of CR LF line ends need no closer look: the line ends there.
        uint64_t pairs = m.carriageReturns & (m.lineFeeds >> 1);
        if ((m.carriageReturns >> 63) && i + SCANBLOCK < known && p[i + SCANBLOCK] == '\n') pairs |= uint64_t{1} << 63;
        m.others &= ~pairs;
        if (!m.others) {
            if (indexing) lines_.lineEnds(m.lineFeeds, i, raw_.data() + i);
            i += SCANBLOCK;
            continue;
        }
        size_t resume = i;
        for (uint64_t b = m.lineFeeds | m.others; b; b &= b - 1) {
            const size_t at = i + LowestBit(b);
            if (at >= resume && !closer(at, &resume)) return;
        }
        i = std::max(i + SCANBLOCK, resume);
    }
    while (i < stop) {
        size_t resume = i + 1;
        if (!plain(p[i]) && !closer(i, &resume)) return;
        i = resume;
    }
    surveyed_ = i;
    if (stop == known) end_ = known;
}

// Code page 437 is converted where it is read: the text converted so far at the start of the
// buffer, then a gap, then the bytes read that are not converted yet. The gap takes what the
// characters take more than their bytes; when it runs short, the bytes not converted move on.
bool TextIntake::startConverting() {
    converting_ = true;
    lines_ = LineIndexer(raw_.data());
    lines_.asciiFrom(0);
    return widenGap(gapFor(expected_));
}

// Makes the gap at least `more` bytes wider, and the room after the bytes read as large as the rest
// of the file is expected to be.
bool TextIntake::widenGap(size_t more) {
    // The reader waits meanwhile; what it has read and not given yet moves too.
    stopReading();
    const size_t ahead = fd_ >= 0 ? readTo_ - raw_.size() : 0;
    const size_t read = raw_.size() - unread_;
    const size_t rest = expected_ > consumed_ + read ? expected_ - consumed_ - read : 0;
    bool done = true;
    if (raw_.size() + more + rest > raw_.capacity()) {
        done = raw_.reserve(raw_.size() + more + rest);
        lines_.moved(raw_.data());
    }
    if (done) {
        std::memmove(raw_.data() + unread_ + more, raw_.data() + unread_, read + ahead);
        unread_ += more;
        widened_ += more;
        raw_.resize(raw_.size() + more);
        if (lineFeedsEnd_ > unread_ - more) lineFeedsEnd_ += more;
        if (fd_ >= 0) {
            readTo_ += more;
            readLeft_ = std::min(readLeft_, raw_.capacity() - readTo_);
        }
    }
    if (fd_ >= 0) startReading();
    return done;
}

// Converts the first n bytes not converted yet from code page 437, and finds the lines in the same
// pass. A carriage return stays before a line feed, as in a UTF-8 text; a lone one goes. Unless
// final, a carriage return at the end waits for the byte after it.
bool TextIntake::convert(size_t n, bool final) {
    if (!final && n > 0 && raw_.data()[unread_ + n - 1] == '\r') --n;
    const ENCODED* table = cp437AsUtf8();
    char* base = raw_.data();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(base) + unread_;
    char* w = base + converted_;
    // Each character takes up to two bytes more than its byte, and a block is copied whole before
    // what it holds is looked at: the writes stay at least `least` bytes behind the reads of byte
    // i, or the bytes not converted move on.
    auto keepAhead = [&](size_t& i, size_t least) {
        if (unread_ + i - (size_t)(w - base) >= least) return true;
        converted_ = (size_t)(w - base);
        unread_ += i;
        consumed_ += i;
        n -= i;
        i = 0;
        // As much as the rest is likely to take, at the rate of what is converted and a little
        // more: a buffer that grows may be copied, so it had better grow once.
        const size_t rest = expected_ > consumed_ ? expected_ - consumed_ : 0;
        const double rate = consumed_ ? (double)(widened_ - (unread_ - converted_)) / (double)consumed_ : 0;
        if (!widenGap(std::max(gapFor(rest), (size_t)(rate * (double)rest * 1.0625)) + least)) return false;
        base = raw_.data();
        p = reinterpret_cast<const unsigned char*>(base) + unread_;
        w = base + converted_;
        return true;
    };
    const PLAINRUNS& runs = plainRuns();
    size_t i = 0;
    for (; i + SCANBLOCK <= n && !ended_; i += SCANBLOCK) {
        if (!keepAhead(i, 4 * SCANBLOCK)) return false;
        // The gap stays as it is over plain blocks.
        i = runs.copy(p, i, n, &w, base, lines_);
        if (i + SCANBLOCK > n) break;
        const SCANMASKS m = ScanBlock(p + i);
        uint64_t pairs = m.carriageReturns & (m.lineFeeds >> 1);
        if ((m.carriageReturns >> 63) && i + SCANBLOCK < n && p[i + SCANBLOCK] == '\n') pairs |= uint64_t{1} << 63;
        const uint64_t special = m.others & ~pairs;
        // w holds the block's bytes from `from` on, as they are, all the time.
        std::memcpy(w, p + i, SCANBLOCK);
        if (!special) {
            lines_.lineEnds(m.lineFeeds, (size_t)(w - base), reinterpret_cast<const char*>(p + i));
            w += SCANBLOCK;
            continue;
        }
        size_t from = 0;
        for (uint64_t b = m.lineFeeds | special; b; b &= b - 1) {
            const unsigned at = LowestBit(b);
            const unsigned char c = p[i + at];
            if (c == '\n') {
                lines_.lineEnd((size_t)(w - base) + (at - from));
                continue;
            }
            w += at - from;
            if (c == 0x1A) {
                ended_ = true;
                from = SCANBLOCK;
                break;
            }
            if (c >= 0x80) {
                lines_.wideAt((size_t)(w - base));
                std::memcpy(w, table[c - 0x80].bytes, 3);
                w += table[c - 0x80].length;
            }
            from = at + 1;
            std::memcpy(w, p + i + from, SCANBLOCK - from);
        }
        w += SCANBLOCK - from;
    }
    for (; i < n && !ended_; ++i) {
        if (!keepAhead(i, 3)) return false;
        const unsigned char c = p[i];
        if (c >= 0x80) {
            lines_.wideAt((size_t)(w - base));
            std::memcpy(w, table[c - 0x80].bytes, 3);
            w += table[c - 0x80].length;
        } else if (c == 0x1A) {
            ended_ = true;
        } else if (c != '\r' || (i + 1 < n && p[i + 1] == '\n')) {
            *w = (char)c;
            if (c == '\n') lines_.lineEnd((size_t)(w - base));
            ++w;
        }
    }
    converted_ = (size_t)(w - base);
    unread_ += n;
    consumed_ += n;
    return true;
}
