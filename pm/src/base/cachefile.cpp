// cachefile.cpp - small files of the user's cache folder.
#include "base/cachefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace pm {

namespace {

bool writeAll(int fd, const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

}  // namespace

std::string userCacheFile(const char* name) {
    // Only absolute places count, as for every user folder of this kind.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + name;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/" + name;
    return "";
}

bool readCacheFile(const std::string& path, size_t maxSize, std::string* bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() && size_t(st.st_size) <= maxSize;
    if (ok) {
        bytes->resize(size_t(st.st_size));
        size_t got = 0;
        while (got < bytes->size()) {
            ssize_t n = read(fd, &(*bytes)[got], bytes->size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        ok = got == bytes->size();
    }
    close(fd);
    return ok;
}

uint64_t contentChecksum(const char* data, size_t size) {
    // Multiply and shift over little-endian words, in four independent lanes, then folded.
    constexpr uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    uint64_t lane[4] = {size, kPrime, ~kPrime, size ^ kPrime};
    size_t i = 0;
    auto word = [data](size_t at) {
        uint64_t w;
        std::memcpy(&w, data + at, sizeof w);
        return w;
    };
    for (; i + 32 <= size; i += 32)
        for (int k = 0; k < 4; ++k) {
            lane[k] = (lane[k] ^ word(i + 8 * size_t(k))) * kPrime;
            lane[k] ^= lane[k] >> 29;
        }
    uint64_t h = lane[0] ^ (lane[1] * 3) ^ (lane[2] * 5) ^ (lane[3] * 7);
    for (; i < size; ++i) h = (h ^ uint8_t(data[i])) * kPrime;
    h ^= h >> 31;
    return h * kPrime ^ (h >> 27);
}

bool replaceCacheFile(const std::string& path, const std::string& bytes) {
    if (path.empty()) return false;
    // The cache folder may not exist yet; only its last part is made, private as it should be.
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) mkdir(path.substr(0, slash).c_str(), 0700);
    std::string temp = path + ".XXXXXX";
    int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes);
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

namespace {

// Room for any state: five numbers of at most 20 digits, a nine-digit fraction, separators.
constexpr size_t kFileStateSize = 5 * 20 + 9 + 6;

// What fileStateOf says of path, written into out (room for any state); returns its length.
size_t writeFileState(const char* path, char (&out)[kFileStateSize]) {
    struct stat st;
    if (stat(path, &st) != 0) {
        const char* word = errno == ENOENT || errno == ENOTDIR ? "missing" : "error";
        const size_t n = std::strlen(word);
        std::memcpy(out, word, n);
        return n;
    }
    char* p = out;
    char* const end = out + kFileStateSize;
    auto put = [&p, end](auto number, char separator) {
        p = std::to_chars(p, end, number).ptr;
        if (separator) *p++ = separator;
    };
    put(st.st_dev, ':');
    put(st.st_ino, ':');
    put(st.st_mode, ':');
    put(st.st_size, ':');
    put(st.st_mtim.tv_sec, '.');
    put(st.st_mtim.tv_nsec, 0);
    return size_t(p - out);
}

}  // namespace

std::string fileStateOf(const std::string& path) {
    char state[kFileStateSize];
    return std::string(state, writeFileState(path.c_str(), state));
}

bool fileStateIs(const std::string& path, std::string_view state) {
    char now[kFileStateSize];  // built on the stack: a start checks some thirty of these
    return std::string_view(now, writeFileState(path.c_str(), now)) == state;
}

}  // namespace pm
