// fontlist.cpp - the public font list that GpiQueryFonts offers, and the screen's device context
// (GpiQueryDevice, DevQueryCaps), whose font resolution the list's bitmap fonts are made for.
//
// The list holds, for each of the five system faces, bitmap fonts made for the screen's 96 x 96
// dpi at 8, 10, 12, 14, 18 and 24 points; one outline entry, which stands for the face at any
// size; and, for "Helv" and "Tms Rmn", bitmap fonts made for a 120 x 120 dpi display at 10 and 12
// points. A program that surveys the list for the fonts of its device must pass over those.
//
// Listing fonts opens no face. A program may survey the list at every paint, and the survey copies
// out every record of a face, so the records cannot wait for FreeType: their measures come from
// the design of each face (its units per em, ascender, descender, widths, as the font files give
// them), scaled to the entry's size and resolution and rounded as FreeType rounds its size metrics.
// For the faces the system draws with they are the measures that GpiQueryFontMetrics reports once
// such a font is created. Should a face be missing and another one stand in, the list still
// describes the face it asked for; the created font then reports what it is really drawn with.
//
// A record is built from its face, size and resolution alone; its measures are worked out when
// GpiQueryFonts first copies it out and kept from then on.
#include "gpi/fontlist.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#include "gpi/font.h"
#include "gpi/ps.h"
#include "gpi/screen.h"

namespace pm {

namespace {

// The design of a face, in font units, as its font file gives it (the values FreeType reads:
// the horizontal header's ascender, descender and line height, the OS/2 table's average width,
// x-height, weight and PANOSE numbers, the post table's underline).
struct FaceDesign {
    const char* face;    // the system face name
    const char* family;  // the face it is drawn with
    int unitsPerEm;
    int ascender, descender, height;  // descender negative; height is the line distance
    int maxAdvance;                   // the widest advance of any glyph
    int avgCharWidth;                 // OS/2 xAvgCharWidth
    int fixedAdvance;                 // the one advance of a fixed-pitch face, 0 otherwise
    int xHeight;                      // 0 when the font does not give it
    int underlinePosition, underlineThickness;
    int weight;  // OS/2 usWeightClass, 100..900
    int widthClass;
    BYTE panose[10];
};

const FaceDesign kDesigns[] = {
    {"System Proportional",
     "DejaVu Sans",
     2048,
     1901,
     -483,
     2384,
     3838,
     1038,
     0,
     0,
     -85,
     90,
     400,
     5,
     {2, 11, 6, 3, 3, 8, 4, 2, 2, 4}},
    {"System Monospaced",
     "DejaVu Sans Mono",
     2048,
     1901,
     -483,
     2384,
     1233,
     1233,
     1233,
     0,
     -85,
     90,
     400,
     5,
     {2, 11, 6, 9, 3, 8, 4, 2, 2, 4}},
    {"Courier",
     "Liberation Mono",
     2048,
     1705,
     -615,
     2320,
     1229,
     1229,
     1229,
     1082,
     -435,
     84,
     400,
     5,
     {2, 7, 4, 9, 2, 2, 5, 2, 4, 4}},
    {"Helv",
     "Liberation Sans",
     2048,
     1854,
     -434,
     2355,
     2740,
     1187,
     0,
     1082,
     -142,
     150,
     400,
     5,
     {2, 11, 6, 4, 2, 2, 2, 2, 2, 4}},
    {"Tms Rmn",
     "Liberation Serif",
     2048,
     1825,
     -443,
     2355,
     2730,
     1124,
     0,
     940,
     -173,
     100,
     400,
     5,
     {2, 2, 6, 3, 5, 4, 5, 2, 3, 4}},
};

// The sizes of the bitmap fonts for the screen, in tenths of a point.
const SHORT kScreenSizes[] = {80, 100, 120, 140, 180, 240};

// The bitmap fonts made for another display: faces, resolution and sizes.
const char* const kOtherResFaces[] = {"Helv", "Tms Rmn"};
constexpr SHORT kOtherRes = 120;
const SHORT kOtherResSizes[] = {100, 120};

// The outline entry of a face: its nominal size and the range it scales over.
constexpr SHORT kOutlineNominal = 120, kOutlineMinimum = 40, kOutlineMaximum = 720;

struct Entry {
    FONTMETRICS fm;
    int design = -1;       // index into kDesigns; -1 for a record given whole
    bool measured = true;  // the measures of fm are filled
};

struct FontList {
    bool built = false;
    std::vector<Entry> entries;
    long copies = 0;
};

FontList& fontList() {
    static FontList list;
    return list;
}

// ---- Measures from the design: FreeType's fixed-point arithmetic and rounding ----------------

// a * b / 65536, rounded, as FT_MulFix.
int64_t mulFix(int64_t a, int64_t b) {
    int64_t p = a * b;
    return p < 0 ? -((-p + 0x8000) >> 16) : (p + 0x8000) >> 16;
}

// a * 65536 / b, rounded (a >= 0, b > 0), as FT_DivFix.
int64_t divFix(int64_t a, int64_t b) { return ((a << 16) + b / 2) / b; }

int64_t floor26(int64_t v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }
int64_t ceil26(int64_t v) { return -floor26(-v); }
int round26(int64_t v) { return static_cast<int>(std::lround(static_cast<double>(v) / 64.0)); }

// The measures of the face at tenths / 10 points for a device of xRes x yRes dots per inch.
FontInfo designInfo(const FaceDesign& d, int tenths, int xRes, int yRes) {
    // The pixel size in 26.6, as FT_Set_Char_Size works it out, and the scales from font units.
    const int64_t size = static_cast<int64_t>(tenths) * 64 / 10;
    const int64_t pxW = (size * xRes + 36) / 72, pxH = (size * yRes + 36) / 72;
    const int64_t xScale = divFix(pxW, d.unitsPerEm), yScale = divFix(pxH, d.unitsPerEm);
    const int xPpem = static_cast<int>((pxW + 32) >> 6), yPpem = static_cast<int>((pxH + 32) >> 6);

    FontInfo fi;
    fi.faceName = d.face;
    fi.familyName = d.family;
    fi.pointSize = tenths / 10;
    fi.fixedPitch = d.fixedAdvance > 0;
    // The ascender is rounded up, the descender down, the line height and the widest advance to
    // the nearest pixel.
    fi.ascent = static_cast<int>(ceil26(mulFix(d.ascender, yScale)));
    fi.descent = static_cast<int>(-floor26(mulFix(d.descender, yScale)));
    fi.baselineExt = fi.ascent + fi.descent;
    const int lineHeight = round26(mulFix(d.height, yScale));
    const int widest = round26(mulFix(d.maxAdvance, xScale));
    fi.externalLeading = std::max(0, lineHeight - fi.baselineExt);
    fi.emHeight = yPpem;
    fi.internalLeading = std::max(0, fi.baselineExt - fi.emHeight);
    // A hinted advance is scaled at the whole number of pixels per em.
    if (fi.fixedPitch)
        fi.avgCharWidth = static_cast<int>(std::lround(static_cast<double>(d.fixedAdvance) * xPpem / d.unitsPerEm));
    else
        fi.avgCharWidth = round26(mulFix(d.avgCharWidth, xScale));
    fi.maxCharInc = fi.fixedPitch ? fi.avgCharWidth : std::max(fi.avgCharWidth, widest);
    fi.xHeight = d.xHeight > 0 ? round26(mulFix(d.xHeight, yScale)) : fi.emHeight / 2;
    int weight = std::clamp((d.weight + 50) / 100, 1, 9);
    fi.weightClass = weight == 4 ? 5 : weight;
    fi.widthClass = d.widthClass;
    fi.underlinePosition = std::max(1, -round26(mulFix(d.underlinePosition, yScale)));
    fi.underlineSize = std::max(1, round26(mulFix(d.underlineThickness, yScale)));
    return fi;
}

void copyName(CHAR (&dst)[FACESIZE], const char* src) {
    std::memset(dst, 0, FACESIZE);
    std::strncpy(dst, src, FACESIZE - 1);
}

// A record with what the list knows without measuring: names, match number, sizes, resolution,
// type and definition.
Entry makeEntry(int design, LONG match, SHORT nominal, SHORT minimum, SHORT maximum, SHORT res, USHORT fsDefn) {
    Entry e;
    e.fm = FONTMETRICS{};
    e.design = design;
    e.measured = false;
    const FaceDesign& d = kDesigns[design];
    copyName(e.fm.szFamilyname, d.family);
    copyName(e.fm.szFacename, d.face);
    e.fm.usCodePage = 1208;
    e.fm.lMatch = match;
    e.fm.sNominalPointSize = nominal;
    e.fm.sMinimumPointSize = minimum;
    e.fm.sMaximumPointSize = maximum;
    e.fm.sXDeviceRes = e.fm.sYDeviceRes = res;
    e.fm.fsType = d.fixedAdvance > 0 ? FM_TYPE_FIXED : 0;
    e.fm.fsDefn = fsDefn;
    return e;
}

void measure(Entry& e) {
    if (e.measured) return;
    e.measured = true;
    const FaceDesign& d = kDesigns[e.design];
    FONTMETRICS fm;
    fontInfoFillMetrics(designInfo(d, e.fm.sNominalPointSize, e.fm.sXDeviceRes, e.fm.sYDeviceRes), fm);
    fm.lMatch = e.fm.lMatch;
    fm.sNominalPointSize = e.fm.sNominalPointSize;
    fm.sMinimumPointSize = e.fm.sMinimumPointSize;
    fm.sMaximumPointSize = e.fm.sMaximumPointSize;
    fm.sXDeviceRes = e.fm.sXDeviceRes;
    fm.sYDeviceRes = e.fm.sYDeviceRes;
    fm.fsDefn = e.fm.fsDefn;
    std::memcpy(&fm.panose, d.panose, sizeof d.panose);
    e.fm = fm;
}

void buildSystemList(FontList& list) {
    list.entries.clear();
    // Each face's screen sizes and its outline entry, and the other display's sizes of its faces.
    list.entries.reserve(std::size(kDesigns) * (std::size(kScreenSizes) + 1) +
                         std::size(kOtherResFaces) * std::size(kOtherResSizes));
    LONG match = kFirstListedMatch;
    for (int design = 0; design < static_cast<int>(std::size(kDesigns)); ++design) {
        for (SHORT size : kScreenSizes)
            list.entries.push_back(makeEntry(design, match++, size, size, size, kScreenFontRes, 0));
        for (const char* face : kOtherResFaces) {
            if (std::strcmp(face, kDesigns[design].face) != 0) continue;
            for (SHORT size : kOtherResSizes)
                list.entries.push_back(makeEntry(design, match++, size, size, size, kOtherRes, 0));
        }
        list.entries.push_back(makeEntry(design, match++, kOutlineNominal, kOutlineMinimum, kOutlineMaximum,
                                         kScreenFontRes, FM_DEFN_OUTLINE));
    }
    list.built = true;
}

FontList& builtList() {
    FontList& list = fontList();
    if (!list.built) buildSystemList(list);
    return list;
}

// Whether the entry belongs to the face asked for: its name exactly as the list spells it; no
// name asks for every face.
bool ofFace(const Entry& e, PCSZ face) { return !face || std::strncmp(e.fm.szFacename, face, FACESIZE) == 0; }

// The screen's device context, the only one there is.
constexpr HDC kScreenDc = 0x5C4EE7;

// Pixels per metre at 96 dots per inch.
constexpr LONG kPelsPerMetre = 3780;

LONG screenCap(LONG cap) {
    switch (cap) {
    case CAPS_WIDTH: return screen().width;
    case CAPS_HEIGHT: return screen().height;
    case CAPS_HORIZONTAL_RESOLUTION:
    case CAPS_VERTICAL_RESOLUTION: return kPelsPerMetre;
    case CAPS_HORIZONTAL_FONT_RES:
    case CAPS_VERTICAL_FONT_RES: return kScreenFontRes;
    default: return 0;
    }
}

}  // namespace

const FONTMETRICS* publicFontByMatch(LONG match) {
    for (const Entry& e : builtList().entries)
        if (e.fm.lMatch == match) return &e.fm;
    return nullptr;
}

void setPublicFontListForTests(std::vector<FONTMETRICS> fonts) {
    FontList& list = fontList();
    list.entries.clear();
    for (const FONTMETRICS& fm : fonts) {
        Entry e;
        e.fm = fm;
        list.entries.push_back(e);
    }
    list.built = true;
}

void restorePublicFontList() { buildSystemList(fontList()); }

long fontListCopies() { return fontList().copies; }

}  // namespace pm

// ---------------------------------------------------------------------------------------------
// The calls of the graphics interface
// ---------------------------------------------------------------------------------------------
using namespace pm;

// With no count asked for (or nowhere to put the records) the result is the number of public
// fonts of the face. Otherwise up to *plReqFonts records go to afmMetrics, one every
// lMetricsLength bytes and each cut to that length; *plReqFonts becomes the number copied and
// the result is the number of the face's fonts that did not fit. There are no private fonts.
LONG APIENTRY GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts, LONG lMetricsLength,
                            PFONTMETRICS afmMetrics) {
    if (!psFromHandle(hps) || !plReqFonts || *plReqFonts < 0) return GPI_ALTERROR;
    FontList& list = builtList();
    // Every call that brings a buffer is counted, even one that asks for no record: a program
    // that surveys the list shows by this that it allocated nothing for a face without fonts.
    if (afmMetrics) ++list.copies;
    const bool copying = *plReqFonts > 0 && afmMetrics;
    if (copying && lMetricsLength <= 0) return GPI_ALTERROR;
    if (!(flOptions & QF_PUBLIC)) {
        if (copying) *plReqFonts = 0;
        return 0;
    }
    if (!copying) {
        LONG available = 0;
        for (const Entry& e : list.entries) available += ofFace(e, pszFacename);
        return available;
    }
    const size_t length = std::min<size_t>(static_cast<size_t>(lMetricsLength), sizeof(FONTMETRICS));
    auto* out = reinterpret_cast<unsigned char*>(afmMetrics);
    LONG copied = 0, remaining = 0;
    for (Entry& e : list.entries) {
        if (!ofFace(e, pszFacename)) continue;
        if (copied == *plReqFonts) {
            ++remaining;
            continue;
        }
        measure(e);
        std::memcpy(out + static_cast<size_t>(copied) * static_cast<size_t>(lMetricsLength), &e.fm, length);
        ++copied;
    }
    *plReqFonts = copied;
    return remaining;
}

// Every presentation space draws on the screen.
HDC APIENTRY GpiQueryDevice(HPS hps) { return psFromHandle(hps) ? kScreenDc : NULLHANDLE; }

// lCount capabilities from lStart on: the screen's size in pixels, its resolution in pixels per
// metre, its font resolution in dots per inch; 0 for what the screen does not describe.
BOOL APIENTRY DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray) {
    if (hdc != kScreenDc || lStart < 0 || lCount < 0 || (lCount > 0 && !alArray)) return FALSE;
    for (LONG i = 0; i < lCount; ++i) alArray[i] = screenCap(lStart + i);
    return TRUE;
}
