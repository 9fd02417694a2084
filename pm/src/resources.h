// resources.h - the resources that the program binds into its executable (pmResourceTable).
#ifndef PM_RESOURCES_H
#define PM_RESOURCES_H

#include <cstdint>
#include <vector>

#include "pm.h"

namespace pm {

// The data of a resource of the program's own table, or null.
const void* findResource(ULONG type, ULONG id);

struct IconImage {
    int cx = 0, cy = 0;
    std::vector<uint32_t> argb;  // top row first, alpha 0 where transparent
};

// The image behind a pointer handle from WinLoadPointer (also when it comes in a message result).
const IconImage* iconOf(HPOINTER hptr);
const IconImage* iconOf(MRESULT mr);

}  // namespace pm

#endif
