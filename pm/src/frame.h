// frame.h - what the frame window shares with its frame controls and the dialog manager.
#ifndef PM_FRAME_H
#define PM_FRAME_H

#include "display/display.h"
#include "window.h"

namespace pm {

void registerFrameClass();

// Moving or sizing a window with the keyboard owns the keys until it is done.
bool frameTracking();
bool frameTrackKey(const InputEvent& ev);
void registerTitleBarClass();
LONG frameBorderWidth(const Window* frame);  // the sizing, dialog or thin border, in pixels

// The frame controls of the system menu and the minimise and maximise buttons.
HWND sysmenuCreate(HWND frame);
HWND minmaxCreate(HWND frame, ULONG fcf);
void sysmenuUpdate(HWND frame, bool minimized, bool maximized);

}  // namespace pm

#endif
