// menu.h - menu bars, pull-down menus and the menu mode that owns keyboard and mouse while a
// menu is in use.
#ifndef PM_MENU_H
#define PM_MENU_H

#include "display/display.h"
#include "window.h"

namespace pm {

void registerMenuClass();

// Builds a menu window (an action bar, a pull-down or a title-bar button) from a template.
HWND menuCreateFromTemplate(HWND hwndParent, HWND hwndOwner, const MENUTEMPLATE* tmpl, ULONG style, USHORT id);

bool menuTracking();  // a menu owns keyboard and mouse now
// The menu whose selected item the keyboard moves now: the open pull-down, else the bar; 0 when
// no menu owns the keyboard.
HWND menuKeyboardWindow();
// Input while a menu owns it; true when the menu took it.
bool menuTrackKey(const InputEvent& ev);
bool menuTrackMouse(const InputEvent& ev, LONG screenX, LONG screenY);
// Keyboard ways into the menus of a frame; false when the frame has no such menu.
bool menuEnterBar(Window* frame);                     // F10, or Alt pressed and released alone
bool menuOpenByMnemonic(Window* frame, uint32_t ch);  // Alt+letter
bool menuOpenSystem(Window* frame);                   // Alt+Space
void menuEndTracking();
// The item at that position chosen as a click chooses it: a pull-down opens, a command is posted.
bool menuActivateItem(HWND menu, int position);

}  // namespace pm

#endif
