// fontmatch.cpp - the only file that asks fontconfig anything.
#include "gpi/fontmatch.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <set>
#include <tuple>

namespace pm {

namespace {

// fontconfig starts with the first question that needs it, not with the program.
void startFontconfig() {
    static bool started = false;
    if (!started) FcInit();
    started = true;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash != std::string::npos && slash > 0 ? path.substr(0, slash) : "";
}

// The regular file that a link at path points to, or "" when path is no link to one.
std::string linkedFile(const std::string& path) {
    char target[4096];
    const ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || size_t(n) >= sizeof target) return "";
    std::string file(target, size_t(n));
    if (file[0] != '/') file = directoryOf(path) + "/" + file;
    struct stat st;
    return lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? file : "";
}

std::vector<std::string> listed(FcStrList* list) {
    std::vector<std::string> paths;
    if (!list) return paths;
    while (FcChar8* s = FcStrListNext(list)) paths.push_back(reinterpret_cast<const char*>(s));
    FcStrListDone(list);
    return paths;
}

std::string absoluteSetting(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? v : "";
}

// A question for the family in the style, with what fontconfig's configuration and defaults add;
// more may be asked of it before the substitutions.
FcPattern* styledPattern(const std::string& family, bool bold, bool italic, void (*more)(FcPattern*)) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (more) more(pattern);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

}  // namespace

std::set<std::string> configurationWatches(const std::vector<std::string>& files) {
    std::set<std::string> watched;
    for (const std::string& path : files) {
        // A file added to a configuration directory changes the directory, not any file read.
        const std::string directory = directoryOf(path);
        if (!directory.empty()) watched.insert(directory);
        // Most of them are links to a package's files. A change to such a link changes its
        // directory, and a package puts a new file in place by renaming it into the target's: the
        // two directories tell, and a start need not look at each file.
        const std::string fileDirectory = directoryOf(linkedFile(path));
        if (!directory.empty() && !fileDirectory.empty())
            watched.insert(fileDirectory);
        else
            watched.insert(path);
    }
    return watched;
}

FaceFile fontconfigMatch(const std::string& family, bool bold, bool italic) {
    startFontconfig();
    FaceFile result;
    FcPattern* pattern = styledPattern(family, bold, italic,
                                       [](FcPattern* p) { FcPatternAddInteger(p, FC_WIDTH, FC_WIDTH_NORMAL); });
    FcResult fcResult;
    FcPattern* match = FcFontMatch(nullptr, pattern, &fcResult);
    FcPatternDestroy(pattern);
    if (!match) return result;

    FcChar8* s = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &s) == FcResultMatch; ++i) {
        if (i == 0) result.offeredFamily = reinterpret_cast<const char*>(s);
        if (strcasecmp(reinterpret_cast<const char*>(s), family.c_str()) == 0) result.familyFound = true;
    }
    if (FcPatternGetString(match, FC_FILE, 0, &s) == FcResultMatch) result.file = reinterpret_cast<const char*>(s);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &result.index) != FcResultMatch) result.index = 0;
    FcPatternDestroy(match);
    return result;
}

FaceFile fontconfigFaceFor(uint32_t cp, const std::string& family, bool bold, bool italic) {
    startFontconfig();
    // Every face in fontconfig's order of likeness to the family, sorted once for the run: a text
    // of many characters that the family lacks asks again for each of them.
    static std::map<std::tuple<std::string, bool, bool>, FcFontSet*> sortedFaces;
    FcFontSet*& sorted = sortedFaces[std::make_tuple(family, bold, italic)];
    if (!sorted) {
        FcPattern* pattern = styledPattern(family, bold, italic,
                                           [](FcPattern* p) { FcPatternAddBool(p, FC_SCALABLE, FcTrue); });
        FcResult fcResult;
        sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &fcResult);
        FcPatternDestroy(pattern);
    }
    FaceFile result;
    // The likest face that really has the character.
    for (int i = 0; sorted && i < sorted->nfont && result.file.empty(); ++i) {
        FcCharSet* has = nullptr;
        FcChar8* file = nullptr;
        if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, cp))
            continue;
        if (FcPatternGetString(sorted->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        result.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(sorted->fonts[i], FC_INDEX, 0, &result.index) != FcResultMatch) result.index = 0;
        FcChar8* name = nullptr;
        if (FcPatternGetString(sorted->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
            result.offeredFamily = reinterpret_cast<const char*>(name);
    }
    return result;
}

std::vector<FaceFile> fontconfigAllFaces() {
    startFontconfig();
    std::vector<FaceFile> faces;
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = FcFontList(nullptr, all, objects);
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        FaceFile face;
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        face.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &face.index);
        faces.push_back(face);
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return faces;
}

std::vector<std::string> fontconfigConditions() {
    // Its configuration may hold rules for some programs only, by name.
    std::vector<std::string> lines{"fontconfig " + std::to_string(FcGetVersion()),
                                   std::string("program ") + program_invocation_short_name};
    // Where it finds its configuration, and the languages it prefers faces for.
    for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "FC_LANG", "LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        lines.push_back(std::string("env ") + name + (v ? std::string("=") + v : std::string(" unset")));
    }
    return lines;
}

std::vector<std::string> fontconfigInputs() {
    startFontconfig();
    FcConfig* config = FcConfigGetCurrent();
    std::set<std::string> paths = configurationWatches(listed(FcConfigGetConfigFiles(config)));
    for (FcStrList* list : {FcConfigGetConfigDirs(config), FcConfigGetFontDirs(config)})
        for (const std::string& path : listed(list)) paths.insert(path);
    // The usual configuration includes these when they exist, and lists them only then.
    std::string configHome = absoluteSetting("XDG_CONFIG_HOME"), home = absoluteSetting("HOME");
    if (configHome.empty() && !home.empty()) configHome = home + "/.config";
    if (!configHome.empty()) paths.insert(configHome + "/fontconfig");
    if (!home.empty()) {
        paths.insert(home + "/.fonts.conf");
        paths.insert(home + "/.fonts.conf.d");
    }
    return std::vector<std::string>(paths.begin(), paths.end());
}

}  // namespace pm
