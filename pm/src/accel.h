// accel.h - accelerator tables: keys that stand for commands of a frame.
#ifndef PM_ACCEL_H
#define PM_ACCEL_H

#include "pm.h"

namespace pm {

// A key press, in WM_CHAR's terms, that the active frame's table (or its owner's) turns into a
// command: true when it was taken, whether or not the command was sent.
bool accelTranslate(USHORT fs, USHORT ch, USHORT vk);

// The frame is going away: its table is no longer used for it.
void accelFrameDestroyed(HWND frame);

}  // namespace pm

#endif
