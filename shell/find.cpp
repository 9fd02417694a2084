// find.cpp - finding a text in the view, over the whole text at once rather than line by line, so
// that a search through a log of a hundred megabytes takes about as long as grep does.
#include "shell/find.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "dialogs/dialogs.h"
#include "dialogs/fields.h"
#include "resources/resources.h"
#include "shell/selection.h"
#include "shell/textload.h"
#include "shell/viewer.h"

namespace {

// A character of UTF-8 at p, of the bytes before end, in lower case: the letters of ASCII, Latin-1,
// Latin Extended-A, Greek and Cyrillic. Each keeps its length in bytes, so that a text and its
// folded needle line up byte for byte. A byte that starts no character stands for itself.
uint32_t FoldedAt(const unsigned char* p, const unsigned char* end, size_t* len) {
    uint32_t c = p[0];
    *len = 1;
    if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
    if (c >= 0xC2 && c < 0xE0 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
        *len = 2;
        c = ((c & 0x1F) << 6) | (p[1] & 0x3F);
        if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
        if (c == 0x178) return 0xFF;
        if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c + (c & 1);
        if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
        if (c >= 0x410 && c <= 0x42F) return c + 32;
        if (c >= 0x400 && c <= 0x40F) return c + 80;
        return c;
    }
    // Longer characters have no case here; their bytes are compared as they are.
    return 0x110000 + c;
}

void PutUtf8(uint32_t c, std::string* out) {
    if (c < 0x80) {
        *out += (char)c;
    } else if (c < 0x800) {
        *out += (char)(0xC0 | (c >> 6));
        *out += (char)(0x80 | (c & 0x3F));
    } else {
        *out += (char)(c - 0x110000);
    }
}

typedef unsigned char Bytes16 __attribute__((vector_size(16)));

// The text looked for, folded, and two of its ASCII bytes that the scan compares sixteen places
// at a time before a place is compared whole.
struct Needle {
    std::string folded;
    size_t first = 0, last = 0;  // offsets of the two bytes
    bool ascii = false;          // there are such bytes
    unsigned char orFirst = 0, orLast = 0, first8 = 0, last8 = 0;
    bool canStart[256] = {};  // the bytes that a place where it occurs can start with

    explicit Needle(const char* what, size_t cb) {
        const auto* p = reinterpret_cast<const unsigned char*>(what);
        for (size_t i = 0, len; i < cb; i += len) PutUtf8(FoldedAt(p + i, p + cb, &len), &folded);
        size_t lenFirst;
        const auto* f = reinterpret_cast<const unsigned char*>(folded.data());
        const uint32_t c0 = FoldedAt(f, f + folded.size(), &lenFirst);
        for (unsigned b = 0; b < 256; ++b) {
            const unsigned char two[2] = {(unsigned char)b, 0x80};
            size_t len;
            // A lead byte starts the first character when one of its characters folds to it.
            for (unsigned next = 0x80; next < (b >= 0xC2 && b < 0xE0 ? 0xC0u : 0x81u); ++next) {
                const unsigned char pair[2] = {(unsigned char)b, (unsigned char)next};
                if (FoldedAt(b >= 0x80 ? pair : two, (b >= 0x80 ? pair : two) + 2, &len) == c0) canStart[b] = true;
            }
        }
        for (size_t i = 0; i < folded.size(); ++i) {
            if ((unsigned char)folded[i] >= 0x80) continue;
            if (!ascii) first = i;
            last = i;
            ascii = true;
        }
        if (ascii) {
            first8 = (unsigned char)folded[first];
            last8 = (unsigned char)folded[last];
            orFirst = first8 >= 'a' && first8 <= 'z' ? 0x20 : 0;
            orLast = last8 >= 'a' && last8 <= 'z' ? 0x20 : 0;
        }
    }

    bool at(const unsigned char* p, const unsigned char* end) const {
        const auto* f = reinterpret_cast<const unsigned char*>(folded.data());
        for (size_t i = 0, len; i < folded.size(); i += len) {
            if (f[i] < 0x80 && p[i] < 0x80) {
                len = 1;
                if ((p[i] >= 'A' && p[i] <= 'Z' ? p[i] + 32 : p[i]) != f[i]) return false;
                continue;
            }
            size_t lenNeedle;
            if (FoldedAt(p + i, end, &len) != FoldedAt(f + i, f + folded.size(), &lenNeedle) || len != lenNeedle)
                return false;
        }
        return true;
    }

#if defined(__x86_64__)
    static bool wide() {
        static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
        return avx2;
    }
    // The places from *s on where the two bytes match, compared whole; *s ends where fewer than a
    // vector's places are left before limit. The first place where it occurs, or SIZE_MAX.
    __attribute__((target("avx2"))) size_t scanAvx2(const unsigned char* t, size_t size, size_t* s,
                                                    size_t limit) const {
        const __m256i o1 = _mm256_set1_epi8((char)orFirst), v1 = _mm256_set1_epi8((char)first8);
        const __m256i o2 = _mm256_set1_epi8((char)orLast), v2 = _mm256_set1_epi8((char)last8);
        for (size_t i = *s; i + 32 <= limit; i += 32) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + first));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + i + last));
            uint32_t hits = (uint32_t)_mm256_movemask_epi8(
                _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, o1), v1),
                                 _mm256_cmpeq_epi8(_mm256_or_si256(b, o2), v2)));
            for (; hits; hits &= hits - 1)
                if (at(t + i + (size_t)__builtin_ctz(hits), t + size)) return i + (size_t)__builtin_ctz(hits);
            *s = i + 32;
        }
        return SIZE_MAX;
    }
#endif

    // The first place in [from, limit) where it occurs in t[0, size); SIZE_MAX when none.
    size_t forward(const unsigned char* t, size_t size, size_t from, size_t limit) const {
        const size_t n = folded.size();
        if (n == 0 || n > size) return SIZE_MAX;
        limit = std::min(limit, size - n + 1);
        size_t s = from;
        if (ascii) {
#if defined(__x86_64__)
            // Most searches end here, 32 places at a time, where the processor can.
            if (wide()) {
                const size_t k = scanAvx2(t, size, &s, limit);
                if (k != SIZE_MAX) return k;
            }
#endif
            const Bytes16 zero = {};
            const Bytes16 o1 = zero + orFirst, v1 = zero + first8, o2 = zero + orLast, v2 = zero + last8;
            for (; s + 16 <= limit; s += 16) {
                Bytes16 a, b;
                std::memcpy(&a, t + s + first, 16);
                std::memcpy(&b, t + s + last, 16);
                const auto hit = ((a | o1) == v1) & ((b | o2) == v2);
                uint64_t half[2];
                std::memcpy(half, &hit, sizeof half);
                for (int h = 0; h < 2; ++h)
                    for (uint64_t bits = half[h]; bits;) {
                        const int z = __builtin_ctzll(bits);
                        const size_t k = s + 8 * h + (size_t)z / 8;
                        if (at(t + k, t + size)) return k;
                        bits &= ~(0xFFull << (z & ~7));
                    }
            }
        }
        for (; s < limit; ++s)
            if (canStart[t[s]] && at(t + s, t + size)) return s;
        return SIZE_MAX;
    }
};

// The first (backward: the last) place in [lo, hi) where it occurs; SIZE_MAX when none.
size_t FindBetween(const char* text, size_t size, const char* what, size_t cbWhat, size_t lo, size_t hi,
                   bool backward) {
    const Needle needle(what, cbWhat);
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    hi = std::min(hi, size);
    if (lo >= hi) return SIZE_MAX;
    if (!backward) return needle.forward(t, size, lo, hi);
    // Forward through blocks that end where the last one began, keeping the last place.
    const size_t kBlock = 1u << 20;
    while (hi > lo) {
        const size_t from = hi - lo > kBlock ? hi - kBlock : lo;
        size_t last = SIZE_MAX;
        for (size_t s = from; (s = needle.forward(t, size, s, hi)) != SIZE_MAX; ++s) last = s;
        if (last != SIZE_MAX) return last;
        hi = from;
    }
    return SIZE_MAX;
}

// The state of the search: its text, and where it was found last in which view.
std::string findText;
size_t foundAt = SIZE_MAX;
uint64_t foundIn = 0;  // the version of the view's text then
std::string note;

bool FoundHere() { return foundAt != SIZE_MAX && foundIn == infobuffer.version(); }

// Finds the text from the occurrence found last, or from the top of the view, going round the
// end of the file; the view is brought to it and the title says how it went.
void Find(HWND hwnd, bool backward) {
    note.clear();
    const size_t size = infobuffer.size();
    size_t at = SIZE_MAX;
    bool wrapped = false;
    if (size > 0 && !findText.empty()) {
        // Before the top of the view, or from it, until something has been found in this text.
        size_t from = infobuffer.offsetOf(std::min(iVscrollPos, std::max<LONG>(0, TotalLines - 1)));
        if (FoundHere()) from = backward ? foundAt : foundAt + 1;
        const char* t = infobuffer.data();
        at = FindInText(t, size, findText.data(), findText.size(), from, backward);
        // Round the end: what the first search did not go through.
        if (at == SIZE_MAX) {
            at = backward ? FindBetween(t, size, findText.data(), findText.size(), from, size, true)
                          : FindBetween(t, size, findText.data(), findText.size(), 0, from, false);
            wrapped = at != SIZE_MAX;
        }
    }
    if (at == SIZE_MAX) {
        note = "\"" + findText + "\" not found";
        return;
    }
    if (wrapped) note = backward ? "wrapped to the end" : "wrapped to the top";
    foundAt = at;
    foundIn = infobuffer.version();
    const LONG line = infobuffer.lineOf(at);
    const LINE piece = infobuffer.line(line);
    ViewShowFound(hwnd, line, (size_t)(infobuffer.data() + at - piece.text), findText.size());
    SelectLines(hwnd, line, line);  // for Ctrl+C
}

BOOL findAccepted;

MRESULT EXPENTRY FindDlgProc(HWND hWnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG:
        CenterDialog(hWnd);
        WinSendDlgItemMsg(hWnd, IDC_FIND_TEXT, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXFINDTEXT), 0);
        WinSetDlgItemText(hWnd, IDC_FIND_TEXT, findText.c_str());
        FocusField(hWnd, IDC_FIND_TEXT);  // typing replaces the text looked for last
        return MRFROMSHORT(TRUE);
    case WM_PAINT: PaintDialog(hWnd, IDC_FIND_TEXT, 0); return 0;
    case WM_COMMAND: {
        const USHORT id = SHORT1FROMMP(mp1);
        if (id == IDC_FIND_OK) {
            CHAR szText[CCHMAXFINDTEXT + 1] = "";
            WinQueryDlgItemText(hWnd, IDC_FIND_TEXT, sizeof szText, szText);
            findAccepted = szText[0] != 0;
            if (findAccepted) findText = szText;
        }
        WinDismissDlg(hWnd, id);  // Cancel, Escape and OK alike
        return 0;
    }
    default: return WinDefDlgProc(hWnd, msg, mp1, mp2);
    }
}

}  // namespace

size_t FindInText(const char* text, size_t size, const char* what, size_t cbWhat, size_t from, bool backward) {
    return backward ? FindBetween(text, size, what, cbWhat, 0, from, true)
                    : FindBetween(text, size, what, cbWhat, from, SIZE_MAX, false);
}

void FindAsk(HWND hwnd) {
    findAccepted = FALSE;
    WinDlgBox(HWND_DESKTOP, hwnd, FindDlgProc, NULLHANDLE, IDD_FIND, nullptr);
    if (findAccepted)
        Find(hwnd, false);
    else
        note.clear();  // cancelled: as another command
}

void FindAgain(HWND hwnd, BOOL backward) {
    if (findText.empty())
        FindAsk(hwnd);
    else
        Find(hwnd, backward);
}

LONG FoundLine(void) { return FoundHere() ? infobuffer.lineOf(foundAt) : -1; }

void FindTextGrew(uint64_t oldVersion, size_t kept) {
    if (foundAt == SIZE_MAX || foundIn != oldVersion || foundAt + findText.size() > kept) return;
    foundIn = infobuffer.version();
}

const char* FindNote(void) { return note.c_str(); }

void FindClearNote(void) { note.clear(); }
