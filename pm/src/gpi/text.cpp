// text.cpp - strings in a presentation space: at the current position, and laid out in a rectangle.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "gpi/font.h"
#include "gpi/ps.h"

namespace pm {
namespace {

constexpr uint32_t kHalftoneRgb = 0x808080;  // the disabled look

// Rounds down where plain division rounds towards zero: -3 gives -2, not -1. WinDrawText passes a
// negative value when the text is larger than its rectangle.
LONG floorHalf(LONG v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// The text as shown with mnemonics: "~" disappears and marks the next character, "~~" is a "~".
struct MnemonicText {
    std::string shown;
    int markStart = -1;  // byte offset in shown of the marked character
    int markLength = 0;
};

// Goes by the lead byte alone; a continuation byte counts as a sequence of one.
int utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Only the first marked character is recorded, though the later single "~" are dropped too.
// "~File" gives "File" with markStart 0 and markLength 1; "A~~B" gives "A~B" with no mark.
MnemonicText stripMnemonics(const char* text, size_t len) {
    MnemonicText out;
    out.shown.reserve(len);
    for (size_t i = 0; i < len; ++i) {
        if (text[i] != '~') {
            out.shown += text[i];
            continue;
        }
        if (++i >= len) break;  // a lone trailing "~" marks nothing
        if (text[i] != '~' && out.markStart < 0) {
            out.markStart = static_cast<int>(out.shown.size());
            // Capped by the bytes left, so that a sequence cut off by len does not make the mark
            // reach past the text. Only the lead byte is appended below; the rest follow through
            // the ordinary branch.
            out.markLength = std::min<int>(utf8SequenceLength(static_cast<unsigned char>(text[i])),
                                           static_cast<int>(len - i));
        }
        out.shown += text[i];
    }
    return out;
}

// Measures the text as it will appear, so that a "~" which is not drawn does not push a word onto
// the next line.
int shownWidth(const Font* font, const char* text, size_t len, bool mnemonic) {
    if (!mnemonic) return fontTextWidth(font, text, static_cast<int>(len));
    const std::string shown = stripMnemonics(text, len).shown;
    return fontTextWidth(font, shown.data(), static_cast<int>(shown.size()));
}

// What one call draws: the bytes of the line and the bytes it uses up, which also takes the line
// break, or with word breaking the spaces where the line was broken.
struct Line {
    size_t drawn = 0;
    size_t consumed = 0;
};

// First finds the hard line break, then shortens the line to whole words if it is too wide.
// "ab\r\ncd" gives drawn 2 and consumed 4, since a CR LF pair counts as one break.
Line takeLine(const Font* font, const char* text, size_t len, ULONG fl, LONG maxWidth) {
    Line line;
    size_t end = 0;
    while (end < len && text[end] != '\n' && text[end] != '\r') ++end;
    line.drawn = end;
    line.consumed = end;
    if (end < len) line.consumed += (text[end] == '\r' && end + 1 < len && text[end + 1] == '\n') ? 2 : 1;

    const bool mnemonic = fl & DT_MNEMONIC;
    if (!(fl & DT_WORDBREAK) || shownWidth(font, text, end, mnemonic) <= maxWidth) return line;
    // The most whole words that fit; at least the first word, however long.
    size_t fit = 0;
    // i is the end of a candidate line, just past a word's last character. For "one two  three"
    // with room for "one two", fit becomes 3, then 7, and the attempt at 14 is too wide: drawn is
    // 7 and consumed is 9, past both spaces.
    for (size_t i = 1; i <= end; ++i) {
        bool wordEnds = (i == end || text[i] == ' ') && text[i - 1] != ' ';
        if (!wordEnds) continue;
        // The first word is accepted without measuring, so a word wider than the rectangle still
        // uses up text and a caller going line by line moves on.
        if (fit != 0 && shownWidth(font, text, i, mnemonic) > maxWidth) break;
        fit = i;
    }
    line.drawn = fit;
    line.consumed = fit;
    while (line.consumed < end && text[line.consumed] == ' ') ++line.consumed;
    return line;
}

// Narrows a presentation space's clip for the length of one call.
class ClipToRect {
public:
    // The rectangle is in window coordinates while the clip is intersected in those shifted by the
    // origin, hence the offset. The old clip is copied before it is narrowed.
    ClipToRect(PresentationSpace* ps, const RECTL& windowRect) : ps_(ps), saved_(ps->clip) {
        ps_->clip.intersect(rectOffset(windowRect, ps->orgX, ps->orgY));
    }
    ~ClipToRect() { ps_->clip = std::move(saved_); }
    ClipToRect(const ClipToRect&) = delete;
    ClipToRect& operator=(const ClipToRect&) = delete;

private:
    PresentationSpace* ps_;
    Region saved_;
};

}  // namespace
}  // namespace pm

using namespace pm;

// Draws at the current position and then advances it by what psText returns, so that successive
// calls continue on the same baseline.
LONG APIENTRY GpiCharString(HPS hps, LONG lCount, PCSZ pchString) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || lCount < 0 || (!pchString && lCount > 0)) return GPI_ERROR;
    if (lCount == 0) return GPI_OK;
    const Font* font = psCurrentFont(ps);
    const POINTL at = ps->pos;
    if (ps->backMix == BM_OVERPAINT) {
        const FontInfo& fi = fontInfo(font);
        const int width = fontTextWidth(font, pchString, lCount);
        // The background goes down before the glyphs, from the descent below the baseline to the
        // ascent above it; filled afterwards, it would cover the text.
        psFillRect(ps, RECTL{at.x, at.y - fi.descent, at.x + width, at.y + fi.ascent},
                   psResolveColor(ps, ps->backColor, true));
    }
    ps->pos.x += psText(ps, font, at.x, at.y, pchString, lCount, psResolveColor(ps, ps->color, false));
    return GPI_OK;
}

// The current position ends up after the string, not at the given point, because GpiCharString
// advances it.
LONG APIENTRY GpiCharStringAt(HPS hps, const POINTL* pptlPoint, LONG lCount, PCSZ pchString) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !pptlPoint) return GPI_ERROR;
    ps->pos = *pptlPoint;
    return GpiCharString(hps, lCount, pchString);
}

// The corners relative to the start of the baseline; TXTBOX_CONCAT is where the next string goes.
BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || lCount1 < 0 || (!pchString && lCount1 > 0) || lCount2 < 0 || (!aptlPoints && lCount2 > 0)) return FALSE;
    const Font* font = psCurrentFont(ps);
    const FontInfo& fi = fontInfo(font);
    const LONG w = lCount1 > 0 ? fontTextWidth(font, pchString, lCount1) : 0;
    POINTL box[TXTBOX_COUNT];
    box[TXTBOX_TOPLEFT] = POINTL{0, fi.ascent};
    box[TXTBOX_BOTTOMLEFT] = POINTL{0, -fi.descent};
    box[TXTBOX_TOPRIGHT] = POINTL{w, fi.ascent};
    box[TXTBOX_BOTTOMRIGHT] = POINTL{w, -fi.descent};
    box[TXTBOX_CONCAT] = POINTL{w, 0};
    // A smaller count gets just the first corners, and a count above TXTBOX_COUNT leaves the rest
    // of the caller's array untouched.
    for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; ++i) aptlPoints[i] = box[i];
    return TRUE;
}

// Handles one line per call and returns the bytes used up, so a caller can advance the text by the
// result and call again for the next line. A negative count means the text ends at its NUL.
LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCSZ pchText, PRECTL prcl, LONG clrFore, LONG clrBack, ULONG flCmd) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !pchText || !prcl) return 0;
    const size_t len = cchText < 0 ? std::strlen(pchText) : static_cast<size_t>(cchText);
    const RECTL rect = *prcl;
    const Font* font = psCurrentFont(ps);
    const FontInfo& fi = fontInfo(font);

    const Line line = takeLine(font, pchText, len, flCmd, rect.xRight - rect.xLeft);
    MnemonicText text;
    if (flCmd & DT_MNEMONIC)
        text = stripMnemonics(pchText, line.drawn);
    else
        text.shown.assign(pchText, line.drawn);
    const int shownLen = static_cast<int>(text.shown.size());
    const LONG width = fontTextWidth(font, text.shown.data(), shownLen);

    LONG x = rect.xLeft;
    // DT_RIGHT wins over DT_CENTER, and DT_BOTTOM over DT_VCENTER below, when both are given.
    if (flCmd & DT_RIGHT)
        x = rect.xRight - width;
    else if (flCmd & DT_CENTER)
        x = rect.xLeft + floorHalf(rect.xRight - rect.xLeft - width);
    // The baseline is placed so that the ascent reaches the top edge. For DT_VCENTER with a
    // rectangle from 0 to 20, baselineExt 16 and descent 4, it is 0 + 2 + 4 = 6.
    LONG baseline = rect.yTop - fi.ascent;
    if (flCmd & DT_BOTTOM)
        baseline = rect.yBottom + fi.descent;
    else if (flCmd & DT_VCENTER)
        baseline = rect.yBottom + floorHalf(rect.yTop - rect.yBottom - fi.baselineExt) + fi.descent;

    // A query returns before the clip is touched or anything is painted; the caller's rectangle
    // becomes the extent of this one line.
    if (flCmd & DT_QUERYEXTENT) {
        *prcl = RECTL{x, baseline - fi.descent, x + width, baseline + fi.ascent};
        return static_cast<LONG>(line.consumed);
    }

    ClipToRect clip(ps, rect);
    if (flCmd & DT_ERASERECT) psFillRect(ps, rect, psResolveColor(ps, clrBack, true));
    // The underlines below use the same colour, so they turn grey with the text.
    const uint32_t fore = (flCmd & DT_HALFTONE) ? kHalftoneRgb : psResolveColor(ps, clrFore, false);
    psText(ps, font, x, baseline, text.shown.data(), shownLen, fore);
    // Underlines sit on the row just below the baseline.
    if (flCmd & DT_UNDERSCORE && width > 0) psHLine(ps, x, x + width - 1, baseline - 1, fore);
    if (text.markStart >= 0) {
        // The width of the text before the mark gives its start, which also holds for proportional
        // fonts.
        const LONG markX = x + fontTextWidth(font, text.shown.data(), text.markStart);
        const LONG markWidth = fontTextWidth(font, text.shown.data() + text.markStart, text.markLength);
        if (markWidth > 0) psHLine(ps, markX, markX + markWidth - 1, baseline - 1, fore);
    }
    return static_cast<LONG>(line.consumed);
}
