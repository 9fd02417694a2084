// png.h - writing a framebuffer as a PNG file.
#ifndef PM_DISPLAY_HEADLESS_PNG_H
#define PM_DISPLAY_HEADLESS_PNG_H

#include <cstdint>
#include <string>

namespace pm {

// Writes w x h pixels of 0x00RRGGBB, top row first, as an 8-bit RGB PNG. A regular file at the
// path is replaced whole, a pipe or a device is written into, and a FIFO that nothing reads is
// refused at once. On failure, returns false and says why in *error; of what it wrote it leaves
// nothing behind, and it never removes what it did not make.
bool writePng(const std::string& path, const uint32_t* pixels, int w, int h, std::string* error);

}  // namespace pm

#endif
