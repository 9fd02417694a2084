// The font helpers: the survey of the public fonts on lists made for each test, the logical fonts
// created from what it found, and both on the window system's own list.
#include "tests/support/session.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "gpi/font.h"
#include "gpi/fontlist.h"
#include "shell/bitmapfonts.h"

using namespace pmtest;

namespace {

// Builds one entry for a test list. The record starts zeroed and the three point sizes are set
// alike, in tenths of a point, so 120 is a 12 point font. With the defaults the entry is a bitmap
// font for 96 by 96 dpi, which a survey takes if its face and size are known. The name is copied
// without a length check, so it must fit szFacename.
FONTMETRICS font(const char* face, LONG match, SHORT nominal, SHORT xRes = 96, SHORT yRes = 96, USHORT fsDefn = 0) {
    FONTMETRICS fm{};
    std::strcpy(fm.szFacename, face);
    fm.lMatch = match;
    fm.sNominalPointSize = fm.sMinimumPointSize = fm.sMaximumPointSize = nominal;
    fm.sXDeviceRes = xRes;
    fm.sYDeviceRes = yRes;
    fm.fsDefn = fsDefn;
    return fm;
}

// A session with a presentation space on the screen, a font list of the test's own when it puts
// one in place, and the helpers' tables as at start.
class EasyFont : public Session {
protected:
    // alMatch is global and a survey adds to what it holds, so it is cleared here lest one test's
    // match numbers show up in the next. The base set-up comes first because the presentation
    // space needs the running session.
    void SetUp() override {
        Session::SetUp();
        std::memset(alMatch, 0, sizeof alMatch);
        hps = WinGetPS(HWND_DESKTOP);
        ASSERT_NE(hps, 0u);
    }
    // The presentation space is given back while the session still exists. Restoring the public
    // list undoes any list the test put in place, which the tests on the system's own list depend
    // on.
    void TearDown() override {
        WinReleasePS(hps);
        pm::restorePublicFontList();
        Session::TearDown();
    }

    // alMatch as a table of rows, to compare in one go.
    static std::vector<std::vector<LONG>> matches() {
        std::vector<std::vector<LONG>> rows;
        for (const auto& row : alMatch) rows.emplace_back(std::begin(row), std::end(row));
        return rows;
    }
    // The table when nothing was found: five faces by six sizes, with 0 meaning that no font is
    // known.
    static std::vector<std::vector<LONG>> none() { return std::vector<std::vector<LONG>>(5, std::vector<LONG>(6, 0)); }

    HPS hps = 0;
};

// The order matters as much as the contents, since the other tests index by plain numbers:
// alMatch[3][2] is Helv at 12 point, because faces[3] is "Helv" and sizes[2] is 120.
TEST_F(EasyFont, TablesAsTheViewerKnowsThem) {
    const char* const faces[] = {"System Proportional", "System Monospaced", "Courier", "Helv", "Tms Rmn"};
    for (int i = 0; i < EZF_FACES; ++i) EXPECT_STREQ(szFacename[i], faces[i]) << i;
    const LONG sizes[] = {80, 100, 120, 140, 180, 240};
    for (int i = 0; i < EZF_SIZES; ++i) EXPECT_EQ(iFontSize[i], sizes[i]) << i;
}

// Rows follow the helpers' table of faces, not the order of the list: Tms Rmn comes first in the
// third list and still lands in row 4. With Helv alone, match 7 at size 100 goes to column 1 and
// match 8 at size 240 to column 5, for one copy of the list.
TEST_F(EasyFont, FacesWithoutFontsAreSkippedWithoutCopying) {
    const struct {
        const char* what;
        std::vector<FONTMETRICS> list;
        long copies;  // one for each face that has fonts
        std::vector<std::vector<LONG>> found;
    } cases[] = {
        {"no fonts at all", {}, 0, none()},
        {"only Helv",
         {font("Helv", 7, 100), font("Helv", 8, 240)},
         1,
         {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 7, 0, 0, 0, 8}, {0, 0, 0, 0, 0, 0}}},
        {"all but System Monospaced",
         {font("Tms Rmn", 1, 80), font("System Proportional", 2, 100), font("Courier", 3, 120), font("Helv", 4, 140)},
         4,
         {{0, 2, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {0, 0, 3, 0, 0, 0}, {0, 0, 0, 4, 0, 0}, {1, 0, 0, 0, 0, 0}}},
        // Fonts whose face names only resemble the five do not count.
        {"lookalike names", {font("helv", 5, 100), font("Courier ", 6, 100), font("Helv Bold", 9, 100)}, 0, none()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the Helv numbers 7 and 8 of the second case would still stand in the
        // third.
        std::memset(alMatch, 0, sizeof alMatch);
        pm::setPublicFontListForTests(c.list);
        // The counter runs on across cases, so only its growth during the survey is compared.
        const long copies = pm::fontListCopies();
        EXPECT_TRUE(EzfQueryFonts(hps));
        EXPECT_EQ(pm::fontListCopies() - copies, c.copies);
        EXPECT_EQ(matches(), c.found);
    }
}

// Of the ten fonts only 11 and 18 remain. Both resolutions have to equal the device's, sizes are
// matched exactly (181 is not taken for 180), and the outline bit rules a font out even beside
// other bits.
TEST_F(EasyFont, OnlyBitmapFontsOfTheDevicesResolutionAtTheSixSizesAreTaken) {
    pm::setPublicFontListForTests({
        font("Courier", 11, 80),
        font("Courier", 12, 100, 96, 96, FM_DEFN_OUTLINE),  // outline
        font("Courier", 13, 120, 120, 120),                 // another display's
        font("Courier", 14, 140, 96, 120),                  // only across the device's
        font("Courier", 15, 140, 120, 96),                  // only up the device's
        font("Courier", 16, 110),                           // a size the viewer does not know
        font("Courier", 17, 181),
        font("Courier", 18, 240, 96, 96, FM_DEFN_GENERIC),  // other definition bits do not matter
        font("Courier", 19, 180, 96, 96, FM_DEFN_OUTLINE | FM_DEFN_GENERIC),
        font("Helv", 20, 120, 72, 72),
    });
    EXPECT_TRUE(EzfQueryFonts(hps));
    EXPECT_EQ(matches(), (std::vector<std::vector<LONG>>{{0, 0, 0, 0, 0, 0},
                                                         {0, 0, 0, 0, 0, 0},
                                                         {11, 0, 0, 0, 0, 18},
                                                         {0, 0, 0, 0, 0, 0},
                                                         {0, 0, 0, 0, 0, 0}}));
}

// The later entry overwrites the cell, so 22 replaces 21. The Tms Rmn font of the same size
// between them has a row of its own and is not disturbed.
TEST_F(EasyFont, TheLaterOfTwoFontsOfOneSizeWins) {
    pm::setPublicFontListForTests({
        font("Helv", 21, 120),
        font("Tms Rmn", 30, 120),
        font("Helv", 22, 120),
        font("Helv", 23, 120, 96, 96, FM_DEFN_OUTLINE),  // not a candidate, so it replaces nothing
        font("Helv", 24, 120, 120, 120),
    });
    EXPECT_TRUE(EzfQueryFonts(hps));
    EXPECT_EQ(alMatch[3][2], 22);
    EXPECT_EQ(alMatch[4][2], 30);
}

// A survey writes only the cells it finds a font for and never clears the others. The table is
// therefore the sum of all surveys, the latest find winning, and an empty list changes nothing.
TEST_F(EasyFont, ASurveyKeepsWhatEarlierOnesFound) {
    pm::setPublicFontListForTests({font("Helv", 31, 100), font("Courier", 32, 80)});
    EXPECT_TRUE(EzfQueryFonts(hps));
    pm::setPublicFontListForTests({font("Helv", 33, 120), font("Courier", 34, 80)});
    EXPECT_TRUE(EzfQueryFonts(hps));
    EXPECT_EQ(alMatch[3][1], 31) << "not found again, kept";
    EXPECT_EQ(alMatch[3][2], 33);
    EXPECT_EQ(alMatch[2][0], 34) << "found again, replaced";
    pm::setPublicFontListForTests({});
    EXPECT_TRUE(EzfQueryFonts(hps));
    EXPECT_EQ(alMatch[3][1], 31);
    EXPECT_EQ(alMatch[2][0], 34);
}

TEST_F(EasyFont, NoFontIsCreatedOutOfRangeOrWhereNoneIsKnown) {
    for (auto& row : alMatch)
        for (LONG& match : row) match = 99;  // known everywhere, so that only the indexes decide
    // Valid faces are 0 to 4 and valid sizes 0 to 5. Each index is tried just past its end, alone
    // and with the other at its last valid value. An unchecked {0, 6} could reach the 99 at the
    // start of the next row, and 0xFFFF would be -1 if taken as signed.
    const struct {
        USHORT face, size;
    } outOfRange[] = {{5, 0}, {0, 6}, {5, 6}, {4, 6}, {5, 5}, {0xFFFF, 0}, {0, 0xFFFF}};
    // The pattern makes any write to fat visible, clearing it to zero included.
    std::memset(&fat, 0x5A, sizeof fat);
    const FATTRS before = fat;
    for (const auto& c : outOfRange) {
        SCOPED_TRACE(std::to_string(c.face) + "/" + std::to_string(c.size));
        EXPECT_EQ(EzfCreateLogFont(hps, 2, c.face, c.size, 0), 0);
        EXPECT_EQ(std::memcmp(&fat, &before, sizeof fat), 0) << "fat touched";
        // Selecting an lcid that has no font fails, which shows that nothing was created under 2.
        EXPECT_FALSE(GpiSetCharSet(hps, 2)) << "a font was created";
    }
    // The last valid cell: both indexes are now in range, so only the missing match number can
    // cause the refusal.
    alMatch[4][5] = 0;
    EXPECT_EQ(EzfCreateLogFont(hps, 2, 4, 5, 0), 0);
    EXPECT_EQ(std::memcmp(&fat, &before, sizeof fat), 0) << "fat touched";
    EXPECT_FALSE(GpiSetCharSet(hps, 2));
}

// The indexes lead to the match number through the survey: face 1 and size 1 give alMatch[1][1],
// which is 42, a font of size 100. The rows also vary the lcid and the selection bits.
TEST_F(EasyFont, AKnownFontIsCreatedByItsMatchNumberAndBecomesCurrent) {
    pm::setPublicFontListForTests({
        font("System Proportional", 41, 80),
        font("System Monospaced", 42, 100),
        font("Helv", 43, 120),
        font("Tms Rmn", 44, 240),
    });
    ASSERT_TRUE(EzfQueryFonts(hps));
    const struct {
        LONG lcid;
        USHORT face, size, selection;
        LONG match;
        const char* faceName;  // as the current font reports it
    } cases[] = {
        {2, 1, 1, 0, 42, "System Monospaced"},
        {1, 0, 0, FATTR_SEL_ITALIC, 41, "System Proportional Italic"},
        {7, 3, 2, FATTR_SEL_BOLD, 43, "Helv Bold"},
        {254, 4, 5, FATTR_SEL_BOLD | FATTR_SEL_ITALIC | FATTR_SEL_UNDERSCORE, 44, "Tms Rmn Bold Italic"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faceName);
        // Leftover bytes from before the call must not survive, so fat starts out full of them.
        std::memset(&fat, 0x5A, sizeof fat);
        EXPECT_EQ(EzfCreateLogFont(hps, c.lcid, c.face, c.size, c.selection), FONT_MATCH);
        // Only the record length, selection, match number and face name are set.
        FATTRS expected{};
        expected.usRecordLength = sizeof(FATTRS);
        expected.fsSelection = c.selection;
        expected.lMatch = c.match;
        // The record carries the plain face name even for bold or italic; the styled name appears
        // only in the metrics of the current font.
        std::strcpy(expected.szFacename, szFacename[c.face]);
        // The whole record is compared, so the bytes after the name's end have to be zero too.
        EXPECT_EQ(std::memcmp(&fat, &expected, sizeof fat), 0);

        // The metrics describe the current font, so the new one must be selected before they are
        // queried.
        ASSERT_TRUE(GpiSetCharSet(hps, c.lcid));
        FONTMETRICS fm;
        ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
        EXPECT_EQ(fm.lMatch, c.match);
        EXPECT_EQ(fm.sNominalPointSize, iFontSize[c.size]);
        EXPECT_EQ(fm.sXDeviceRes, 96);
        EXPECT_EQ(fm.sYDeviceRes, 96);
        EXPECT_STREQ(fm.szFacename, c.faceName);
    }
}

TEST_F(EasyFont, OnTheSystemsListEveryFaceAndSizeIsFoundWithoutOpeningAFace) {
    // Baselines for the three running counters. The survey may copy the list once for each of the
    // five faces, but it must leave the counts of opened faces and prepared glyphs as they were.
    const long copies = pm::fontListCopies(), faces = pm::fontFacesOpened(), glyphs = pm::fontGlyphsPrepared();
    EXPECT_TRUE(EzfQueryFonts(hps));
    EXPECT_EQ(pm::fontListCopies() - copies, 5);
    EXPECT_EQ(pm::fontFacesOpened(), faces);
    EXPECT_EQ(pm::fontGlyphsPrepared(), glyphs);

    // Each one the face's bitmap font of that size for 96 dpi, each a font of its own.
    std::set<LONG> seen;
    for (int face = 0; face < EZF_FACES; ++face)
        for (int size = 0; size < EZF_SIZES; ++size) {
            SCOPED_TRACE(std::string(szFacename[face]) + " " + std::to_string(iFontSize[size]));
            const FONTMETRICS* entry = pm::publicFontByMatch(alMatch[face][size]);
            // Stops the test before the entry is read, as a cell left at 0 or a number not on the
            // list would give no entry.
            ASSERT_NE(entry, nullptr);
            EXPECT_STREQ(entry->szFacename, szFacename[face]);
            EXPECT_EQ(entry->sNominalPointSize, iFontSize[size]);
            EXPECT_EQ(entry->sXDeviceRes, 96);
            EXPECT_EQ(entry->sYDeviceRes, 96);
            EXPECT_FALSE(entry->fsDefn & FM_DEFN_OUTLINE);
            // The insertion reports false for a number already in the set, so all 30 cells must
            // hold different match numbers.
            EXPECT_TRUE(seen.insert(alMatch[face][size]).second);
        }
}

TEST_F(EasyFont, SystemMonospacedTenAsTheViewerAsksForIt) {
    EzfQueryFonts(hps);
    // With 0 here the creation below would be refused, so the test ends at the cause.
    ASSERT_NE(alMatch[1][1], 0);
    EXPECT_EQ(EzfCreateLogFont(hps, 2, 1, 1, 0), FONT_MATCH);
    ASSERT_TRUE(GpiSetCharSet(hps, 2));
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    EXPECT_STREQ(fm.szFacename, "System Monospaced");
    EXPECT_TRUE(fm.fsType & FM_TYPE_FIXED);
    EXPECT_EQ(fm.sNominalPointSize, 100);
    EXPECT_EQ(fm.lMatch, alMatch[1][1]);
    // In a fixed-pitch font the widest advance equals the average one.
    EXPECT_EQ(fm.lMaxCharInc, fm.lAveCharWidth);
    // Text in it advances the same for every character.
    POINTL narrow[TXTBOX_COUNT], wide[TXTBOX_COUNT];
    ASSERT_TRUE(GpiQueryTextBox(hps, 4, "iiii", TXTBOX_COUNT, narrow));
    ASSERT_TRUE(GpiQueryTextBox(hps, 4, "WWWW", TXTBOX_COUNT, wide));
    // TXTBOX_CONCAT is the point where following text would start, so its x is the sum of the four
    // advances, however narrow or wide the letters themselves are drawn.
    EXPECT_EQ(narrow[TXTBOX_CONCAT].x, 4 * fm.lAveCharWidth);
    EXPECT_EQ(wide[TXTBOX_CONCAT].x, 4 * fm.lAveCharWidth);
}

}  // namespace
