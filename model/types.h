// The few types of the model: fixed-size integers for the record's numbers and yes/no fields, a
// yes/no result, and the longest path. They are declared as the window system declares them, so
// that a file of the program can include both.
#ifndef KIV_TYPES_H
#define KIV_TYPES_H

#include <cstdint>

typedef uint32_t ULONG;
typedef int32_t LONG;
typedef ULONG BOOL;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A path, its terminator included.
#ifndef CCHMAXPATH
#define CCHMAXPATH 260
#endif

#endif
