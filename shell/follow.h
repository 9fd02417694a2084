// follow.h - the view keeps up with the file it shows, as tail -f does: what is added to the file
// shows, and while the view shows the last line the last line stays in view; a file that got
// shorter or was replaced under its name (a log rotated) is read again.
#ifndef KIV_SHELL_FOLLOW_H
#define KIV_SHELL_FOLLOW_H

#include "pm.h"
#include "shell/textload.h"

// The timer of the view's window that looks for news of the file.
#define TID_FOLLOW 1

// Follows the file that the view shows now, as load_file read it.
void FollowFile(HWND hwnd, PCSZ pszFile, const TEXTSOURCE& source);
// The view shows no file that can grow.
void FollowNothing(HWND hwnd);
// WM_TIMER of TID_FOLLOW: what the file has had added shows, or all of it again.
void FollowTimer(HWND hwnd);

#endif
