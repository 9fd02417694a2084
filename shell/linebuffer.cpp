// linebuffer.cpp - the view's text and its lines.
#include "shell/linebuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

#include "shell/textscan.h"

namespace {

constexpr size_t kHugePage = 2u << 20;

// Versions are numbered across all buffers, so that no other text ever has one that was seen.
uint64_t textChanges = 0;
constexpr size_t kHugeFrom = 8u << 20;  // smaller buffers are not worth a huge page

size_t roundUp(size_t n, size_t to) { return (n + to - 1) & ~(to - 1); }

// A mapping of cb bytes, a multiple of kHugePage, that starts on a huge page. The advice is only
// advice: small pages do as well, more slowly. Given to the whole mapping, it leaves it one piece
// of the address space, which mremap can then grow.
char* mapAligned(size_t cb) {
    void* p = mmap(nullptr, cb + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const uintptr_t start = (uintptr_t)p, aligned = roundUp(start, kHugePage);
    if (aligned > start) munmap(p, aligned - start);
    if (start + kHugePage > aligned) munmap((void*)(aligned + cb), start + kHugePage - aligned);
    madvise((void*)aligned, cb, MADV_HUGEPAGE);
    return (char*)aligned;
}

bool continuation(char c) { return ((unsigned char)c & 0xC0) == 0x80; }

// The bytes that continue a character, of those from p to end.
size_t countContinuations(const char* p, const char* end) {
    size_t n = 0;
    for (; end - p >= SCANBLOCK; p += SCANBLOCK)
        n += (size_t)__builtin_popcountll(ContinuationsOfBlock(reinterpret_cast<const unsigned char*>(p)));
    for (; p < end; ++p) n += continuation(*p);
    return n;
}

size_t countChars(const char* p, const char* end) { return (size_t)(end - p) - countContinuations(p, end); }

// Past the first n characters, of which there are at least n before end.
const char* afterChars(const char* p, size_t n, const char* end) {
    // Most long lines are plain ASCII.
    if ((size_t)(end - p) >= n && countContinuations(p, p + n) == 0 && (p + n == end || !continuation(p[n])))
        return p + n;
    for (; n > 0 && p < end; --n)
        for (++p; p < end && continuation(*p);) ++p;
    return p;
}

// The most bytes that a piece can take: characters of four bytes.
constexpr size_t kMaxPieceBytes = 4 * CCHLINEPIECE;

}  // namespace

TextBytes::~TextBytes() {
    if (mapped_)
        munmap(p_, capacity_);
    else
        std::free(p_);
}

bool TextBytes::reserve(size_t capacity) {
    if (capacity <= capacity_) return true;
    if (capacity < kHugeFrom) {
        char* p = static_cast<char*>(std::realloc(p_, capacity));
        if (!p) return false;
        p_ = p;
        capacity_ = capacity;
        return true;
    }
    capacity = roundUp(capacity, kHugePage);
    if (mapped_) {
        void* p = mremap(p_, capacity_, capacity, MREMAP_MAYMOVE);
        if (p == MAP_FAILED) return false;
        p_ = static_cast<char*>(p);
    } else {
        char* p = mapAligned(capacity);
        if (!p) return false;
        if (size_ > 0) std::memcpy(p, p_, size_);
        std::free(p_);
        p_ = p;
        mapped_ = true;
    }
    capacity_ = capacity;
    return true;
}

void TextBytes::shrink() {
    if (!p_ || size_ == capacity_) return;
    if (mapped_) {
        // The pages past the size go back; the mapping keeps whole pages.
        const size_t keep = std::max<size_t>(roundUp(size_, (size_t)sysconf(_SC_PAGESIZE)), 1);
        if (keep < capacity_ && munmap(p_ + keep, capacity_ - keep) == 0) capacity_ = keep;
        return;
    }
    if (char* p = static_cast<char*>(std::realloc(p_, std::max<size_t>(size_, 1)))) {
        p_ = p;
        capacity_ = std::max<size_t>(size_, 1);
    }
}

void TextBytes::swap(TextBytes& other) noexcept {
    std::swap(p_, other.p_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    std::swap(mapped_, other.mapped_);
}

PIECE NextPiece(const char* p, const char* end) {
    const size_t left = (size_t)(end - p);
    // A carriage return before the line feed is no character: the window holds it too.
    const size_t window = std::min(left, kMaxPieceBytes + 2);
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', window));
    // Where the line ends, when that is near enough to matter; a line ends before its CR.
    const char* stop = lf ? (lf > p && lf[-1] == '\r' ? lf - 1 : lf) : (left == window ? end : nullptr);
    if (stop) {
        // The line feed takes a character's place in the read.
        const size_t fits = lf ? CCHLINEPIECE - 1 : CCHLINEPIECE;
        const size_t bytes = (size_t)(stop - p);
        if (bytes <= fits || countChars(p, stop) <= fits) return {bytes, lf ? lf + 1 : end};
    }
    const char* cut = afterChars(p, CCHLINEPIECE, stop ? stop : end);
    return {(size_t)(cut - p), cut};
}

void LineIndexer::longLine(size_t end, size_t bound, bool ended) {
    if (lineStart_ >= wideBefore_) {
        // A byte a character: the pieces are where counting puts them.
        for (size_t at = lineStart_; ended ? at <= end : at < end; at += CCHLINEPIECE) piece(at);
        return;
    }
    const char* e = text_ + end;
    for (const char* p = text_ + lineStart_; ended ? p <= e : p < e; p = NextPiece(p, text_ + bound).next)
        piece((size_t)(p - text_));
}

void LineIndexer::finish(size_t end) {
    if (end <= lineStart_) return;
    if (end - lineStart_ <= CCHLINEPIECE)
        piece(lineStart_);
    else
        longLine(end, end, false);
    lineStart_ = end;
}

LINE LINEBUFFER::line(LONG i) const {
    const char* end = text_.data() + text_.size();
    const char* p;
    if (lastLine_ >= 0 && i == lastLine_ + 1) {
        p = afterLast_;
    } else {
        p = text_.data() + marks_[(size_t)i / LINESPERMARK];
        for (LONG j = i % LINESPERMARK; j > 0; --j) p = NextPiece(p, end).next;
    }
    PIECE piece = NextPiece(p, end);
    lastLine_ = i;
    afterLast_ = piece.next;
    return {p, (ULONG)piece.bytes};
}

void LINEBUFFER::assign(TextBytes&& text, LineIndexer& indexer) noexcept {
    text_ = std::move(text);
    marks_.swap(indexer.marks());
    lines_ = (LONG)indexer.lines();
    lastLine_ = -1;
    version_ = ++textChanges;
}

bool LINEBUFFER::copyFirstLines(LONG keep, size_t room, TextBytes* out) const {
    LINE last = line(keep - 1);
    const size_t bytes = (size_t)(last.text + last.length - text_.data());
    // After a full piece the next piece starts of itself; after a shorter one, a line feed.
    const bool lineFeed = countChars(last.text, last.text + last.length) != CCHLINEPIECE;
    if (!out->reserve(bytes + 1 + room)) return false;
    std::memcpy(out->data(), text_.data(), bytes);
    if (lineFeed) out->data()[bytes] = '\n';
    out->resize(bytes + lineFeed);
    return true;
}

size_t LINEBUFFER::offsetOf(LONG i) const { return lines_ > 0 ? (size_t)(line(i).text - text_.data()) : 0; }

LONG LINEBUFFER::lineOf(size_t at) const {
    if (lines_ == 0) return 0;
    // The last mark at or before it, then the pieces after that mark.
    const size_t mark = (size_t)(std::upper_bound(marks_.begin(), marks_.end(), (uint64_t)at) - marks_.begin());
    LONG i = (LONG)((mark > 0 ? mark - 1 : 0) * LINESPERMARK);
    const char* end = text_.data() + text_.size();
    const char* p = text_.data() + marks_[(size_t)i / LINESPERMARK];
    for (; i + 1 < lines_; ++i) {
        const char* next = NextPiece(p, end).next;
        if (next > text_.data() + at) break;
        p = next;
    }
    return i;
}

bool LINEBUFFER::replaceTail(size_t from, const char* text, size_t size) {
    from = std::min(from, text_.size());
    const LONG keep = from == text_.size() ? lines_ : lineOf(from);
    const size_t need = from + size;
    // A growing log grows again: room for a quarter more at a time.
    if (need > text_.capacity() && !text_.reserve(std::max(need, text_.capacity() + text_.capacity() / 4)))
        return false;
    if (size > 0) std::memcpy(text_.data() + from, text, size);
    text_.resize(need);
    marks_.resize(((size_t)keep + LINESPERMARK - 1) / LINESPERMARK);
    LineIndexer indexer(text_.data());
    indexer.resume(from, (uint64_t)keep, std::move(marks_));
    IndexLines(indexer, text_.data(), need, from);
    marks_.swap(indexer.marks());
    lines_ = (LONG)indexer.lines();
    lastLine_ = -1;
    version_ = ++textChanges;
    return true;
}

void IndexLines(LineIndexer& lines, const char* text, size_t size, size_t from) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = from;
    for (; i + SCANBLOCK <= size; i += SCANBLOCK)
        for (uint64_t b = LineFeedsOfBlock(p + i); b; b &= b - 1) lines.lineEnd(i + LowestBit(b));
    for (; i < size; ++i)
        if (p[i] == '\n') lines.lineEnd(i);
    lines.finish(size);
}

size_t AfterLastLineFeed(const char* text, size_t size) {
    const void* nl = size ? memrchr(text, '\n', size) : nullptr;
    return nl ? (size_t)(static_cast<const char*>(nl) - text) + 1 : 0;
}
