// fontcache.cpp - the cache file of font choices: read as untrusted input, written by rename.
#include "gpi/fontcache.h"

#include "base/decimal.h"
#include "base/cachefile.h"

#include <string_view>

namespace pm {

namespace {

const char kMagic[] = "pm-font-files 1";
constexpr size_t kMaxFileSize = 256 * 1024;  // far more than any real cache; anything bigger is not ours

// The fields of one record; a record of another number of fields is not one of ours.
template <size_t N>
bool splitFields(std::string_view line, std::string_view (&out)[N], size_t* count) {
    size_t n = 0, start = 0;
    for (;;) {
        const size_t at = line.find('\t', start);
        if (n == N) return false;
        out[n++] = line.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    *count = n;
    return true;
}

bool parseFlag(std::string_view s, bool* out) {
    if (s != "0" && s != "1") return false;
    *out = s == "1";
    return true;
}

// Fields are separated by tabs and records by newlines; a string holding either cannot be kept.
bool storable(const std::string& s) { return s.find_first_of("\t\n") == std::string::npos; }

}  // namespace

bool operator==(const FaceFile& a, const FaceFile& b) {
    return a.file == b.file && a.index == b.index && a.familyFound == b.familyFound &&
           a.offeredFamily == b.offeredFamily;
}

FontFileCache::FontFileCache(std::string path, std::vector<std::string> conditions)
    : path_(std::move(path)), conditions_(std::move(conditions)) {
    std::string text;
    if (path_.empty() || !readCacheFile(path_, kMaxFileSize, &text) || !parse(text)) {
        watched_.clear();
        entries_.clear();
    }
}

// The file: the magic line, the conditions ("if"), the watched paths ("watch") and the choices
// ("face"), each record a line of tab-separated fields. Valid only as a whole.
bool FontFileCache::parse(const std::string& text) {
    if (text.empty() || text.back() != '\n') return false;
    std::string_view rest(text);
    auto nextLine = [&rest] {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        return line;
    };
    if (nextLine() != kMagic) return false;
    for (const std::string& condition : conditions_) {
        std::string_view line = nextLine();
        if (line.substr(0, 3) != "if\t" || line.substr(3) != condition) return false;
    }
    while (!rest.empty()) {
        std::string_view f[10];
        size_t n = 0;
        if (!splitFields(nextLine(), f, &n)) return false;
        if (f[0] == "watch" && n == 3 && entries_.empty()) {
            Watched w{std::string(f[2]), std::string(f[1])};
            if (w.path.empty() || !fileStateIs(w.path, w.state)) return false;
            watched_.push_back(std::move(w));
        } else if (f[0] == "face" && n == 9) {
            Entry e;
            e.family = f[1];
            e.chosen.offeredFamily = f[6];
            e.fileState = f[7];
            e.chosen.file = f[8];
            if (!parseFlag(f[2], &e.bold) || !parseFlag(f[3], &e.italic) || !parseDecimal(f[4], 9, &e.chosen.index) ||
                !parseFlag(f[5], &e.chosen.familyFound) || e.chosen.file.empty())
                return false;
            entries_.push_back(std::move(e));
        } else {
            return false;
        }
    }
    return !watched_.empty();
}

bool FontFileCache::find(const std::string& family, bool bold, bool italic, FaceFile* out,
                         std::string* fileState) const {
    for (const Entry& e : entries_)
        if (e.family == family && e.bold == bold && e.italic == italic) {
            const std::string now = fileStateOf(e.chosen.file);
            if (now != e.fileState || !fileStateFound(now)) return false;
            *out = e.chosen;
            if (fileState) *fileState = now;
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
        for (const std::string& p : watched) watched_.push_back({p, fileStateOf(p)});
    }
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->family == family && it->bold == bold && it->italic == italic) {
            entries_.erase(it);
            break;
        }
    entries_.push_back({family, bold, italic, chosen, fileStateOf(chosen.file)});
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
    return replaceCacheFile(path_, text);
}

std::string fontFileCachePath() { return userCacheFile("pm-font-files"); }

}  // namespace pm
