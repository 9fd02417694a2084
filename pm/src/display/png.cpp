// png.cpp - PNG output with libpng; the only file of the display that knows libpng.
#include "display/png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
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
bool encode(std::FILE* f, const uint32_t* pixels, int w, int h, std::vector<png_byte>& row,
            std::string* why) {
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

}  // namespace

bool writePng(const std::string& path, const uint32_t* pixels, int w, int h, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = std::strerror(errno);
        return false;
    }
    std::vector<png_byte> row(size_t(w) * 3);
    std::string why;
    bool ok = encode(f, pixels, w, h, row, &why);
    // A full disk often shows only when the buffered rest is flushed.
    if (std::ferror(f) && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (std::fclose(f) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        std::remove(path.c_str());
        *error = why;
    }
    return ok;
}

}  // namespace pm
