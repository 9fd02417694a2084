// font.cpp - system faces found with fontconfig (or its remembered choices), opened with FreeType,
// glyphs rasterised on first use or taken from the glyph cache of earlier runs.
#include "gpi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "gpi/blend.h"
#include "base/cachefile.h"
#include "gpi/fontcache.h"
#include "gpi/fontlist.h"
#include "gpi/fontmatch.h"
#include "gpi/glyphcache.h"
#include "gpi/ps.h"
#include "base/utf8.h"
#include "gpi/screen.h"
#include "base/startup.h"

namespace pm {

struct Font {
    struct Glyph {
        int advance = 0;
        int left = 0;  // bitmap's left column relative to the pen
        int top = 0;   // bitmap's top row: pixels above the baseline (its row is top - 1)
        int width = 0, height = 0;
        enum State : uint8_t { Empty, Cached, Ready } state = Empty;  // Cached: from the glyph cache, not yet used
        bool ownFace = false;               // drawn from the font's own face, so the glyph cache may keep it
        const uint8_t* coverage = nullptr;  // width * height grey levels, top row first
        std::unique_ptr<uint8_t[]> bits;    // the coverage of a glyph rasterised in this run
    };

    // Opened at once, or, for a font that the glyph cache holds, at its first glyph that the cache
    // lacks. Null only when the system offers no usable font at all.
    mutable FT_Face face = nullptr;
    mutable bool faceOpened = false;
    int systemFace = 0;  // of kSystemFaces, whose family fontconfig is asked for
    FaceFile file;       // the face file chosen
    bool fileFromCache = false;
    mutable std::string fileState;  // what a stat of it said; empty when unknown: nothing is cached
    bool hasPanose = false;
    uint8_t panose[10] = {};
    FontInfo info;
    int scale = 1;  // drawn this many times as large as on a screen of 96 dpi
    // Faces that lend glyphs that face lacks, opened at this font's size, by file and index.
    mutable std::map<std::pair<std::string, int>, FT_Face> lenders;
    // The cache is filled while drawing through const Font pointers. Latin-1 is nearly all the
    // text there is: its glyphs are found by index, in blocks made at the first glyph of each, so
    // that a font that shows only ASCII holds two of the four.
    static constexpr uint32_t kLowBlock = 64;
    mutable std::array<std::unique_ptr<Glyph[]>, 256 / kLowBlock> low;
    mutable std::unordered_map<uint32_t, Glyph> high;

    Glyph& slot(uint32_t cp) const {
        if (cp >= 256) return high[cp];
        std::unique_ptr<Glyph[]>& block = low[cp / kLowBlock];
        if (!block) block = std::make_unique<Glyph[]>(kLowBlock);
        return block[cp % kLowBlock];
    }
};

// An earlier run's choice serves while fontconfig's inputs are unchanged, as they nearly always
// are, so that a start need not load fontconfig's whole configuration.
bool chooseFaceFile(FontFileCache& cache, const std::string& family, bool bold, bool italic, FaceFile* out,
                    std::string* fileState) {
    if (cache.find(family, bold, italic, out, fileState)) return true;
    *out = fontconfigMatch(family, bold, italic);
    if (!out->file.empty()) cache.remember(family, bold, italic, *out, fontconfigInputs());
    if (fileState) *fileState = out->file.empty() ? "" : fileStateOf(out->file);
    return false;
}

namespace {

struct SystemFace {
    const char* name;
    const char* family;   // what fontconfig is asked for
    const char* package;  // the Debian package that provides it
};

const SystemFace kSystemFaces[] = {
    {"System Proportional", "DejaVu Sans", "fonts-dejavu-core"},
    {"System Monospaced", "DejaVu Sans Mono", "fonts-dejavu-core"},
    {"Courier", "Liberation Mono", "fonts-liberation2"},
    {"Helv", "Liberation Sans", "fonts-liberation2"},
    {"Tms Rmn", "Liberation Serif", "fonts-liberation2"},
};
constexpr int kProportionalFace = 0;

// Hinted outlines, rendered to 8-bit coverage. The same flags measure the metrics at open time,
// so a glyph's cached advance and the font's average width agree.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

struct FontLibrary {
    bool started = false;
    FT_Library ft = nullptr;
    std::map<std::tuple<int, int, bool, bool, int>, std::unique_ptr<Font>> fonts;  // face, size, bold, italic, scale
    std::vector<const Font*> byMatch;                                              // match number - 1
    std::set<std::string> warnedFamilies;
    bool warnedNoFont = false;
    long rasterised = 0;
    long prepared = 0;
    long facesOpened = 0;
    bool glyphCacheChanged = false;  // this run made a font or glyph that the glyph cache lacks
    // Which face has a glyph for a code point that a family lacks; an empty file when none has.
    std::map<std::pair<std::string, uint32_t>, FaceFile> lenderFor;
};

FontLibrary& library() {
    static FontLibrary lib;
    return lib;
}

// FreeType starts with the first font anybody asks for, not with the program; fontconfig only
// when the cache of its choices cannot answer.
void startLibrary(FontLibrary& lib) {
    if (lib.started) return;
    lib.started = true;
    if (FT_Init_FreeType(&lib.ft) != 0) lib.ft = nullptr;
}

// The glyph cache file of earlier runs, read at the first font.
struct GlyphStore {
    std::string path;        // empty: no cache this run
    std::string conditions;  // what the cached glyphs depend on besides their face file
    std::string bytes;       // the file as read; the cached glyphs' coverage points into it
    std::vector<CachedFont> fonts;
};
constexpr size_t kMaxGlyphCacheSize = 8 << 20;  // larger is not ours
constexpr size_t kGlyphCacheBudget = 2 << 20;   // the coverage bytes written at most
constexpr size_t kMaxCachedFonts = 64;

std::string libraryFileOf(void* symbol) {
    Dl_info where;
    return dladdr(symbol, &where) && where.dli_fname ? where.dli_fname : "";
}

GlyphStore readGlyphStore() {
    GlyphStore store;
    // Glyphs are this program's rendering with this FreeType: a new build of either, or a change
    // to the flags it is called with, rasterises afresh. Where either file cannot be told, no cache.
    const char* executable = executablePath();
    const std::string program = fileStateOf(executable ? executable : "/proc/self/exe");
    const std::string rasteriser = fileStateOf(libraryFileOf(reinterpret_cast<void*>(&FT_Init_FreeType)));
    if (!fileStateFound(program) || !fileStateFound(rasteriser)) return store;
    store.path = glyphCachePath();
    store.conditions = program + "\t" + rasteriser + "\t" + std::to_string(kLoadFlags);
    if (!store.path.empty() && readCacheFile(store.path, kMaxGlyphCacheSize, &store.bytes))
        store.fonts = parseGlyphCache(store.bytes, store.conditions);
    return store;
}

GlyphStore& glyphStore() {
    static GlyphStore store = readGlyphStore();
    return store;
}

int roundPixels(FT_Pos v26_6) { return static_cast<int>(std::lround(static_cast<double>(v26_6) / 64.0)); }

struct FaceRequest {
    int face = kProportionalFace;
    bool known = false;
    bool bold = false, italic = false;
};

// Strips a trailing " word" (any case) from name; says whether it was there.
bool stripSuffix(std::string& name, const char* word) {
    size_t n = std::strlen(word);
    if (name.size() <= n || name[name.size() - n - 1] != ' ') return false;
    if (strcasecmp(name.c_str() + name.size() - n, word) != 0) return false;
    name.resize(name.size() - n - 1);
    return true;
}

FaceRequest parseFaceName(const std::string& faceName, unsigned fsSelection) {
    FaceRequest req;
    std::string base = faceName;
    while (!base.empty() && base.back() == ' ') base.pop_back();
    // The style words may come in either order: "Courier Bold Italic", "Courier Italic Bold".
    for (;;) {
        if (stripSuffix(base, "Bold"))
            req.bold = true;
        else if (stripSuffix(base, "Italic"))
            req.italic = true;
        else
            break;
    }
    for (int i = 0; i < static_cast<int>(std::size(kSystemFaces)); ++i)
        if (strcasecmp(base.c_str(), kSystemFaces[i].name) == 0) {
            req.face = i;
            req.known = true;
        }
    if (fsSelection & FATTR_SEL_BOLD) req.bold = true;
    if (fsSelection & FATTR_SEL_ITALIC) req.italic = true;
    return req;
}

// The choices of earlier runs, read once, at the first face opened.
FontFileCache& fileCache() {
    static FontFileCache cache(fontFileCachePath(), fontconfigConditions());
    return cache;
}

FT_Face openFaceFile(FT_Library ft, const FaceFile& f) {
    FT_Face face = nullptr;
    if (f.file.empty() || FT_New_Face(ft, f.file.c_str(), f.index, &face) != 0) return nullptr;
    return face;
}

// The file of the font's face, as fontconfig (or the cache of its choices) offers it.
void chooseFace(FontLibrary& lib, Font& font) {
    const SystemFace& sys = kSystemFaces[font.systemFace];
    font.fileFromCache = chooseFaceFile(fileCache(), sys.family, font.info.bold, font.info.italic, &font.file,
                                        &font.fileState);
    if (!fileStateFound(font.fileState)) font.fileState.clear();
    if (!font.file.familyFound && lib.warnedFamilies.insert(sys.family).second) {
        const char* offered = font.file.offeredFamily.empty() ? "any font available" : font.file.offeredFamily.c_str();
        std::fprintf(stderr, "pm: font family \"%s\" not found (install %s); drawing \"%s\" with %s\n", sys.family,
                     sys.package, sys.name, offered);
    }
}

// A screen drawn larger by a whole factor rasterises from the outlines at that many times the
// resolution: sharp text, and measures that grow with it.
void setSize(FT_Face face, int pointSize, int scale) {
    const FT_UInt dpi = FT_UInt(96 * scale);
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pointSize) * 64, dpi, dpi) == 0) return;
    if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);  // a bitmap-only fallback face
}

// The font's face at its size, opened at the first call.
FT_Face faceOf(const Font* font) {
    if (font->faceOpened) return font->face;
    font->faceOpened = true;
    FontLibrary& lib = library();
    startLibrary(lib);
    if (!lib.ft) return nullptr;
    const SystemFace& sys = kSystemFaces[font->systemFace];
    FT_Face face = openFaceFile(lib.ft, font->file);
    if (!face) font->fileState.clear();  // whatever is drawn is not the chosen file's
    if (!face && font->fileFromCache) {
        // The file is there but does not open: ask fontconfig after all.
        face = openFaceFile(lib.ft, fontconfigMatch(sys.family, font->info.bold, font->info.italic));
    }
    // The last resort when matching gave nothing usable: the first font FreeType can open.
    if (!face)
        for (const FaceFile& any : fontconfigAllFaces())
            if ((face = openFaceFile(lib.ft, any))) break;
    if (face) setSize(face, font->info.pointSize, font->scale);
    font->face = face;
    if (!face && !lib.warnedNoFont) {
        lib.warnedNoFont = true;
        std::fprintf(stderr, "pm: no usable font found (install fonts-dejavu-core); text will not be drawn\n");
    }
    return face;
}

// usWeightClass of the OS/2 table (100..900) on the 1..9 scale of FONTMETRICS, where 5 is normal.
int weightClassFromOs2(int weight) {
    int w = std::clamp((weight + 50) / 100, 1, 9);
    return w == 4 ? 5 : w;
}

int advanceOf(FT_Face face, uint32_t cp) {
    if (FT_Load_Char(face, cp, kLoadFlags) != 0) return 0;
    return roundPixels(face->glyph->advance.x);
}

// The measures of the font, from its face.
void measure(Font& font) {
    const int scale = font.scale;
    const int pointSize = font.info.pointSize;
    FontInfo& info = font.info;
    info.weightClass = info.bold ? 7 : 5;

    FT_Face face = faceOf(&font);
    if (!face) {
        // Nothing to draw with; keep the layout of dialogs sane all the same.
        info.familyName = "none";
        info.emHeight = pointSize * 96 * scale / 72;
        info.ascent = info.emHeight * 4 / 5;
        info.descent = info.emHeight - info.ascent;
        info.baselineExt = info.emHeight;
        info.avgCharWidth = info.maxCharInc = std::max(1, info.emHeight / 2);
        info.xHeight = info.emHeight / 2;
        return;
    }
    info.familyName = face->family_name ? face->family_name : "";
    const FT_Size_Metrics& m = face->size->metrics;
    info.ascent = roundPixels(m.ascender);
    info.descent = -roundPixels(m.descender);
    info.baselineExt = info.ascent + info.descent;
    info.externalLeading = std::max(0, roundPixels(m.height) - info.baselineExt);
    info.emHeight = m.y_ppem;
    info.internalLeading = std::max(0, info.baselineExt - info.emHeight);
    info.fixedPitch = FT_IS_FIXED_WIDTH(face);

    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    bool hasOs2 = os2 && os2->version != 0xFFFF;
    if (hasOs2) {
        font.hasPanose = true;
        std::memcpy(font.panose, os2->panose, sizeof font.panose);
    }
    if (info.fixedPitch)
        info.avgCharWidth = advanceOf(face, 'M');
    else if (hasOs2 && os2->xAvgCharWidth > 0)
        info.avgCharWidth = roundPixels(FT_MulFix(os2->xAvgCharWidth, m.x_scale));
    else
        info.avgCharWidth = advanceOf(face, 'x');
    info.maxCharInc = info.fixedPitch ? info.avgCharWidth : std::max(info.avgCharWidth, roundPixels(m.max_advance));

    if (hasOs2 && os2->version >= 2 && os2->sxHeight > 0)
        info.xHeight = roundPixels(FT_MulFix(os2->sxHeight, m.y_scale));
    else
        info.xHeight = info.emHeight / 2;
    if (hasOs2) {
        info.weightClass = weightClassFromOs2(os2->usWeightClass);
        if (os2->usWidthClass >= 1 && os2->usWidthClass <= 9) info.widthClass = os2->usWidthClass;
    }
    if (FT_IS_SCALABLE(face)) {
        info.underlinePosition = std::max(1, -roundPixels(FT_MulFix(face->underline_position, m.y_scale)));
        info.underlineSize = std::max(1, roundPixels(FT_MulFix(face->underline_thickness, m.y_scale)));
    } else {
        info.underlinePosition = 1;
    }
}

// The cache's record of the font: its file, size, style and scale.
CachedFont cacheKeyOf(const Font& font) {
    CachedFont key;
    key.file = font.file.file;
    key.index = font.file.index;
    key.fileState = font.fileState;
    key.pointSize = font.info.pointSize;
    key.scale = font.scale;
    key.bold = font.info.bold;
    key.italic = font.info.italic;
    return key;
}

const CachedFont* cachedFontFor(const Font& font) {
    if (font.fileState.empty()) return nullptr;
    const CachedFont key = cacheKeyOf(font);
    for (const CachedFont& c : glyphStore().fonts)
        if (c.sameFont(key)) return &c;
    return nullptr;
}

// The measures and glyphs that an earlier run found: the face stays closed until a glyph that
// the cache lacks is wanted.
void takeFromCache(Font& font, const CachedFont& cached) {
    FontInfo& info = font.info;
    const FontInfo asked = info;
    info = cached.info;
    info.faceName = asked.faceName;
    info.pointSize = asked.pointSize;
    info.bold = asked.bold;
    info.italic = asked.italic;
    font.hasPanose = cached.hasPanose;
    std::memcpy(font.panose, cached.panose, sizeof font.panose);
    for (const CachedGlyph& c : cached.glyphs) {
        Font::Glyph& g = font.slot(c.cp);
        g.state = Font::Glyph::Cached;
        g.ownFace = true;
        g.advance = c.advance;
        g.left = c.left;
        g.top = c.top;
        g.width = c.width;
        g.height = c.height;
        g.coverage = c.coverage;
    }
}

void copyBitmap(const FT_Bitmap& bm, Font::Glyph& g) {
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bits.reset(new uint8_t[static_cast<size_t>(g.width) * g.height]());
    g.coverage = g.bits.get();
    for (int row = 0; row < g.height; ++row) {
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
        uint8_t* dst = g.bits.get() + static_cast<size_t>(row) * g.width;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            unsigned levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
            for (int x = 0; x < g.width; ++x) dst[x] = static_cast<uint8_t>(src[x] * 255u / levels);
        } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {  // embedded bitmaps
            for (int x = 0; x < g.width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        }
    }
}

// Another installed face at the font's size that has a glyph for cp, or null when none has.
FT_Face lenderOf(const Font* font, uint32_t cp) {
    FontLibrary& lib = library();
    const std::string family = kSystemFaces[font->systemFace].family;
    auto key = std::make_pair(family, cp);
    auto known = lib.lenderFor.find(key);
    if (known == lib.lenderFor.end())
        known = lib.lenderFor.emplace(key, fontconfigFaceFor(cp, family, font->info.bold, font->info.italic)).first;
    const FaceFile& file = known->second;
    if (file.file.empty()) return nullptr;
    auto opened = font->lenders.find({file.file, file.index});
    if (opened != font->lenders.end()) return opened->second;
    FT_Face face = openFaceFile(lib.ft, file);
    if (face) setSize(face, font->info.pointSize, font->scale);
    font->lenders[{file.file, file.index}] = face;
    return face;
}

void rasterise(const Font* font, uint32_t cp, Font::Glyph& g) {
    g.state = Font::Glyph::Ready;
    ++library().rasterised;
    FT_Face face = faceOf(font);
    if (!face) {
        g.advance = font->info.avgCharWidth;
        return;
    }
    // A character that the face lacks comes from another face that has it, at the same size and
    // on the same baseline. Index 0 is the face's .notdef glyph: what a code point without a glyph
    // anywhere shows.
    FT_UInt index = FT_Get_Char_Index(face, cp);
    // Which face lends a glyph is fontconfig's choice of the moment: only the face's own glyphs
    // (and the .notdef it shows for control characters) are kept for later runs.
    g.ownFace = index != 0 || cp < 0x20;
    if (g.ownFace && !font->fileState.empty()) library().glyphCacheChanged = true;
    if (index == 0 && cp >= 0x20)
        if (FT_Face lender = lenderOf(font, cp)) {
            face = lender;
            index = FT_Get_Char_Index(face, cp);
        }
    if (FT_Load_Glyph(face, index, kLoadFlags | FT_LOAD_RENDER) != 0 &&
        (index == 0 || FT_Load_Glyph(face, 0, kLoadFlags | FT_LOAD_RENDER) != 0)) {
        g.advance = font->info.avgCharWidth;
        return;
    }
    FT_GlyphSlot slot = face->glyph;
    g.advance = roundPixels(slot->advance.x);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    copyBitmap(slot->bitmap, g);
}

const Font::Glyph& glyphOf(const Font* font, uint32_t cp) {
    Font::Glyph& g = font->slot(cp);
    if (g.state == Font::Glyph::Ready) return g;
    if (g.state == Font::Glyph::Cached)
        g.state = Font::Glyph::Ready;
    else
        rasterise(font, cp, g);
    ++library().prepared;
    return g;
}

// Blends the glyph's coverage in rgb over the screen, its top-left pixel at screen column gx and
// the row just below screen y = gyTop, only inside the rectangles (already cut to the screen).
void drawGlyph(const Screen& scr, const Font::Glyph& g, LONG gx, LONG gyTop, uint32_t rgb, const RectList& rects) {
    for (const RECTL& r : rects) {
        LONG x0 = std::max(gx, r.xLeft), x1 = std::min<LONG>(gx + g.width, r.xRight);
        LONG y0 = std::max<LONG>(gyTop - g.height, r.yBottom), y1 = std::min(gyTop, r.yTop);
        if (x0 >= x1 || y0 >= y1) continue;
        // From the top row down: the next row of both is one row further on.
        const LONG n = x1 - x0;
        const uint8_t* cov = g.coverage + static_cast<size_t>(gyTop - y1) * g.width + (x0 - gx);
        uint32_t* dst = scr.pixels + static_cast<size_t>(scr.height - y1) * scr.width + x0;
        for (LONG rows = y1 - y0; rows > 0; --rows, cov += g.width, dst += scr.width)
            blendCoverageRow(dst, cov, n, rgb);
    }
}

}  // namespace

const Font* fontFind(const std::string& faceName, int pointSize, unsigned fsSelection) {
    FaceRequest req = parseFaceName(faceName, fsSelection);
    if (pointSize <= 0) pointSize = 10;
    FontLibrary& lib = library();
    const int scale = std::max(1, screen().scale);
    auto key = std::make_tuple(req.face, pointSize, req.bold, req.italic, scale);
    auto it = lib.fonts.find(key);
    if (it != lib.fonts.end()) return it->second.get();

    auto font = std::make_unique<Font>();
    const SystemFace& sys = kSystemFaces[req.face];
    font->scale = scale;
    font->systemFace = req.face;
    FontInfo& info = font->info;
    info.faceName = sys.name;
    if (req.bold) info.faceName += " Bold";
    if (req.italic) info.faceName += " Italic";
    info.pointSize = pointSize;
    info.bold = req.bold;
    info.italic = req.italic;
    ++lib.facesOpened;
    chooseFace(lib, *font);
    if (const CachedFont* cached = cachedFontFor(*font)) {
        takeFromCache(*font, *cached);
    } else {
        measure(*font);
        if (!font->fileState.empty()) lib.glyphCacheChanged = true;
    }
    font->info.match = static_cast<LONG>(lib.byMatch.size() + 1);
    const Font* result = font.get();
    lib.byMatch.push_back(result);
    lib.fonts.emplace(key, std::move(font));
    return result;
}

const Font* systemFont() {
    // Every window without a font of its own asks for it at every measure: found once a scale.
    static const Font* font = nullptr;
    static int scale = 0;
    if (!font || scale != screen().scale) {
        font = fontFind(kSystemFaces[kProportionalFace].name, 10);
        scale = screen().scale;
    }
    return font;
}

const FontInfo& fontInfo(const Font* font) { return font->info; }

bool fontFaceKnown(const std::string& faceName) { return parseFaceName(faceName, 0).known; }

const Font* fontFromMatch(LONG match) {
    const FontLibrary& lib = library();
    if (match < 1 || static_cast<size_t>(match) > lib.byMatch.size()) return nullptr;
    return lib.byMatch[match - 1];
}

int fontTextWidth(const Font* font, const char* utf8, int len) {
    if (!utf8) return 0;
    if (len < 0) len = static_cast<int>(std::strlen(utf8));
    int width = 0;
    for (const char *p = utf8, *end = utf8 + len; p < end;) width += glyphOf(font, utf8Next(p, end)).advance;
    return width;
}

int fontDrawText(const Font* font, int x, int y, const char* utf8, int len, uint32_t rgb, const Region& clip) {
    if (!utf8) return 0;
    if (len < 0) len = static_cast<int>(std::strlen(utf8));
    const Screen& scr = screen();
    RectList visible;
    if (scr.pixels) {
        const RECTL whole{0, 0, scr.width, scr.height};
        for (const RECTL& r : clip.rects()) {
            RECTL i = rectIntersect(r, whole);
            if (!rectEmpty(i)) visible.push_back(i);
        }
    }
    int pen = x;
    for (const char *p = utf8, *end = utf8 + len; p < end;) {
        const Font::Glyph& g = glyphOf(font, utf8Next(p, end));
        if (g.width > 0 && !visible.empty()) drawGlyph(scr, g, pen + g.left, y + g.top, rgb, visible);
        pen += g.advance;
    }
    return pen - x;
}

long fontGlyphsRasterised() { return library().rasterised; }

long fontGlyphsPrepared() { return library().prepared; }

long fontFacesOpened() { return library().facesOpened; }

namespace {
void copyName(CHAR (&dst)[FACESIZE], const std::string& src) {
    std::memset(dst, 0, FACESIZE);
    std::memcpy(dst, src.data(), std::min<size_t>(src.size(), FACESIZE - 1));
}
}  // namespace

void fontInfoFillMetrics(const FontInfo& fi, FONTMETRICS& fm) {
    fm = FONTMETRICS{};
    copyName(fm.szFamilyname, fi.familyName);
    copyName(fm.szFacename, fi.faceName);
    fm.usCodePage = 1208;  // UTF-8
    fm.lEmHeight = fi.emHeight;
    fm.lXHeight = fi.xHeight;
    fm.lMaxAscender = fi.ascent;
    fm.lMaxDescender = fi.descent;
    fm.lLowerCaseAscent = fi.ascent;
    fm.lLowerCaseDescent = fi.descent;
    fm.lInternalLeading = fi.internalLeading;
    fm.lExternalLeading = fi.externalLeading;
    fm.lAveCharWidth = fi.avgCharWidth;
    fm.lMaxCharInc = fi.maxCharInc;
    fm.lEmInc = fi.fixedPitch ? fi.avgCharWidth : fi.emHeight;
    fm.lMaxBaselineExt = fi.baselineExt;
    fm.usWeightClass = static_cast<USHORT>(fi.weightClass);
    fm.usWidthClass = static_cast<USHORT>(fi.widthClass);
    fm.sXDeviceRes = fm.sYDeviceRes = 96;
    // The classic layout of a code page: printable characters from the space up, the default
    // and break characters given as offsets from the first.
    fm.sFirstChar = 32;
    fm.sLastChar = 255 - 32;
    fm.sDefaultChar = '?' - 32;
    fm.sBreakChar = 0;
    fm.sNominalPointSize = fm.sMinimumPointSize = fm.sMaximumPointSize = static_cast<SHORT>(fi.pointSize * 10);
    fm.fsType = fi.fixedPitch ? FM_TYPE_FIXED : 0;
    fm.fsDefn = 0;
    fm.fsSelection = static_cast<USHORT>((fi.bold ? FM_SEL_BOLD : 0) | (fi.italic ? FM_SEL_ITALIC : 0));
    // Sub- and superscripts at two thirds of the em, the usual proportions of these faces.
    fm.lSubscriptXSize = fm.lSuperscriptXSize = fi.emHeight * 2 / 3;
    fm.lSubscriptYSize = fm.lSuperscriptYSize = fi.emHeight * 2 / 3;
    fm.lSubscriptYOffset = fi.emHeight / 5;
    fm.lSuperscriptYOffset = fi.emHeight / 2;
    fm.lUnderscoreSize = fi.underlineSize;
    fm.lUnderscorePosition = fi.underlinePosition;
    fm.lStrikeoutSize = fi.underlineSize;
    fm.lStrikeoutPosition = fi.xHeight / 2;
    fm.lMatch = fi.match;
}

void fontFillMetrics(const Font* font, FONTMETRICS& fm) {
    fontInfoFillMetrics(font->info, fm);
    if (font->hasPanose) std::memcpy(&fm.panose, font->panose, sizeof font->panose);
}

void fontSaveGlyphCache() {
    FontLibrary& lib = library();
    if (!lib.glyphCacheChanged) return;
    lib.glyphCacheChanged = false;
    const GlyphStore& store = glyphStore();
    if (store.path.empty()) return;
    std::vector<CachedFont> fonts;
    size_t coverage = 0;
    for (const auto& entry : lib.fonts) {
        const Font& font = *entry.second;
        if (font.fileState.empty() || (font.faceOpened && !font.face) || fonts.size() == kMaxCachedFonts) continue;
        CachedFont c = cacheKeyOf(font);
        c.info = font.info;
        c.hasPanose = font.hasPanose;
        std::memcpy(c.panose, font.panose, sizeof c.panose);
        auto keep = [&](uint32_t cp, const Font::Glyph& g) {
            const size_t size = size_t(g.width) * size_t(g.height);
            if (g.state == Font::Glyph::Empty || !g.ownFace || coverage + size > kGlyphCacheBudget) return;
            coverage += size;
            c.glyphs.push_back({cp, g.advance, g.left, g.top, g.width, g.height, g.coverage});
        };
        for (uint32_t b = 0; b < font.low.size(); ++b)
            if (font.low[b])
                for (uint32_t i = 0; i < Font::kLowBlock; ++i) keep(b * Font::kLowBlock + i, font.low[b][i]);
        for (const auto& [cp, g] : font.high) keep(cp, g);
        fonts.push_back(std::move(c));
    }
    // The fonts of earlier runs that this one did not use stay, behind this run's, as far as the
    // budget goes.
    for (const CachedFont& earlier : store.fonts) {
        bool used = false;
        for (const CachedFont& now : fonts) used = used || now.sameFont(earlier);
        size_t size = 0;
        for (const CachedGlyph& g : earlier.glyphs) size += size_t(g.width) * size_t(g.height);
        if (used || fonts.size() == kMaxCachedFonts || coverage + size > kGlyphCacheBudget) continue;
        coverage += size;
        fonts.push_back(earlier);
    }
    replaceCacheFile(store.path, serializeGlyphCache(fonts, store.conditions));
}

}  // namespace pm

// ---------------------------------------------------------------------------------------------
// The font calls of the graphics interface
// ---------------------------------------------------------------------------------------------
using namespace pm;

BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !pfmMetrics || lMetricsLength < 0) return FALSE;
    FONTMETRICS fm;
    fontFillMetrics(psCurrentFont(ps), fm);
    auto listed = ps->logFontListed.find(ps->charSet);
    if (ps->charSet != LCID_DEFAULT && listed != ps->logFontListed.end()) {
        const ListedFontId& id = listed->second;
        fm.lMatch = id.match;
        fm.sNominalPointSize = id.nominalPointSize;
        fm.sMinimumPointSize = id.minimumPointSize;
        fm.sMaximumPointSize = id.maximumPointSize;
        fm.sXDeviceRes = id.xDeviceRes;
        fm.sYDeviceRes = id.yDeviceRes;
        fm.fsDefn = id.fsDefn;
    }
    std::memcpy(pfmMetrics, &fm, std::min<size_t>(static_cast<size_t>(lMetricsLength), sizeof fm));
    return TRUE;
}

LONG APIENTRY GpiCreateLogFont(HPS hps, PSTR8 /*pName*/, LONG lLcid, PFATTRS pfatAttrs) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || !pfatAttrs || lLcid < 1 || lLcid > 254) return GPI_ERROR;
    const unsigned style = pfatAttrs->fsSelection & (FATTR_SEL_BOLD | FATTR_SEL_ITALIC);
    ps->logFontListed.erase(lLcid);
    // A match number names an entry of the public font list first, then a font already created.
    const Font* font = nullptr;
    const FONTMETRICS* entry = pfatAttrs->lMatch > 0 ? publicFontByMatch(pfatAttrs->lMatch) : nullptr;
    if (entry) {
        // The entry's face at its size, in its own style and the one asked for. A face that the
        // system does not draw is drawn with the proportional one; the entry still matched.
        std::string face(entry->szFacename, strnlen(entry->szFacename, FACESIZE));
        const unsigned entryStyle = (entry->fsSelection & FM_SEL_BOLD ? FATTR_SEL_BOLD : 0) |
                                    (entry->fsSelection & FM_SEL_ITALIC ? FATTR_SEL_ITALIC : 0);
        font = fontFind(face, std::max(1, (entry->sNominalPointSize + 5) / 10), style | entryStyle);
        ListedFontId& id = ps->logFontListed[lLcid];
        id.match = entry->lMatch;
        id.nominalPointSize = entry->sNominalPointSize;
        id.minimumPointSize = entry->sMinimumPointSize;
        id.maximumPointSize = entry->sMaximumPointSize;
        id.xDeviceRes = entry->sXDeviceRes;
        id.yDeviceRes = entry->sYDeviceRes;
        id.fsDefn = entry->fsDefn;
    } else {
        font = fontFromMatch(pfatAttrs->lMatch);
    }
    LONG result = FONT_MATCH;
    if (!font) {
        std::string face(pfatAttrs->szFacename, strnlen(pfatAttrs->szFacename, FACESIZE));
        // An unknown face gets the system face, still in the asked-for weight and slant.
        if (!fontFaceKnown(face)) result = FONT_DEFAULT;
        font = fontFind(face, 10, style);
    }
    ps->logFonts[lLcid] = font;
    ps->logFontAttrs[lLcid] = *pfatAttrs;
    return result;
}

BOOL APIENTRY GpiDeleteSetId(HPS hps, LONG lLcid) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || ps->logFonts.erase(lLcid) == 0) return FALSE;
    ps->logFontAttrs.erase(lLcid);
    ps->logFontListed.erase(lLcid);
    if (ps->charSet == lLcid) ps->charSet = LCID_DEFAULT;
    return TRUE;
}

BOOL APIENTRY GpiSetCharSet(HPS hps, LONG llcid) {
    PresentationSpace* ps = psFromHandle(hps);
    if (!ps || (llcid != LCID_DEFAULT && ps->logFonts.count(llcid) == 0)) return FALSE;
    ps->charSet = llcid;
    return TRUE;
}

LONG APIENTRY GpiQueryCharSet(HPS hps) {
    PresentationSpace* ps = psFromHandle(hps);
    return ps ? ps->charSet : GPI_ALTERROR;
}
