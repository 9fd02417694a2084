// png.cpp - PNG output with libpng; the only file of the display that knows libpng.
#include "display/headless/png.h"

#include <png.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace pm {

namespace {

// libpng reports errors through a callback that must not return; the message is kept for the
// caller before jumping back.
void onPngError(png_structp png, png_const_charp message) {
    auto* why = static_cast<std::string*>(png_get_error_ptr(png));
    *why = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Kept out of writePng so that no C++ object with a destructor lives across setjmp.
bool encode(std::FILE* f, const uint32_t* pixels, int w, int h, std::vector<png_byte>& row, std::string* why) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, why, onPngError, onPngWarning);
    if (!png) {
        *why = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        if (why->empty()) *why = "out of memory";
        return false;
    }
    png_init_io(png, f);
    // Screenshots are flat user-interface colours: the fastest level already packs them well.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        const uint32_t* src = pixels + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            row[size_t(x) * 3] = png_byte(src[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Encodes into an open descriptor and closes it; false, with the reason, when any of it failed.
bool writeAndClose(int fd, const uint32_t* pixels, int w, int h, std::string* why) {
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        *why = std::strerror(errno);
        close(fd);
        return false;
    }
    std::vector<png_byte> row(size_t(w) * 3);
    bool ok = encode(f, pixels, w, h, row, why);
    // A full disk often shows only when the buffered rest is flushed.
    if (std::fflush(f) != 0 && ok) {
        *why = std::strerror(errno);
        ok = false;
    }
    if (std::fclose(f) != 0 && ok) {
        *why = std::strerror(errno);
        ok = false;
    }
    return ok;
}

std::string directoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// An existing regular file is replaced whole: the picture goes to a new file beside it, which
// takes the old one's permissions and then its place, so that a failure leaves the old picture.
bool replaceRegularFile(const std::string& path, mode_t mode, const uint32_t* pixels, int w, int h, std::string* why) {
    // Through a symbolic link to the file itself, as writing into the file would.
    char* real = realpath(path.c_str(), nullptr);
    if (!real) {
        *why = std::strerror(errno);
        return false;
    }
    const std::string target = real;
    std::free(real);
    std::string temp = directoryOf(target) + "/.shot-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    bool ok = true;
    if (fchmod(fd, mode) != 0) {
        *why = std::strerror(errno);
        close(fd);
        ok = false;
    }
    ok = ok && writeAndClose(fd, pixels, w, h, why);
    if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
        *why = std::strerror(errno);
        ok = false;
    }
    if (!ok) unlink(temp.c_str());
    return ok;
}

// Nothing stands at the path: the file is made there, and removed again only while it is still
// the one made here.
bool writeNewFile(const std::string& path, const uint32_t* pixels, int w, int h, std::string* why) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    struct stat made;
    if (fd < 0 || fstat(fd, &made) != 0) {
        *why = std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    if (writeAndClose(fd, pixels, w, h, why)) return true;
    struct stat now;
    if (lstat(path.c_str(), &now) == 0 && now.st_dev == made.st_dev && now.st_ino == made.st_ino) unlink(path.c_str());
    return false;
}

}  // namespace

bool writePng(const std::string& path, const uint32_t* pixels, int w, int h, std::string* error) {
    // Opened without blocking, so that a FIFO that nobody reads fails at once instead of keeping
    // the program waiting, and without creating anything, so that what stands there is known.
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int why = errno;
        struct stat st;
        if (why == ENOENT) return writeNewFile(path, pixels, w, h, error);
        *error = why == ENXIO && stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode) ? "nothing reads from the FIFO"
                                                                                      : std::strerror(why);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *error = std::strerror(errno);
        close(fd);
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        close(fd);
        return replaceRegularFile(path, st.st_mode & 07777, pixels, w, h, error);
    }
    // A pipe that something reads, or a device: written as it is, waiting for the reader as a
    // pipe does, and never removed.
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        *error = std::strerror(errno);
        close(fd);
        return false;
    }
    return writeAndClose(fd, pixels, w, h, error);
}

}  // namespace pm
