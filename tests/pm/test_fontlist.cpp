// test_fontlist.cpp - the public font list as GpiQueryFonts hands it out, the screen's device
// capabilities, and logical fonts created from the list's match numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gpi/font.h"
#include "gpi/fontlist.h"
#include "gpi/ps.h"
#include "gpi/region.h"
#include "tests/support/session.h"

using namespace pm;

namespace {

// What the list must hold for one face beyond the six screen sizes and the one outline that each
// face has. Sizes are nominal sizes in tenths of a point, so 120 is 12 points.
struct FaceRow {
    const char* face;
    const char* family;
    bool fixed;
    std::set<SHORT> otherRes;  // sizes of the bitmap fonts made for 120 x 120 dpi
};

// The totals that other tests expect follow from this table: a face has six screen sizes and one
// outline, which makes 7 for Courier, and the two 120 dpi sizes make 9 for Helv and Tms Rmn. A row
// added here changes the 39 fonts that the listing test counts.
const FaceRow kFaces[] = {
    {"System Proportional", "DejaVu Sans", false, {}},  {"System Monospaced", "DejaVu Sans Mono", true, {}},
    {"Courier", "Liberation Mono", true, {}},           {"Helv", "Liberation Sans", false, {100, 120}},
    {"Tms Rmn", "Liberation Serif", false, {100, 120}},
};

// Sizes of the bitmap fonts made for 96 x 96 dpi, in tenths of a point: 8, 10, 12, 14, 18 and 24
// points.
const SHORT kScreenSizes[] = {80, 100, 120, 140, 180, 240};

// A record of a test's own list: only what the list's users look at.
FONTMETRICS record(const char* face, LONG match, SHORT nominal, SHORT res = 96, USHORT fsDefn = 0) {
    // Fields not set below stay zero. The names are copied without a length check, so a test's
    // face name has to fit szFacename with its terminating null.
    FONTMETRICS fm{};
    std::strcpy(fm.szFacename, face);
    std::strcpy(fm.szFamilyname, "Test Family");
    fm.lMatch = match;
    fm.sNominalPointSize = fm.sMinimumPointSize = fm.sMaximumPointSize = nominal;
    fm.sXDeviceRes = fm.sYDeviceRes = res;
    fm.fsDefn = fsDefn;
    // Match 501 gives 16 and 503 gives 18; two match numbers 97 apart would give the same value.
    fm.lMaxAscender = match % 97;  // something to tell the records apart by
    return fm;
}

// A presentation space of its own (no window needed), and the system's list put back afterwards.
class FontList : public ::testing::Test {
protected:
    void SetUp() override { hps = psCreate(1, 0, 0, Region(RECTL{0, 0, 10, 10})); }
    // Runs even after a failed ASSERT has ended a test early, so a list that a test put in place
    // does not reach the next one.
    void TearDown() override {
        psDestroy(hps);
        restorePublicFontList();
    }

    // With a count of 0 and no buffer nothing is copied, so the number of fonts left over, which
    // is what the call returns, is the number that match. A null face matches every font.
    LONG count(const char* face, ULONG options = QF_PUBLIC) {
        LONG n = 0;
        return GpiQueryFonts(hps, options, face, &n, sizeof(FONTMETRICS), nullptr);
    }

    // Every public font of the face, in list order.
    std::vector<FONTMETRICS> fontsOf(const char* face) {
        // Two calls: the first finds how many records there are, the second fills a vector of just
        // that size. The second must return 0, as nothing is left over, and n must come back as
        // the number copied.
        LONG n = count(face);
        EXPECT_GE(n, 0);
        // An error comes back as a negative count; clamped to 0 it gives an empty vector and a
        // failed expectation instead of a huge allocation.
        std::vector<FONTMETRICS> fonts(static_cast<size_t>(std::max<LONG>(n, 0)));
        if (n > 0) {
            EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, face, &n, sizeof(FONTMETRICS), fonts.data()), 0);
            EXPECT_EQ(n, static_cast<LONG>(fonts.size()));
        }
        return fonts;
    }

    // Creates the font of the match number under lcid, makes it current and reads its metrics.
    FONTMETRICS created(LONG match, LONG lcid = 1, USHORT selection = 0, const char* face = "",
                        LONG* result = nullptr) {
        // The attributes carry no size: it comes from the list entry of the match number, or is 10
        // points when the font is found by its face name.
        FATTRS fat{};
        fat.usRecordLength = sizeof fat;
        fat.fsSelection = selection;
        fat.lMatch = match;
        std::strcpy(fat.szFacename, face);
        LONG r = GpiCreateLogFont(hps, nullptr, lcid, &fat);
        if (result) *result = r;
        // The metrics query reads the current font, so the identifier has to be selected first. It
        // stays selected on return, and tests rely on that when they look at psCurrentFont
        // afterwards.
        EXPECT_TRUE(GpiSetCharSet(hps, lcid));
        FONTMETRICS fm{};
        EXPECT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
        return fm;
    }

    // googletest builds a new fixture object for each test, so identifiers created in one test do
    // not show up in another.
    HPS hps = 0;
};

// Sorts the records of each face into outlines, 96 dpi bitmaps and 120 dpi bitmaps, then compares
// each group with the table. The match numbers are gathered outside the loop over the faces,
// because they must be unique across the whole list and not just within a face.
TEST_F(FontList, EachFaceHasTheSixScreenSizesOneOutlineAndItsOtherResolutionFonts) {
    std::set<LONG> matches;
    LONG total = 0;
    for (const FaceRow& row : kFaces) {
        SCOPED_TRACE(row.face);
        std::vector<FONTMETRICS> fonts = fontsOf(row.face);
        total += static_cast<LONG>(fonts.size());
        std::map<SHORT, int> screenSizes;
        std::set<SHORT> otherRes;
        int outlines = 0;
        for (const FONTMETRICS& fm : fonts) {
            EXPECT_STREQ(fm.szFacename, row.face);
            EXPECT_STREQ(fm.szFamilyname, row.family);
            EXPECT_GT(fm.lMatch, 0);
            EXPECT_TRUE(matches.insert(fm.lMatch).second) << "match " << fm.lMatch << " twice";
            EXPECT_EQ((fm.fsType & FM_TYPE_FIXED) != 0, row.fixed) << fm.sNominalPointSize;
            EXPECT_EQ(fm.sXDeviceRes, fm.sYDeviceRes);
            // Every record is measured: a line is taller than the em is wide at this size.
            EXPECT_GT(fm.lMaxAscender, 0);
            EXPECT_GT(fm.lMaxDescender, 0);
            EXPECT_EQ(fm.lMaxBaselineExt, fm.lMaxAscender + fm.lMaxDescender);
            EXPECT_GT(fm.lAveCharWidth, 0);
            EXPECT_GE(fm.lMaxCharInc, fm.lAveCharWidth);
            // An outline covers a range of sizes around its nominal one, while a bitmap font has a
            // single size and so equal minimum, nominal and maximum. The outline is left out of
            // the groups below, since at 96 dpi it would count as a second font of its size.
            if (fm.fsDefn & FM_DEFN_OUTLINE) {
                ++outlines;
                EXPECT_LT(fm.sMinimumPointSize, fm.sNominalPointSize);
                EXPECT_GT(fm.sMaximumPointSize, fm.sNominalPointSize);
                continue;
            }
            EXPECT_EQ(fm.sMinimumPointSize, fm.sNominalPointSize);
            EXPECT_EQ(fm.sMaximumPointSize, fm.sNominalPointSize);
            if (fm.sXDeviceRes == 96)
                ++screenSizes[fm.sNominalPointSize];
            else {
                EXPECT_EQ(fm.sXDeviceRes, 120);
                otherRes.insert(fm.sNominalPointSize);
            }
        }
        EXPECT_EQ(outlines, 1);
        // Checked before the loop, because looking up a missing size with [] would add it to the
        // map. Six different sizes here, and each expected one found once, together rule out extra
        // sizes and duplicates.
        EXPECT_EQ(screenSizes.size(), std::size(kScreenSizes));
        for (SHORT size : kScreenSizes) EXPECT_EQ(screenSizes[size], 1) << size;
        EXPECT_EQ(otherRes, row.otherRes);
    }
    // No face asks for every font; a name is compared as the list spells it.
    EXPECT_EQ(count(nullptr), total);
    // Only the exact spelling matches: no folding of case, no trimming of blanks, no style suffix.
    // An empty name is a name that no font has, unlike a null one.
    EXPECT_EQ(count("helv"), 0);
    EXPECT_EQ(count("Helv "), 0);
    EXPECT_EQ(count("Helv Bold"), 0);
    EXPECT_EQ(count(""), 0);
}

// Creates each listed font by its number and compares what the created font reports with the
// list's record. The identity fields must agree for every entry, the measured ones only for
// entries at the screen's resolution.
TEST_F(FontList, MeasuresAreThoseOfTheFontTheyCreate) {
    for (const FaceRow& row : kFaces) {
        SCOPED_TRACE(row.face);
        for (const FONTMETRICS& entry : fontsOf(row.face)) {
            SCOPED_TRACE(entry.sNominalPointSize);
            LONG result = 0;
            FONTMETRICS fm = created(entry.lMatch, 1, 0, "", &result);
            EXPECT_EQ(result, FONT_MATCH);
            EXPECT_EQ(fm.lMatch, entry.lMatch);
            EXPECT_EQ(fm.sNominalPointSize, entry.sNominalPointSize);
            EXPECT_EQ(fm.sXDeviceRes, entry.sXDeviceRes);
            EXPECT_EQ(fm.sYDeviceRes, entry.sYDeviceRes);
            EXPECT_EQ(fm.fsDefn, entry.fsDefn);
            EXPECT_STREQ(fm.szFacename, row.face);
            EXPECT_EQ(fm.fsType & FM_TYPE_FIXED, entry.fsType & FM_TYPE_FIXED);
            // The em of the entry's size at its resolution.
            EXPECT_EQ(entry.lEmHeight, std::lround(entry.sNominalPointSize / 10.0 * entry.sYDeviceRes / 72.0));
            // At 120 dpi the em of a 12 point entry is 12 * 120 / 72 = 20 pixels, but on the 96
            // dpi screen the font is drawn with 12 * 96 / 72 = 16, so the measures of the two
            // cannot be compared.
            if (entry.sXDeviceRes != 96) continue;  // drawn at the screen's resolution
            // Without the family installed a substitute is drawn, whose measures would differ in
            // nearly every field. One failure naming the missing family is reported and the rest
            // of the face is skipped.
            if (std::strcmp(fm.szFamilyname, row.family) != 0) {
                ADD_FAILURE() << row.family << " is not installed: drawn with " << fm.szFamilyname;
                break;
            }
            EXPECT_EQ(fm.lEmHeight, entry.lEmHeight);
            EXPECT_EQ(fm.lMaxAscender, entry.lMaxAscender);
            EXPECT_EQ(fm.lMaxDescender, entry.lMaxDescender);
            EXPECT_EQ(fm.lMaxBaselineExt, entry.lMaxBaselineExt);
            EXPECT_EQ(fm.lInternalLeading, entry.lInternalLeading);
            EXPECT_EQ(fm.lExternalLeading, entry.lExternalLeading);
            EXPECT_EQ(fm.lAveCharWidth, entry.lAveCharWidth);
            EXPECT_EQ(fm.lMaxCharInc, entry.lMaxCharInc);
            EXPECT_EQ(fm.lXHeight, entry.lXHeight);
            EXPECT_EQ(fm.lUnderscorePosition, entry.lUnderscorePosition);
            EXPECT_EQ(fm.lUnderscoreSize, entry.lUnderscoreSize);
            EXPECT_EQ(fm.usWeightClass, entry.usWeightClass);
            // A PANOSE classification is ten bytes long; the comparison covers just those.
            EXPECT_EQ(std::memcmp(&fm.panose, &entry.panose, 10), 0);
        }
    }
}

// The buffer is filled with a pattern that must survive each call, which shows that nothing was
// copied. The count variable works both ways: it brings the number wanted and takes back the
// number copied, but a call without a buffer leaves it as it was, so 3 stays 3.
TEST_F(FontList, CountingCopiesNothing) {
    const LONG helv = count("Helv");
    ASSERT_EQ(helv, 9);
    // Room for three records, the largest count that the cases below ask for.
    std::vector<unsigned char> buffer(3 * sizeof(FONTMETRICS), 0xAB);
    auto* records = reinterpret_cast<FONTMETRICS*>(buffer.data());
    // A call that brings a buffer is counted even when nothing goes into it.
    const struct {
        const char* what;
        ULONG options;
        LONG requested;
        bool withBuffer;
        LONG result;
        LONG countAfter;
        // By how much fontListCopies must rise: 1 for a valid call with a buffer, 0 for a call
        // without one or for a rejected call.
        long counted;
    } cases[] = {
        {"count 0 with a buffer", QF_PUBLIC, 0, true, helv, 0, 1},
        {"a count without a buffer", QF_PUBLIC, 3, false, helv, 3, 0},
        {"count 0 without a buffer", QF_PUBLIC, 0, false, helv, 0, 0},
        {"private fonts, counting", QF_PRIVATE, 0, false, 0, 0, 0},
        {"private fonts, copying", QF_PRIVATE, 3, true, 0, 0, 1},
        {"no options", 0, 3, true, 0, 0, 1},
        {"a negative count", QF_PUBLIC, -1, true, GPI_ALTERROR, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter goes on from one call to the next, so the difference is compared and not its
        // value.
        const long copies = fontListCopies();
        LONG n = c.requested;
        EXPECT_EQ(GpiQueryFonts(hps, c.options, "Helv", &n, sizeof(FONTMETRICS), c.withBuffer ? records : nullptr),
                  c.result);
        EXPECT_EQ(n, c.countAfter);
        EXPECT_EQ(fontListCopies() - copies, c.counted);
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](unsigned char b) { return b == 0xAB; }));
    }
    // Public and private together: the public ones.
    EXPECT_EQ(count("Helv", QF_PUBLIC | QF_PRIVATE), helv);

    LONG n = 0;
    EXPECT_EQ(GpiQueryFonts(0xBAD, QF_PUBLIC, "Helv", &n, sizeof(FONTMETRICS), nullptr), GPI_ALTERROR);
    EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, "Helv", nullptr, sizeof(FONTMETRICS), records), GPI_ALTERROR);
    // A count above 0, so that records are really asked for and the record length of 0 is the only
    // thing wrong with the call.
    n = 2;
    EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, "Helv", &n, 0, records), GPI_ALTERROR);
}

// The return value and the count always add up to the nine fonts of the face: asking for 4 copies
// 4 and returns 5, asking for 40 copies 9 and returns 0.
TEST_F(FontList, CopiesAsManyAsAskedAndReturnsHowManyAreLeft) {
    const std::vector<FONTMETRICS> all = fontsOf("Tms Rmn");
    const LONG available = static_cast<LONG>(all.size());
    ASSERT_EQ(available, 9);
    const struct {
        LONG requested;
        LONG copied;
    } cases[] = {{1, 1}, {4, 4}, {8, 8}, {9, 9}, {40, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        // One record more than asked for, to see that nothing lands beyond them.
        std::vector<unsigned char> buffer((c.requested + 1) * sizeof(FONTMETRICS), 0xAB);
        const long copies = fontListCopies();
        LONG n = c.requested;
        EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, "Tms Rmn", &n, sizeof(FONTMETRICS),
                                reinterpret_cast<FONTMETRICS*>(buffer.data())),
                  available - c.copied);
        EXPECT_EQ(n, c.copied);
        EXPECT_EQ(fontListCopies(), copies + 1);
        for (LONG i = 0; i < c.copied; ++i)
            EXPECT_EQ(std::memcmp(buffer.data() + i * sizeof(FONTMETRICS), &all[i], sizeof(FONTMETRICS)), 0) << i;
        // The check starts after the last record copied, not after the last one asked for: with 40
        // requested the buffer has 41 slots, of which the 32 behind the ninth must be untouched.
        EXPECT_TRUE(std::all_of(buffer.begin() + c.copied * sizeof(FONTMETRICS), buffer.end(),
                                [](unsigned char b) { return b == 0xAB; }));
    }
}

// The record length given by the caller is the distance between records in the buffer. A shorter
// one cuts each record, as a program built with a smaller FONTMETRICS needs; a longer one leaves
// the rest of each slot alone.
TEST_F(FontList, RecordsGoOneEveryRecordLengthCutToIt) {
    const std::vector<FONTMETRICS> all = fontsOf("Courier");
    ASSERT_EQ(all.size(), 7u);
    const struct {
        const char* what;
        size_t length;
    } cases[] = {
        {"cut after lMatch", offsetof(FONTMETRICS, lMatch) + sizeof(LONG)},
        {"longer than a record", sizeof(FONTMETRICS) + 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t copied = std::min(c.length, sizeof(FONTMETRICS));
        std::vector<unsigned char> buffer(all.size() * c.length, 0xAB);
        LONG n = static_cast<LONG>(all.size());
        EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC, "Courier", &n, static_cast<LONG>(c.length),
                                reinterpret_cast<FONTMETRICS*>(buffer.data())),
                  0);
        ASSERT_EQ(n, static_cast<LONG>(all.size()));
        for (size_t i = 0; i < all.size(); ++i) {
            const unsigned char* slot = buffer.data() + i * c.length;
            EXPECT_EQ(std::memcmp(slot, &all[i], copied), 0) << i;
            // In the cut case copied equals the length, so this range is empty and the check
            // passes by itself; the next slot's comparison shows whether a record ran over. In the
            // longer case it covers the 12 bytes after each record.
            EXPECT_TRUE(std::all_of(slot + copied, slot + c.length, [](unsigned char b) { return b == 0xAB; })) << i;
        }
    }
}

TEST_F(FontList, ListingOpensNoFaceAndPreparesNoGlyph) {
    restorePublicFontList();  // nothing measured yet
    // Taken after the list is restored and before the first query, so that any face opened to
    // measure a record would show.
    const long faces = fontFacesOpened(), glyphs = fontGlyphsPrepared();
    // A survey as a program makes it, and the whole list at once.
    for (const FaceRow& row : kFaces) EXPECT_FALSE(fontsOf(row.face).empty());
    // Five faces with seven fonts each make 35, and two more each for Helv and Tms Rmn make 39.
    EXPECT_EQ(fontsOf(nullptr).size(), 39u);
    EXPECT_NE(publicFontByMatch(kFirstListedMatch), nullptr);
    EXPECT_EQ(fontFacesOpened(), faces);
    EXPECT_EQ(fontGlyphsPrepared(), glyphs);
    // Creating a font from the list is what opens its face, once; a size that no other test uses.
    setPublicFontListForTests({record("Helv", 777, 170)});
    created(777, 1, FATTR_SEL_ITALIC);
    EXPECT_EQ(fontFacesOpened(), faces + 1);
    // The same entry and style under a second identifier has to share the face that is already
    // open.
    created(777, 2, FATTR_SEL_ITALIC);
    EXPECT_EQ(fontFacesOpened(), faces + 1);
    // created() also selects the font and reads its metrics, so this holds for those two steps as
    // well: glyphs are left until text needs them.
    EXPECT_EQ(fontGlyphsPrepared(), glyphs);
}

TEST_F(FontList, CreatingByMatchNumberTakesTheEntrysFaceSizeAndTheAskedStyle) {
    std::map<std::string, std::vector<FONTMETRICS>> fonts;
    for (const FaceRow& row : kFaces) fonts[row.face] = fontsOf(row.face);
    // All three keys are needed to single out an entry. Helv has a 12 point bitmap at 96 and at
    // 120 dpi, and Tms Rmn has both a bitmap and an outline of 12 points at 96 dpi.
    auto find = [&](const char* face, SHORT nominal, SHORT res, bool outline) {
        for (const FONTMETRICS& fm : fonts[face])
            if (fm.sNominalPointSize == nominal && fm.sXDeviceRes == res &&
                ((fm.fsDefn & FM_DEFN_OUTLINE) != 0) == outline)
                return fm;
        ADD_FAILURE() << face << " " << nominal << " not listed";
        // This record has match number 0, so the caller goes on to create a font by the name
        // Nonesuch and fails its checks instead of crashing.
        return FONTMETRICS{};
    };
    const struct {
        const char* face;
        SHORT nominal, res;
        bool outline;
        USHORT selection;
        // Bold and italic are added to the reported name in that order; underscore leaves the name
        // and the weight as they are. The match number stays that of the entry whatever the style.
        const char* faceName;  // as the created font reports it
        bool fixed;
        USHORT weight;
    } cases[] = {
        {"System Monospaced", 100, 96, false, 0, "System Monospaced", true, 5},
        {"System Proportional", 80, 96, false, 0, "System Proportional", false, 5},
        {"Courier", 140, 96, false, FATTR_SEL_BOLD, "Courier Bold", true, 7},
        {"Helv", 120, 120, false, 0, "Helv", false, 5},
        {"Tms Rmn", 120, 96, true, FATTR_SEL_BOLD | FATTR_SEL_ITALIC, "Tms Rmn Bold Italic", false, 7},
        {"Tms Rmn", 240, 96, false, FATTR_SEL_UNDERSCORE, "Tms Rmn", false, 5},
    };
    LONG lcid = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.nominal));
        const FONTMETRICS entry = find(c.face, c.nominal, c.res, c.outline);
        // The face name in the attributes does not matter once the match number is listed.
        LONG result = 0;
        FONTMETRICS fm = created(entry.lMatch, lcid, c.selection, "Nonesuch", &result);
        EXPECT_EQ(result, FONT_MATCH);
        EXPECT_EQ(GpiQueryCharSet(hps), lcid);
        EXPECT_STREQ(fm.szFacename, c.faceName);
        EXPECT_EQ(fm.lMatch, entry.lMatch);
        EXPECT_EQ(fm.sNominalPointSize, c.nominal);
        EXPECT_EQ(fm.sXDeviceRes, c.res);
        EXPECT_EQ(fm.sYDeviceRes, c.res);
        EXPECT_EQ(fm.fsDefn & FM_DEFN_OUTLINE, c.outline ? FM_DEFN_OUTLINE : 0);
        EXPECT_EQ((fm.fsType & FM_TYPE_FIXED) != 0, c.fixed);
        EXPECT_EQ(fm.usWeightClass, c.weight);
        // It is the font text is drawn with now: its size and face.
        const Font* drawn = psCurrentFont(psFromHandle(hps));
        // The font keeps its size in whole points and the list in tenths: 14 * 10 is 140.
        EXPECT_EQ(fontInfo(drawn).pointSize * 10, c.nominal);
        EXPECT_EQ(fontInfo(drawn).faceName, c.faceName);
        ++lcid;
    }
}

TEST_F(FontList, SystemMonospacedTenIsFixedPitch) {
    // Points into mono below, which therefore has to stay alive and unchanged for the rest of the
    // test.
    const FONTMETRICS* entry = nullptr;
    std::vector<FONTMETRICS> mono = fontsOf("System Monospaced");
    for (const FONTMETRICS& fm : mono)
        if (fm.sNominalPointSize == 100 && fm.sXDeviceRes == 96 && !(fm.fsDefn & FM_DEFN_OUTLINE)) entry = &fm;
    ASSERT_NE(entry, nullptr);
    FONTMETRICS fm = created(entry->lMatch, 2);
    EXPECT_TRUE(fm.fsType & FM_TYPE_FIXED);
    EXPECT_EQ(fm.sNominalPointSize, 100);
    EXPECT_EQ(fm.lMatch, entry->lMatch);
    // With one width for every character the widest advance equals the average one, and narrow and
    // wide letters measure the same when drawn.
    EXPECT_EQ(fm.lMaxCharInc, fm.lAveCharWidth);
    const Font* drawn = psCurrentFont(psFromHandle(hps));
    EXPECT_EQ(fontTextWidth(drawn, "iiii"), fontTextWidth(drawn, "WWWW"));
    EXPECT_EQ(fontTextWidth(drawn, "i"), fm.lAveCharWidth);
}

TEST_F(FontList, UnlistedMatchNumbersFallBackToTheFaceName) {
    const LONG listedHelv = fontsOf("Helv")[0].lMatch;
    // Created fonts have match numbers below kFirstListedMatch and the system's list starts there.
    // The two assertions that follow make sure that this number belongs to neither, or the cases
    // would not reach the fallback.
    const LONG unlisted = kFirstListedMatch - 1;  // neither listed nor a created font
    ASSERT_EQ(publicFontByMatch(unlisted), nullptr);
    ASSERT_EQ(fontFromMatch(unlisted), nullptr);
    const struct {
        const char* what;
        LONG match;
        const char* face;
        LONG result;
        const char* faceName;
    } cases[] = {
        {"a known face", unlisted, "Courier", FONT_MATCH, "Courier"},
        {"an unknown face", unlisted, "Nonesuch", FONT_DEFAULT, "System Proportional"},
        {"no match number", 0, "Tms Rmn", FONT_MATCH, "Tms Rmn"},
        {"a negative one", -5, "Helv", FONT_MATCH, "Helv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The identifier held a listed font before: nothing of it stays.
        created(listedHelv, 3);
        LONG result = 0;
        FONTMETRICS fm = created(c.match, 3, 0, c.face, &result);
        EXPECT_EQ(result, c.result);
        EXPECT_STREQ(fm.szFacename, c.faceName);
        // Found by name, the font gets the default of 10 points at the screen's 96 dpi, whatever
        // size the identifier had before.
        EXPECT_EQ(fm.sNominalPointSize, 100);
        EXPECT_EQ(fm.sXDeviceRes, 96);
        // The number reported is now that of the created font itself, the same that fontFind gives
        // for this name at 10 points, and not one from the list.
        EXPECT_EQ(fm.lMatch, fontInfo(fontFind(c.faceName, 10)).match);
        EXPECT_LT(fm.lMatch, kFirstListedMatch);
    }
    // A deleted identifier forgets its entry too.
    created(listedHelv, 4);
    EXPECT_TRUE(GpiDeleteSetId(hps, 4));
    // Looked up in the presentation space itself: an entry left there would tie a later font under
    // identifier 4 to the old record.
    EXPECT_EQ(psFromHandle(hps)->logFontListed.count(4), 0u);
}

TEST_F(FontList, TestsPutAListOfTheirOwnInPlace) {
    // Taken before the list is replaced: it creates Courier at 12 points, so the number is one
    // that a created font really has.
    const LONG courier12 = fontInfo(fontFind("Courier", 12)).match;
    std::vector<FONTMETRICS> mine = {
        record("Helv", 501, 100),
        record("Odd Face", 502, 110),
        record("Helv", 503, 120, 72),
        // A match number that a created font has too: the list's entry is meant.
        record("Tms Rmn", courier12, 140),
    };
    setPublicFontListForTests(mine);
    EXPECT_EQ(count(nullptr), 4);
    EXPECT_EQ(count("Courier"), 0);
    std::vector<FONTMETRICS> helv = fontsOf("Helv");
    // Must stop the test on failure, since both elements are read next. They have to come in the
    // order of the list, with the records between them left out.
    ASSERT_EQ(helv.size(), 2u);
    EXPECT_EQ(std::memcmp(&helv[0], &mine[0], sizeof(FONTMETRICS)), 0);
    EXPECT_EQ(std::memcmp(&helv[1], &mine[2], sizeof(FONTMETRICS)), 0);

    // The number stands for both the 12 point Courier and the 14 point Tms Rmn entry; getting the
    // latter shows that the list is searched before the created fonts.
    FONTMETRICS fm = created(courier12);
    EXPECT_STREQ(fm.szFacename, "Tms Rmn");
    EXPECT_EQ(fm.sNominalPointSize, 140);
    EXPECT_EQ(fm.lMatch, courier12);
    fm = created(503);
    EXPECT_STREQ(fm.szFacename, "Helv");
    EXPECT_EQ(fm.sXDeviceRes, 72);
    EXPECT_EQ(fm.sNominalPointSize, 120);

    restorePublicFontList();
    EXPECT_EQ(count("Helv"), 9);
    EXPECT_EQ(count("Odd Face"), 0);
    EXPECT_EQ(publicFontByMatch(501), nullptr);
    // The restored list numbers its fonts from kFirstListedMatch again, and the first one is an 8
    // point font.
    EXPECT_EQ(publicFontByMatch(kFirstListedMatch)->sNominalPointSize, 80);
}

// The screen's device context, on a session's screen.
class FontListDevice : public pmtest::Session {};

TEST_F(FontListDevice, TheScreenHasNinetySixDpiFonts) {
    HPS hps = WinGetPS(HWND_DESKTOP);
    ASSERT_NE(hps, 0u);
    const HDC hdc = GpiQueryDevice(hps);
    EXPECT_NE(hdc, NULLHANDLE);
    HPS other = WinGetPS(HWND_DESKTOP);
    EXPECT_EQ(GpiQueryDevice(other), hdc) << "one device context for the screen";
    WinReleasePS(other);

    // The resolutions are in pixels per metre: 96 dpi is 96 / 0.0254 = 3779.5, rounded to 3780.
    const struct {
        LONG cap;
        LONG value;
    } caps[] = {
        {CAPS_HORIZONTAL_FONT_RES, 96},     {CAPS_VERTICAL_FONT_RES, 96},     {CAPS_WIDTH, 1024}, {CAPS_HEIGHT, 768},
        {CAPS_HORIZONTAL_RESOLUTION, 3780}, {CAPS_VERTICAL_RESOLUTION, 3780},
    };
    for (const auto& c : caps) {
        SCOPED_TRACE(c.cap);
        // No expected value is -1, so a call that reports success without storing anything is
        // noticed.
        LONG value = -1;
        EXPECT_TRUE(DevQueryCaps(hdc, c.cap, 1, &value));
        EXPECT_EQ(value, c.value);
    }
    // A range at once gives what single queries give; what the screen does not describe is 0.
    std::vector<LONG> range(60, -1);
    // The range starts at capability 0, so the index in the vector is the number of the
    // capability.
    ASSERT_TRUE(DevQueryCaps(hdc, 0, static_cast<LONG>(range.size()), range.data()));
    for (const auto& c : caps) EXPECT_EQ(range[c.cap], c.value) << c.cap;
    EXPECT_EQ(range[50], 0);
    // Works because the vertical font resolution is numbered right after the horizontal one.
    LONG both[2] = {-1, -1};
    ASSERT_TRUE(DevQueryCaps(hdc, CAPS_HORIZONTAL_FONT_RES, 2, both));
    EXPECT_EQ(both[0], 96);
    EXPECT_EQ(both[1], 96);

    // One variable for the rejected calls: an unknown device, a negative start, a negative count
    // and a null array. It must still be -1 after them, so a failing call writes nothing.
    LONG value = -1;
    EXPECT_FALSE(DevQueryCaps(hdc + 1, CAPS_WIDTH, 1, &value));
    EXPECT_FALSE(DevQueryCaps(hdc, -1, 1, &value));
    EXPECT_FALSE(DevQueryCaps(hdc, CAPS_WIDTH, -1, &value));
    EXPECT_FALSE(DevQueryCaps(hdc, CAPS_WIDTH, 1, nullptr));
    EXPECT_EQ(value, -1);
    // Asking for no values is valid, and the array may then be null.
    EXPECT_TRUE(DevQueryCaps(hdc, CAPS_WIDTH, 0, nullptr));

    WinReleasePS(hps);
    // The handle is used after its release on purpose; the query has to answer with no device
    // rather than with the screen's.
    EXPECT_EQ(GpiQueryDevice(hps), NULLHANDLE) << "a released presentation space has no device";
}

}  // namespace
