/*
 * Passes text to and from the clipboard through SDL, copying SDL's string before freeing it; no
 * text gives "".
 */
#include "platform/sdl/SdlClipboard.h"

#include <SDL.h>

namespace Platform {

bool SdlClipboard::SetText(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string SdlClipboard::GetText() const {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string copy(text);
    SDL_free(text);
    return copy;
}

}  // namespace Platform
