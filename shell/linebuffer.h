// linebuffer.h - the lines of the view: the text they are cut from, and finding a line in it.
#ifndef KIV_LINEBUFFER_H
#define KIV_LINEBUFFER_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

#include "pm.h"

// A line of the view is at most this many characters; a longer line of the file is cut into
// pieces of this length.
#define CCHLINEPIECE 89

// Bytes that are not zeroed before they are written: small ones on the heap, large ones in a
// mapping of their own, in huge pages where the system offers them (filling 100 MB of small pages
// costs more than reading the file), which grows and shrinks in place or moves without a copy.
class TextBytes {
public:
    TextBytes() = default;
    TextBytes(TextBytes&& other) noexcept { swap(other); }
    TextBytes& operator=(TextBytes&& other) noexcept {
        TextBytes(std::move(other)).swap(*this);
        return *this;
    }
    ~TextBytes();

    // Room for at least capacity bytes, keeping those there are. False when memory runs out;
    // then nothing changed.
    bool reserve(size_t capacity);
    // Gives back the room beyond the size, as far as the heap takes it back.
    void shrink();
    void resize(size_t size) { size_ = size; }  // at most the capacity
    char* data() { return p_; }
    const char* data() const { return p_; }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    void swap(TextBytes& other) noexcept;

private:
    char* p_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
    bool mapped_ = false;  // p_ is a mapping of capacity_ bytes, not a block of the heap
};

// The piece of a view line that starts at p in a text: bytes that it shows, and where the next one
// starts. A piece ends at a line feed, which it does not show (nor a carriage return before it),
// or after CCHLINEPIECE characters,
// as a read of that many characters at a time would: so a line of exactly CCHLINEPIECE
// characters is followed by an empty piece, which holds its line feed.
struct PIECE {
    size_t bytes;
    const char* next;
};
PIECE NextPiece(const char* p, const char* end);

// Records where the view's lines start in a text, while something else finds its line feeds. Of
// every LINESPERMARK lines only the first is recorded, so that a file of empty lines costs little
// more than its text; the others are found from it with NextPiece.
#define LINESPERMARK 32
class LineIndexer {
public:
    // text: UTF-8 with carriage returns only before line feeds, which stays where it is while
    // lines are recorded.
    explicit LineIndexer(const char* text) : text_(text) {}
    // A line feed at offset at ends the line that began after the one before, and a carriage
    // return before it is not part of the line.
    void lineEnd(size_t at) {
        const size_t end = at > lineStart_ && text_[at - 1] == '\r' ? at - 1 : at;
        if (end - lineStart_ < CCHLINEPIECE) {
            piece(lineStart_);
        } else {
            longLine(end, at + 1, true);
        }
        lineStart_ = at + 1;
    }
    // The line feeds among the 64 bytes from offset base on: bit i stands for byte base + i. block:
    // those bytes, where they are at hand (the text may still be on its way there).
    void lineEnds(uint64_t lineFeeds, size_t base, const char* block) {
        // In registers while the lines are plain ASCII, and a mark is not due.
        size_t start = lineStart_;
        uint64_t lines = lines_;
        for (; lineFeeds; lineFeeds &= lineFeeds - 1) {
            const unsigned i = (unsigned)__builtin_ctzll(lineFeeds);
            const size_t at = base + i;
            const size_t end = at > start && (i > 0 ? block[i - 1] : text_[at - 1]) == '\r' ? at - 1 : at;
            // A byte a character: the line's pieces are counted, and only a mark is placed.
            const uint64_t pieces = (end - start) / CCHLINEPIECE + 1;
            if (start < wideBefore_ || ((lines + LINESPERMARK - 1) & ~(uint64_t)(LINESPERMARK - 1)) < lines + pieces) {
                lineStart_ = start;
                lines_ = lines;
                lineEnd(at);
                start = lineStart_;
                lines = lines_;
                continue;
            }
            lines += pieces;
            start = at + 1;
        }
        lineStart_ = start;
        lines_ = lines;
    }
    // The text ends at offset end.
    void finish(size_t end);
    // For whoever finds the line feeds and sees every byte above 0x7F on the way: from offset at
    // on the text is ASCII, until a byte above 0x7F at offset wide says otherwise.
    void asciiFrom(size_t at) { wideBefore_ = at; }
    void wideAt(size_t wide) { wideBefore_ = wide + 1; }
    // The text, as it is so far, moved to text (the offsets stay).
    void moved(const char* text) { text_ = text; }
    uint64_t lines() const { return lines_; }
    std::deque<uint64_t>& marks() { return marks_; }
    // Goes on after the first lines lines, with their marks, the next one starting at lineStart.
    void resume(size_t lineStart, uint64_t lines, std::deque<uint64_t>&& marks) {
        lineStart_ = lineStart;
        lines_ = lines;
        marks_ = std::move(marks);
    }

private:
    void piece(size_t at) {
        if (lines_ % LINESPERMARK == 0) marks_.push_back(at);
        ++lines_;
    }
    // The pieces of a line whose shown characters end at end; bound: past its line end.
    void longLine(size_t end, size_t bound, bool ended);

    const char* text_;
    size_t lineStart_ = 0;
    size_t wideBefore_ = SIZE_MAX;  // characters of more than one byte may stand before it
    uint64_t lines_ = 0;
    // Grows by blocks, so that its growth never holds an old and a new copy at once.
    std::deque<uint64_t> marks_;
};

// Gives every line feed of text[from, size) to lines, whose next line starts at from, and the
// text's end.
void IndexLines(LineIndexer& lines, const char* text, size_t size, size_t from = 0);

// Where the last line of text[0, size) starts: after its last line feed, or at 0.
size_t AfterLastLineFeed(const char* text, size_t size);

struct LINE {
    const char* text;
    ULONG length;
};

// The view's lines, as UTF-8.
class LINEBUFFER {
public:
    // Line i, 0 <= i < lines(). Asking for the lines in order costs the same for every line.
    LINE line(LONG i) const;
    LONG lines() const { return lines_; }
    // The text, as LineIndexer saw it, and what it found.
    void assign(TextBytes&& text, LineIndexer& indexer) noexcept;
    // Into *out, with room for more bytes after them: the text of the first keep lines, ended so
    // that the bytes written after it start a line of their own. False when memory runs out.
    bool copyFirstLines(LONG keep, size_t room, TextBytes* out) const;
    // The text from offset from on, where a line starts, made text (as LineIndexer takes it), and
    // the lines found anew from there: what a file that grows adds to its last line and after it.
    // False when memory runs out; then nothing changed.
    bool replaceTail(size_t from, const char* text, size_t size);
    // Another number at every change of the text, in any buffer: what was found in it holds while
    // this stays the same.
    uint64_t version() const { return version_; }
    // The whole text that the lines are cut from, for a search through all of it at once.
    const char* data() const { return text_.data(); }
    size_t size() const { return text_.size(); }
    // Where line i starts in the text, and the line that shows the byte at offset at.
    size_t offsetOf(LONG i) const;
    LONG lineOf(size_t at) const;

private:
    TextBytes text_;
    std::deque<uint64_t> marks_;
    LONG lines_ = 0;
    uint64_t version_ = 0;
    // The line asked for last, and where the one after it starts.
    mutable LONG lastLine_ = -1;
    mutable const char* afterLast_ = nullptr;
};

#endif
