#include "core/sdl_events.h"

// Initialised in this order (one translation unit), before the module entry runs.
const Uint32 EVENT_CLICK = SDL_RegisterEvents(1);
const Uint32 EVENT_LONG_CLICK_BEGIN = SDL_RegisterEvents(1);
const Uint32 EVENT_LONG_CLICK_MOTION = SDL_RegisterEvents(1);
const Uint32 EVENT_LONG_CLICK_END = SDL_RegisterEvents(1);
const Uint32 EVENT_DRAG_BEGIN = SDL_RegisterEvents(1);
const Uint32 EVENT_DRAG_MOTION = SDL_RegisterEvents(1);
const Uint32 EVENT_DRAG_END = SDL_RegisterEvents(1);
