// selection.h - the lines selected in the view: chosen by dragging over them, by Shift with the
// arrow and page keys, by a search that finds one, or all at once; copied with Ctrl+C, and the
// desktop's primary selection too.
#ifndef KIV_SHELL_SELECTION_H
#define KIV_SHELL_SELECTION_H

#include <string>

#include "pm.h"

BOOL IsLineSelected(LONG iLine);
BOOL AnyLineSelected(void);

// Lines anchor to caret, both included, in either order; what no longer shows is repainted.
void SelectLines(HWND hwnd, LONG anchor, LONG caret);
void SelectAllLines(HWND hwnd);
void SelectNoLines(HWND hwnd);

// Button 1 selects the line under the pointer; while it is down the selection follows the pointer
// from there, past the view's edges too, scrolling.
void SelectionButtonDown(HWND hwnd, MPARAM mp1);
void SelectionMouseMove(HWND hwnd, MPARAM mp1);
void SelectionButtonUp(HWND hwnd, MPARAM mp1);
// Shift with Up, Down, Page Up, Page Down, Ctrl+Home, Ctrl+End: the caret line moves, the anchor
// stays. TRUE when the key was one of those.
BOOL SelectionKey(HWND hwnd, MPARAM mp1, MPARAM mp2);

// The selected lines as text: each line as the file has it, ended by a line feed alone.
std::string SelectedText(void);
// Edit > Copy: the selected lines to the clipboard.
void CopySelection(void);

#endif
