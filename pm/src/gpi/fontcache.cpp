// fontcache.cpp - the cache file of font choices: read as untrusted input, written by rename.
#include "gpi/fontcache.h"

#include "decimal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pm {

namespace {

const char kMagic[] = "pm-font-files 1";
constexpr size_t kMaxFileSize = 256 * 1024;  // far more than any real cache; anything bigger is not ours

// What one stat says of a path; a change to the file or directory changes it.
std::string pathState(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? "missing" : "error";
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_mode) + ":" +
           std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1) parts.push_back(s.substr(start, at - start));
    parts.push_back(s.substr(start));
    return parts;
}

bool parseFlag(const std::string& s, bool* out) {
    if (s != "0" && s != "1") return false;
    *out = s == "1";
    return true;
}

// Fields are separated by tabs and records by newlines; a string holding either cannot be kept.
bool storable(const std::string& s) { return s.find_first_of("\t\n") == std::string::npos; }

bool readSmallFile(const std::string& path, std::string* text) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
              size_t(st.st_size) <= kMaxFileSize;
    if (ok) {
        text->resize(size_t(st.st_size));
        size_t got = 0;
        while (got < text->size()) {
            ssize_t n = read(fd, &(*text)[got], text->size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        ok = got == text->size();
    }
    close(fd);
    return ok;
}

bool writeAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

bool operator==(const FaceFile& a, const FaceFile& b) {
    return a.file == b.file && a.index == b.index && a.familyFound == b.familyFound &&
           a.offeredFamily == b.offeredFamily;
}

FontFileCache::FontFileCache(std::string path, std::vector<std::string> conditions)
    : path_(std::move(path)), conditions_(std::move(conditions)) {
    std::string text;
    if (path_.empty() || !readSmallFile(path_, &text) || !parse(text)) {
        watched_.clear();
        entries_.clear();
    }
}

// The file: the magic line, the conditions ("if"), the watched paths ("watch") and the choices
// ("face"), each record a line of tab-separated fields. Valid only as a whole.
bool FontFileCache::parse(const std::string& text) {
    if (text.empty() || text.back() != '\n') return false;
    std::vector<std::string> lines = split(text.substr(0, text.size() - 1), '\n');
    if (lines[0] != kMagic) return false;
    size_t n = 1, c = 0;
    for (; n < lines.size() && lines[n].compare(0, 3, "if\t") == 0; ++n, ++c)
        if (c >= conditions_.size() || lines[n].substr(3) != conditions_[c]) return false;
    if (c != conditions_.size()) return false;
    for (; n < lines.size(); ++n) {
        std::vector<std::string> f = split(lines[n], '\t');
        if (f[0] == "watch" && f.size() == 3 && entries_.empty()) {
            if (f[2].empty() || pathState(f[2]) != f[1]) return false;
            watched_.push_back({f[2], f[1]});
        } else if (f[0] == "face" && f.size() == 9) {
            Entry e;
            e.family = f[1];
            e.chosen.offeredFamily = f[6];
            e.fileState = f[7];
            e.chosen.file = f[8];
            if (!parseFlag(f[2], &e.bold) || !parseFlag(f[3], &e.italic) || !parseDecimal(f[4], 9, &e.chosen.index) ||
                !parseFlag(f[5], &e.chosen.familyFound) || e.chosen.file.empty())
                return false;
            entries_.push_back(e);
        } else {
            return false;
        }
    }
    return !watched_.empty();
}

bool FontFileCache::find(const std::string& family, bool bold, bool italic, FaceFile* out) const {
    for (const Entry& e : entries_)
        if (e.family == family && e.bold == bold && e.italic == italic) {
            const std::string now = pathState(e.chosen.file);
            if (now != e.fileState || now == "missing" || now == "error") return false;
            *out = e.chosen;
            return true;
        }
    return false;
}

bool FontFileCache::remember(const std::string& family, bool bold, bool italic, const FaceFile& chosen,
                             const std::vector<std::string>& watched) {
    // fontconfig keeps the configuration it loaded for the whole run, so the states of its inputs
    // are those found first: when the file was read and checked, or else at the first choice
    // remembered. Taken later, they could pass off an answer from before a change as current.
    bool samePaths = watched.size() == watched_.size();
    for (size_t i = 0; samePaths && i < watched.size(); ++i) samePaths = watched[i] == watched_[i].path;
    if (!samePaths) {
        entries_.clear();
        watched_.clear();
        for (const std::string& p : watched) watched_.push_back({p, pathState(p)});
    }
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->family == family && it->bold == bold && it->italic == italic) {
            entries_.erase(it);
            break;
        }
    entries_.push_back({family, bold, italic, chosen, pathState(chosen.file)});
    return save();
}

bool FontFileCache::save() const {
    if (path_.empty() || watched_.empty()) return false;
    std::string text = std::string(kMagic) + "\n";
    for (const std::string& c : conditions_) {
        if (!storable(c)) return false;
        text += "if\t" + c + "\n";
    }
    for (const Watched& w : watched_) {
        if (w.path.empty() || !storable(w.path)) return false;
        text += "watch\t" + w.state + "\t" + w.path + "\n";
    }
    for (const Entry& e : entries_) {
        if (!storable(e.family) || !storable(e.chosen.offeredFamily) || !storable(e.chosen.file)) return false;
        text += "face\t" + e.family + "\t" + (e.bold ? "1" : "0") + "\t" + (e.italic ? "1" : "0") + "\t" +
                std::to_string(e.chosen.index) + "\t" + (e.chosen.familyFound ? "1" : "0") + "\t" +
                e.chosen.offeredFamily + "\t" + e.fileState + "\t" + e.chosen.file + "\n";
    }

    // The cache folder may not exist yet; only its last part is made, private as it should be.
    const size_t slash = path_.rfind('/');
    if (slash != std::string::npos && slash > 0) mkdir(path_.substr(0, slash).c_str(), 0700);
    // A new file of our own, then renamed over the old one: a link planted at either name is
    // replaced, never followed, and a reader sees the old file or the new one, never half of one.
    std::string temp = path_ + ".XXXXXX";
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = writeAll(fd, text);
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path_.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

std::string fontFileCachePath() {
    // Only absolute places count, as for every user folder of this kind.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/pm-font-files";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/pm-font-files";
    return "";
}

}  // namespace pm
