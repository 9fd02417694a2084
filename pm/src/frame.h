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

// A top-level frame on an integrated desktop whose title bar and border the desktop draws: the
// screen shows it without its border and the band of its title bar.
bool frameDecoratedByDesktop(const Window* frame);
RECTL frameShownScreenRect(const Window* w);                            // the whole window for any other
RECTL frameRectShowing(const Window* w, const RECTL& shownScreenRect);  // the frame that shows that
// The desktop maximised, minimised or restored such a frame: it takes that state where it is, as
// the desktop's moves that follow place it, and a restore of ours goes back from there.
void frameFollowDesktopState(Window* frame, bool maximized, bool minimized);

// The frame controls of the system menu and the minimise and maximise buttons.
HWND sysmenuCreate(HWND frame);
HWND minmaxCreate(HWND frame, ULONG fcf);
void sysmenuUpdate(HWND frame, bool minimized, bool maximized);

}  // namespace pm

#endif
