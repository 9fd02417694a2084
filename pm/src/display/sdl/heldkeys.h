// heldkeys.h - the keys that were already down on the X server when the program started. Inside
// the desktop display's module.
//
// A key held down on the server before the program started (an earlier program's Alt+F4 whose
// release never came, a stuck key) repeats into the new program's window, and its first repeat
// looks like a press: Alt+F4 would end the program as soon as it starts. Such a key runs nothing
// until it has been let go once.
#ifndef PM_DISPLAY_SDL_HELDKEYS_H
#define PM_DISPLAY_SDL_HELDKEYS_H

#include <SDL.h>

#include <set>

namespace pm {

// The keys that the server reports held now, as SDL names them; empty on other desktops, or for
// keys that SDL has no name in common with X for. Modifier keys are left out: they run nothing.
std::set<SDL_Keycode> keysHeldOnServer(SDL_Window* window);

}  // namespace pm

#endif
