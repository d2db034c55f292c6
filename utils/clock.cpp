/*
 * Narrows SDL's unsigned tick count to the signed type Chrono uses.
 */
#include "utils/clock.h"

#include <SDL.h>

int32_t Clock::getAbsoluteTime() {
    return static_cast<int32_t>(SDL_GetTicks());
}
