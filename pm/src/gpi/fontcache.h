// fontcache.h - the font files that fontconfig chose in an earlier run, and what they depend on.
//
// Starting fontconfig means parsing its whole configuration, which costs more than the rest of a
// start-up. Its choice only changes when its inputs do: its version, the program's name, the
// environment it reads, its configuration files and the font directories it scans. The cache
// keeps the choices together with those inputs, each path with the state that one stat gives
// (missing, or device, inode, mode, size and modification time), and answers only while every one
// of them is as it was.
#ifndef PM_FONTCACHE_H
#define PM_FONTCACHE_H

#include <string>
#include <vector>

namespace pm {

// The font file that fontconfig offers for a family in a style.
struct FaceFile {
    std::string file;
    int index = 0;              // of the face in the file
    bool familyFound = false;   // false: the file is another family, a stand-in
    std::string offeredFamily;  // the family of the file
};

bool operator==(const FaceFile& a, const FaceFile& b);

class FontFileCache {
public:
    // Reads the cache file at path (nothing when path is empty). conditions are lines that must be
    // the same as when it was written (the fontconfig version, the environment it reads); anything
    // unreadable, malformed or out of date in the file leaves the cache empty.
    FontFileCache(std::string path, std::vector<std::string> conditions);

    // The remembered choice, when the face file is still the one that was chosen; fileState
    // (when given) is what the stat that showed it said.
    bool find(const std::string& family, bool bold, bool italic, FaceFile* out, std::string* fileState = nullptr) const;

    // Remembers fontconfig's choice, made with the inputs that watched names, and rewrites the file.
    // Choices made with other inputs are dropped; the inputs' states are those of when the file
    // was read, or of the first choice remembered. Returns whether the file was written.
    bool remember(const std::string& family, bool bold, bool italic, const FaceFile& chosen,
                  const std::vector<std::string>& watched);

private:
    struct Entry {
        std::string family;
        bool bold = false, italic = false;
        FaceFile chosen;
        std::string fileState;
    };
    struct Watched {
        std::string path;
        std::string state;
    };

    bool parse(const std::string& text);
    bool save() const;

    std::string path_;
    std::vector<std::string> conditions_;
    std::vector<Watched> watched_;
    std::vector<Entry> entries_;
};

// $XDG_CACHE_HOME/pm-font-files, or ~/.cache/pm-font-files; empty when neither place is known.
std::string fontFileCachePath();

}  // namespace pm

#endif
