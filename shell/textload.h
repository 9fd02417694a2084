// textload.h - the text file shown in the main window: its lines, and how a file is read into them.
#ifndef KIV_TEXTLOAD_H
#define KIV_TEXTLOAD_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pm.h"

// A line of the view is at most this many characters; a longer line of the file is cut into
// pieces of this length.
#define CCHLINEPIECE 89

// The most of a file that is read, so that a huge file cannot take all memory; what lies beyond
// is not shown, and the operator is told.
#define CBMAXTEXT (256ul * 1024 * 1024)
extern uint64_t cbMaxText;  // CBMAXTEXT; lower in tests

// The lines of the view, as UTF-8: the file's text with carriage returns dropped and nothing after
// a Ctrl-Z, and where each line starts and how many bytes it has. A file that is valid UTF-8 is
// taken as it is; any other is read as code page 437, the code page of the board's own text files.
// Large text buffers come in huge pages where the system offers them: filling 100 MB of small
// pages costs more than reading the file.
void* allocatetext(size_t cb);
void freetext(void* p, size_t cb);

// Bytes that are not set to zero when the vector grows: they are read into at once.
template <class T>
struct UninitializedAllocator {
    using value_type = T;
    UninitializedAllocator() = default;
    template <class U>
    UninitializedAllocator(const UninitializedAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(allocatetext(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { freetext(p, n * sizeof(T)); }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const UninitializedAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const UninitializedAllocator<U>&) const { return false; }
};
using TEXTBYTES = std::vector<char, UninitializedAllocator<char>>;

struct LINEBUFFER {
    TEXTBYTES text;
    std::vector<uint64_t> start;
    std::vector<uint32_t> length;
};

extern LINEBUFFER infobuffer;
extern LONG TotalLines;

// Reads the file into the buffer, appending its lines after the first *TotalLines, and advances
// *TotalLines. TRUE when the file was read; FALSE when it cannot be (szReason, CCHMAXREASON
// bytes, says why, and the buffer and *TotalLines are as they were). A file larger than
// cbMaxText is read up to its last whole line before the limit: TRUE, with szReason saying so.
#ifndef CCHMAXREASON
#define CCHMAXREASON 600
#endif
BOOL load_file(const char* filename, LONG* TotalLines, char* szReason);

#endif
