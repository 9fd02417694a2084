// framebuffer.h - the pixel store that both displays hand to the window system.
#ifndef PM_DISPLAY_FRAMEBUFFER_H
#define PM_DISPLAY_FRAMEBUFFER_H

#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>

namespace pm {

class Framebuffer {
public:
    Framebuffer(int w, int h) : width_(w), height_(h), pixels_(allocate(w, h)) {}
    ~Framebuffer() { release(pixels_, width_, height_); }
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t* pixels() { return pixels_; }
    const uint32_t* pixels() const { return pixels_; }

    // Keeps the part that both sizes share, so that a window system which repaints lazily still
    // shows its old picture there until it does; the new part starts black.
    void resize(int w, int h) {
        uint32_t* next = allocate(w, h);
        int rows = std::min(h, height_), cols = std::min(w, width_);
        for (int y = 0; y < rows; ++y) std::copy_n(pixels_ + ptrdiff_t(y) * width_, cols, next + ptrdiff_t(y) * w);
        release(pixels_, width_, height_);
        pixels_ = next;
        width_ = w;
        height_ = h;
    }

private:
    // Straight from the kernel: its pages come zeroed, so the picture starts black without being
    // cleared first. A screen of at least half a huge page takes huge pages where the system has
    // them: a 1024x768 screen is then two pages instead of 768, each of which took longer to map
    // than it takes to fill, and the first screen drawn faults them in. Small pages are mapped in
    // one go instead (asking for huge ones to be mapped ahead costs more than those two faults).
    static constexpr size_t kPage = 4096, kHugePage = size_t(2) << 20;

    static char* map(size_t bytes) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<char*>(p);
    }
    static size_t toHugePage(const char* p) {
        return (kHugePage - reinterpret_cast<uintptr_t>(p) % kHugePage) % kHugePage;
    }

    static uint32_t* allocate(int w, int h) {
        const size_t size = mappedBytes(w, h);
        const bool huge = size % kHugePage == 0;
        char* p = map(size);
        if (huge) {
            // Huge pages must start on a huge page. A kernel that places mappings of whole huge
            // pages on one already does; otherwise map a huge page more, keep the aligned part
            // and give the rest back.
            if (toHugePage(p) != 0) {
                munmap(p, size);
                p = map(size + kHugePage);
                const size_t head = toHugePage(p);
                if (head) munmap(p, head);
                munmap(p + head + size, kHugePage - head);
                p += head;
            }
            if (madvise(p, size, MADV_HUGEPAGE) == 0) return reinterpret_cast<uint32_t*>(p);
        }
#ifdef MADV_POPULATE_WRITE
        madvise(p, size, MADV_POPULATE_WRITE);  // an older kernel refuses, and faults them in later
#endif
        return reinterpret_cast<uint32_t*>(p);
    }
    static void release(uint32_t* p, int w, int h) { munmap(p, mappedBytes(w, h)); }
    // Whole huge pages for a screen of at least half of one, whole pages for a smaller one.
    static size_t mappedBytes(int w, int h) {
        const size_t bytes = std::max<size_t>(1, size_t(w) * size_t(h) * sizeof(uint32_t));
        const size_t unit = bytes >= kHugePage / 2 ? kHugePage : kPage;
        return (bytes + unit - 1) / unit * unit;
    }

    int width_, height_;
    uint32_t* pixels_;
};

}  // namespace pm

#endif
