#pragma once
#include <SDL_pixels.h>

#include "platform/render/Color.h"

namespace platform {

// The same colour as SDL takes it, for vertices.
inline SDL_Color ToSdl(Color color) { return {color.r, color.g, color.b, color.a}; }

}  // namespace platform
