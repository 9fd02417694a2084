// iconexport.cpp - writes the program's icon for the desktop's icon theme: a PNG of any size,
// resampled from the 32 x 32 drawing, or an SVG of the same drawing, one square a pixel.
//
//   iconexport png SIZE FILE.png
//   iconexport svg FILE.svg
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/resources.h"

namespace {

// The drawing as 0xAARRGGBB, top row first; '.' is transparent.
std::vector<uint32_t> decode(const ICONTEMPLATE& icon) {
    std::vector<uint32_t> argb(size_t(icon.cx) * icon.cy, 0);
    size_t i = 0;
    for (const char* p = icon.pszPixels; *p && i < argb.size(); ++p) {
        if (std::isspace((unsigned char)*p)) continue;
        if (*p != '.') {
            int v = std::isdigit((unsigned char)*p) ? *p - '0' : std::toupper((unsigned char)*p) - 'A' + 10;
            if (v >= 0 && v < 16) argb[i] = 0xFF000000u | (icon.aulPalette[v] & 0xFFFFFF);
        }
        ++i;
    }
    return argb;
}

// Each pixel of the new size takes the average of the drawing's pixels under it, weighted by how
// much of each it covers, with colours weighted by their opacity so that transparent pixels lend
// no black to the edges. Whole multiples of the size give the drawing's pixels exactly.
std::vector<uint8_t> resample(const std::vector<uint32_t>& argb, int w, int h, int size) {
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    const double sx = double(w) / size, sy = double(h) / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double sum[4] = {0, 0, 0, 0}, area = 0;
            const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            for (int v = int(y0); v < h && v < y1; ++v)
                for (int u = int(x0); u < w && u < x1; ++u) {
                    const double cover = (std::min(x1, u + 1.0) - std::max(x0, double(u))) *
                                         (std::min(y1, v + 1.0) - std::max(y0, double(v)));
                    if (cover <= 0) continue;
                    const uint32_t p = argb[size_t(v) * w + u];
                    const double a = (p >> 24) / 255.0 * cover;
                    sum[0] += ((p >> 16) & 0xFF) * a;
                    sum[1] += ((p >> 8) & 0xFF) * a;
                    sum[2] += (p & 0xFF) * a;
                    sum[3] += a;
                    area += cover;
                }
            uint8_t* out = &rgba[(size_t(y) * size + x) * 4];
            for (int c = 0; c < 3; ++c) out[c] = sum[3] > 0 ? uint8_t(sum[c] / sum[3] + 0.5) : 0;
            out[3] = area > 0 ? uint8_t(sum[3] / area * 255 + 0.5) : 0;
        }
    return rgba;
}

bool writePng(const char* path, const std::vector<uint8_t>& rgba, int size) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(size);
    image.height = png_uint_32(size);
    image.format = PNG_FORMAT_RGBA;
    if (png_image_write_to_file(&image, path, 0, rgba.data(), 0, nullptr)) return true;
    std::fprintf(stderr, "iconexport: cannot write %s: %s\n", path, image.message);
    return false;
}

// Runs of one colour along each row become one rectangle.
bool writeSvg(const char* path, const std::vector<uint32_t>& argb, int w, int h) {
    std::FILE* f = std::fopen(path, "w");
    if (!f) {
        std::perror(path);
        return false;
    }
    std::fprintf(f,
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\" "
                 "shape-rendering=\"crispEdges\">\n",
                 w, h, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
            const uint32_t p = argb[size_t(y) * w + x];
            int run = 1;
            while (x + run < w && argb[size_t(y) * w + x + run] == p) ++run;
            if (p >> 24)
                std::fprintf(f, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06x\"/>\n", x, y, run,
                             unsigned(p & 0xFFFFFF));
            x += run;
        }
    std::fputs("</svg>\n", f);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::vector<uint32_t> argb = decode(kivIcon);
    if (argc == 4 && std::strcmp(argv[1], "png") == 0) {
        const int size = std::atoi(argv[2]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "iconexport: the size is 1 to 1024 pixels, not %s\n", argv[2]);
            return 2;
        }
        return writePng(argv[3], resample(argb, kivIcon.cx, kivIcon.cy, size), size) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "svg") == 0) return writeSvg(argv[2], argb, kivIcon.cx, kivIcon.cy) ? 0 : 1;
    std::fprintf(stderr, "usage: iconexport png SIZE FILE.png | iconexport svg FILE.svg\n");
    return 2;
}
