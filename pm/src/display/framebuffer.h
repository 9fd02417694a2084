// framebuffer.h - the pixel store that both displays hand to the window system.
#ifndef PM_DISPLAY_FRAMEBUFFER_H
#define PM_DISPLAY_FRAMEBUFFER_H

#include <algorithm>
#include <cstdint>
#include <vector>

namespace pm {

class Framebuffer {
public:
    Framebuffer(int w, int h) : width_(w), height_(h), pixels_(size_t(w) * size_t(h), 0) {}

    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t* pixels() { return pixels_.data(); }
    const uint32_t* pixels() const { return pixels_.data(); }

    // Keeps the part that both sizes share, so that a window system which repaints lazily still
    // shows its old picture there until it does; the new part starts black.
    void resize(int w, int h) {
        std::vector<uint32_t> next(size_t(w) * size_t(h), 0);
        int rows = std::min(h, height_), cols = std::min(w, width_);
        for (int y = 0; y < rows; ++y)
            std::copy_n(pixels_.begin() + ptrdiff_t(y) * width_, cols, next.begin() + ptrdiff_t(y) * w);
        pixels_.swap(next);
        width_ = w;
        height_ = h;
    }

private:
    int width_, height_;
    std::vector<uint32_t> pixels_;
};

}  // namespace pm

#endif
