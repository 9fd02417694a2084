// sdlclipboard.cpp - the desktop display's clipboard and primary selection, kept by SDL.
#include "display/sdl/sdldisplay.h"

namespace pm {

std::string SdlDisplay::clipboardText() {
    char* text = SDL_GetClipboardText();
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
}

void SdlDisplay::setClipboardText(const std::string& utf8) { SDL_SetClipboardText(utf8.c_str()); }

std::string SdlDisplay::primarySelectionText() {
    char* text = SDL_GetPrimarySelectionText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void SdlDisplay::setPrimarySelectionText(const std::string& utf8) { SDL_SetPrimarySelectionText(utf8.c_str()); }

}  // namespace pm
