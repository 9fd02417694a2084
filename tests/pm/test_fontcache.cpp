// The cache of fontconfig's font choices: it answers only while everything the choice depends on
// is as it was, ignores any file it did not write itself, and answers as fontconfig does.
#include "base/cachefile.h"
#include "gpi/font.h"
#include "gpi/fontcache.h"
#include "gpi/fontmatch.h"
#include "tests/support/session.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pm {
namespace {

using pmtest::ScopedEnv;
using pmtest::TempDir;

// Timestamps come from a coarse clock: a change made right after the cache was written could
// keep the same time. The fixture's paths are dated far back, so that any change shows.
void dateBack(const std::string& path) {
    const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A configuration file, a font directory, a path that does not exist and a face file, as
// fontconfig's inputs, and a cache that remembers one choice made with them.
struct Fixture {
    TempDir dir;
    const std::vector<std::string> conditions{"fontconfig 1", "env LANG=C"};
    std::string conf = dir.file("fonts.conf", "<fontconfig/>");
    std::string fontDir = dir.path() + "/fonts";
    std::string absent = dir.path() + "/absent";
    std::string face;
    std::string cache = dir.path() + "/cache/pm-font-files";
    FaceFile chosen;

    Fixture() {
        mkdir(fontDir.c_str(), 0755);
        face = dir.file("fonts/Face-Bold.ttf", "not really a font");
        for (const std::string& p : {conf, face, fontDir}) dateBack(p);
        chosen = FaceFile{face, 2, true, "Face"};
    }
    bool write() {
        return FontFileCache(cache, conditions).remember("Face", true, false, chosen, {conf, fontDir, absent});
    }
    bool found(const std::vector<std::string>& conds, FaceFile* out) const {
        return FontFileCache(cache, conds).find("Face", true, false, out);
    }
};

TEST(FontFileCache, AnswersOnlyWhileItsInputsAreUnchanged) {
    const struct {
        const char* change;
        std::function<void(Fixture&)> make;
        bool answers;
    } cases[] = {
        {"nothing", [](Fixture&) {}, true},
        {"a configuration file rewritten",
         [](Fixture& f) { f.dir.file("fonts.conf", "<fontconfig><dir>/x</dir></fontconfig>"); }, false},
        {"a configuration file touched", [](Fixture& f) { utimensat(AT_FDCWD, f.conf.c_str(), nullptr, 0); }, false},
        {"a font added to a font directory", [](Fixture& f) { f.dir.file("fonts/New.ttf", "x"); }, false},
        {"a path that was missing made", [](Fixture& f) { mkdir(f.absent.c_str(), 0755); }, false},
        {"the face file replaced", [](Fixture& f) { f.dir.file("fonts/Face-Bold.ttf", "another font"); }, false},
        {"the face file removed", [](Fixture& f) { unlink(f.face.c_str()); }, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.write()) << c.change;
        c.make(f);
        FaceFile out;
        EXPECT_EQ(f.found(f.conditions, &out), c.answers) << c.change;
        if (c.answers) {
            EXPECT_TRUE(out == f.chosen) << c.change;
        }
    }

    Fixture f;
    ASSERT_TRUE(f.write());
    FaceFile out;
    EXPECT_FALSE(f.found({"fontconfig 2", "env LANG=C"}, &out)) << "another version";
    EXPECT_FALSE(f.found({"fontconfig 1", "env LANG=de_DE.UTF-8"}, &out)) << "another environment";
    EXPECT_FALSE(f.found({"fontconfig 1"}, &out)) << "fewer conditions";
    FontFileCache cache(f.cache, f.conditions);
    EXPECT_FALSE(cache.find("Face", false, false, &out)) << "another style";
    EXPECT_FALSE(cache.find("face", true, false, &out)) << "another family";
}

// Choices made with other inputs are dropped when a new one is remembered; those made with the
// same inputs are kept beside it.
TEST(FontFileCache, KeepsOnlyTheChoicesOfTheCurrentInputs) {
    Fixture f;
    ASSERT_TRUE(f.write());
    FaceFile other{f.face, 0, false, "Stand-in"};
    ASSERT_TRUE(
        FontFileCache(f.cache, f.conditions).remember("Other", false, true, other, {f.conf, f.fontDir, f.absent}));
    FaceFile out;
    EXPECT_TRUE(f.found(f.conditions, &out));
    EXPECT_TRUE(FontFileCache(f.cache, f.conditions).find("Other", false, true, &out) && out == other);

    f.dir.file("fonts.conf", "<fontconfig><dir>/elsewhere</dir></fontconfig>");
    ASSERT_TRUE(
        FontFileCache(f.cache, f.conditions).remember("Other", false, true, other, {f.conf, f.fontDir, f.absent}));
    EXPECT_FALSE(f.found(f.conditions, &out)) << "made with the old configuration";
    EXPECT_TRUE(FontFileCache(f.cache, f.conditions).find("Other", false, true, &out));
}

// fontconfig keeps the configuration it loaded for the whole run: a change made after that must
// not be recorded as the state its answers came from, or the next run would take them for current.
TEST(FontFileCache, AChangeDuringARunIsNotTakenForTheStateOfItsAnswers) {
    Fixture f;
    FontFileCache cache(f.cache, f.conditions);
    ASSERT_TRUE(cache.remember("Face", true, false, f.chosen, {f.conf, f.fontDir, f.absent}));
    f.dir.file("fonts.conf", "<fontconfig><dir>/elsewhere</dir></fontconfig>");
    ASSERT_TRUE(cache.remember("Other", false, false, f.chosen, {f.conf, f.fontDir, f.absent}));
    FaceFile out;
    FontFileCache next(f.cache, f.conditions);
    EXPECT_FALSE(next.find("Face", true, false, &out));
    EXPECT_FALSE(next.find("Other", false, false, &out));
}

TEST(FontFileCache, IgnoresAFileThatItDidNotWrite) {
    Fixture f;
    ASSERT_TRUE(f.write());
    const std::string good = readAll(f.cache);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? s : s.replace(at, from.size(), to);
    };
    const struct {
        const char* what;
        std::string text;
        bool answers;
    } cases[] = {
        {"the file as written", good, true},
        {"empty", "", false},
        {"cut in the middle", good.substr(0, good.size() / 2), false},
        {"without its last newline", good.substr(0, good.size() - 1), false},
        {"another magic line", replaced("pm-font-files 1", "pm-font-files 2"), false},
        {"a record of an unknown kind", good + "frobnicate\t1\n", false},
        {"a face with a field too few", replaced("\t2\t1\tFace\t", "\t2\tFace\t"), false},
        {"a negative face index", replaced("\t2\t1\tFace\t", "\t-2\t1\tFace\t"), false},
        {"a face index too long", replaced("\t2\t1\tFace\t", "\t12345678901\t1\tFace\t"), false},
        {"a flag that is not 0 or 1", replaced("\t2\t1\tFace\t", "\t2\t7\tFace\t"), false},
        {"a watched path after the faces", good + "watch\tmissing\t/nowhere\n", false},
        {"a watched path with another state", replaced("\tmissing\t", "\t1:2:3:4:5.6\t"), false},
        {"binary noise", std::string("\0\xff\n\t\n", 5), false},
        {"too big to be ours", good + std::string(300 * 1024, '#') + "\n", false},
    };
    for (const auto& c : cases) {
        std::ofstream(f.cache, std::ios::binary | std::ios::trunc) << c.text;
        FaceFile out;
        EXPECT_EQ(f.found(f.conditions, &out), c.answers) << c.what;
    }

    // A link to a good cache file is not read either: whoever could plant it chose its target.
    const std::string elsewhere = f.dir.file("elsewhere", good);
    unlink(f.cache.c_str());
    ASSERT_EQ(symlink(elsewhere.c_str(), f.cache.c_str()), 0);
    FaceFile out;
    EXPECT_FALSE(f.found(f.conditions, &out)) << "a link";
}

TEST(FontFileCache, WritingReplacesAPlantedLinkWithoutFollowingIt) {
    Fixture f;
    mkdir((f.dir.path() + "/cache").c_str(), 0700);
    const std::string victim = f.dir.file("victim", "keep me");
    ASSERT_EQ(symlink(victim.c_str(), f.cache.c_str()), 0);
    ASSERT_TRUE(f.write());
    EXPECT_EQ(readAll(victim), "keep me");
    struct stat st;
    ASSERT_EQ(lstat(f.cache.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "the link itself is replaced";
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "private";
    FaceFile out;
    EXPECT_TRUE(f.found(f.conditions, &out));
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir((f.dir.path() + "/cache").c_str()), closedir);
    int entries = 0;
    while (dirent* e = readdir(d.get())) entries += e->d_name[0] != '.';
    EXPECT_EQ(entries, 1) << "no temporary file is left behind";
}

TEST(FontFileCache, LivesInTheUsersCacheFolder) {
    const struct {
        const char* xdg;
        const char* home;
        const char* path;
    } cases[] = {
        {"/var/c", "/home/u", "/var/c/pm-font-files"},
        {nullptr, "/home/u", "/home/u/.cache/pm-font-files"},
        {"relative/c", "/home/u", "/home/u/.cache/pm-font-files"},
        {"", "/home/u", "/home/u/.cache/pm-font-files"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(fontFileCachePath(), c.path) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

// Links to a package's files are told by their two directories; a plain file, a link to a
// link or to a directory, and a dangling link only by themselves.
TEST(FontFileCache, WatchesLinkedConfigurationFilesByTheirDirectories) {
    TempDir dir;
    const std::string confd = dir.path() + "/conf.d", avail = dir.path() + "/conf.avail";
    mkdir(confd.c_str(), 0755);
    mkdir(avail.c_str(), 0755);
    const std::string target = dir.file("conf.avail/10-a.conf", "<fontconfig/>");
    const std::string absolute = confd + "/10-a.conf", relative = confd + "/11-a.conf", plain = confd + "/20-b.conf",
                      toLink = confd + "/30-c.conf", dangling = confd + "/40-d.conf",
                      toDirectory = confd + "/50-e.conf";
    ASSERT_EQ(symlink(target.c_str(), absolute.c_str()), 0);
    ASSERT_EQ(symlink("../conf.avail/10-a.conf", relative.c_str()), 0);
    dir.file("conf.d/20-b.conf", "<fontconfig/>");
    ASSERT_EQ(symlink(absolute.c_str(), toLink.c_str()), 0);
    ASSERT_EQ(symlink("../conf.avail/gone.conf", dangling.c_str()), 0);
    ASSERT_EQ(symlink(avail.c_str(), toDirectory.c_str()), 0);

    const std::set<std::string> watched = configurationWatches(
        {absolute, relative, plain, toLink, dangling, toDirectory});
    const std::set<std::string> expected{confd, avail, confd + "/../conf.avail", plain, toLink, dangling, toDirectory};
    EXPECT_EQ(watched, expected);

    // What a package does to a linked file shows in what is watched: a new file renamed into place.
    const std::string before = fileStateOf(avail);
    dir.file("conf.avail/10-a.conf.new", "<fontconfig><dir>/x</dir></fontconfig>");
    ASSERT_EQ(rename((avail + "/10-a.conf.new").c_str(), target.c_str()), 0);
    EXPECT_NE(fileStateOf(avail), before);
}

// The faces the window system draws with, in every style, and a family that no system has: the
// cache, cold and then warm, gives the file that fontconfig gives, and the directory of that file
// is among the inputs it watches.
TEST(FontFileCache, GivesTheFilesThatFontconfigGives) {
    TempDir dir;
    const std::string path = dir.path() + "/pm-font-files";
    const std::vector<std::string> inputs = fontconfigInputs();
    FontFileCache cold(path, fontconfigConditions());
    std::vector<FaceFile> direct;
    for (int pass = 0; pass < 2; ++pass) {
        FontFileCache warm(path, fontconfigConditions());
        FontFileCache& cache = pass == 0 ? cold : warm;
        int n = 0;
        for (const char* family : {"DejaVu Sans", "DejaVu Sans Mono", "Liberation Mono", "Liberation Sans",
                                   "Liberation Serif", "No Such Family Anywhere"})
            for (int style = 0; style < 4; ++style, ++n) {
                const bool bold = style & 1, italic = style & 2;
                if (pass == 0) direct.push_back(fontconfigMatch(family, bold, italic));
                const FaceFile& want = direct[n];
                if (want.file.empty()) continue;  // nothing to remember on a system without fonts
                FaceFile got;
                EXPECT_EQ(chooseFaceFile(cache, family, bold, italic, &got), pass == 1) << family << " " << style;
                EXPECT_TRUE(got == want) << family << " " << style << ": " << got.file << " against " << want.file;
                const std::string fileDir = want.file.substr(0, want.file.rfind('/'));
                EXPECT_NE(std::find(inputs.begin(), inputs.end(), fileDir), inputs.end()) << fileDir;
            }
    }
}

}  // namespace
}  // namespace pm
