// png.h - writing a framebuffer as a PNG file.
#ifndef PM_DISPLAY_PNG_H
#define PM_DISPLAY_PNG_H

#include <cstdint>
#include <string>

namespace pm {

// Writes w x h pixels of 0x00RRGGBB, top row first, as an 8-bit RGB PNG. On failure, removes what
// it wrote, returns false and says why in *error.
bool writePng(const std::string& path, const uint32_t* pixels, int w, int h, std::string* error);

}  // namespace pm

#endif
