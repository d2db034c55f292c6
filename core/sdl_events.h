#pragma once
// The SDL user event types of the synthesised mouse gestures, registered with
// SDL in this order while the module file loads.

#include <SDL.h>

static_assert(sizeof(SDL_Event) == 56, "the Python SDL_Event buffer is 56 bytes");

extern const Uint32 EVENT_CLICK;
extern const Uint32 EVENT_LONG_CLICK_BEGIN;
extern const Uint32 EVENT_LONG_CLICK_MOTION;
extern const Uint32 EVENT_LONG_CLICK_END;
extern const Uint32 EVENT_DRAG_BEGIN;
extern const Uint32 EVENT_DRAG_MOTION;
extern const Uint32 EVENT_DRAG_END;
