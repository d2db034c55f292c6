/* Test seam: interposes the SDL clock and mouse state that the engine reads.
 *
 * Preloaded (LD_PRELOAD) or loaded with RTLD_GLOBAL before the engine, this
 * library answers SDL_GetTicks, SDL_GetTicks64, SDL_GetMouseState and
 * SDL_GetWindowSize for the engine's calls. Until a test sets a value, every call goes to SDL itself.
 * SDL's own internal calls never come here. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>

#include <SDL.h>

#define EXPORT __attribute__((visibility("default")))

static int ticksFaked;
static Uint64 fakeTicks;
static int mouseFaked;
static int mouseX, mouseY;
static Uint32 mouseButtons;
static int windowSizeFaked;
static int windowWidth, windowHeight;

/* SDL's own function. Preloaded, this library comes before SDL, which the
 * engine may load later and locally: then only SDL's handle finds it. */
static void* real(const char* name, void* self) {
    void* f = dlsym(RTLD_NEXT, name);
    if (!f || f == self) {
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
        f = sdl ? dlsym(sdl, name) : NULL;
    }
    return f;
}

EXPORT Uint32 SDL_GetTicks(void) {
    if (ticksFaked) return (Uint32)fakeTicks;
    static Uint32 (*f)(void);
    if (!f) f = (Uint32 (*)(void))real("SDL_GetTicks", (void*)SDL_GetTicks);
    return f();
}

EXPORT Uint64 SDL_GetTicks64(void) {
    if (ticksFaked) return fakeTicks;
    static Uint64 (*f)(void);
    if (!f) f = (Uint64 (*)(void))real("SDL_GetTicks64", (void*)SDL_GetTicks64);
    return f();
}

EXPORT Uint32 SDL_GetMouseState(int* x, int* y) {
    if (mouseFaked) {
        if (x) *x = mouseX;
        if (y) *y = mouseY;
        return mouseButtons;
    }
    static Uint32 (*f)(int*, int*);
    if (!f) f = (Uint32 (*)(int*, int*))real("SDL_GetMouseState", (void*)SDL_GetMouseState);
    return f(x, y);
}

EXPORT void SDL_GetWindowSize(SDL_Window* window, int* w, int* h) {
    if (windowSizeFaked) {
        if (w) *w = windowWidth;
        if (h) *h = windowHeight;
        return;
    }
    static void (*f)(SDL_Window*, int*, int*);
    if (!f) f = (void (*)(SDL_Window*, int*, int*))real("SDL_GetWindowSize", (void*)SDL_GetWindowSize);
    f(window, w, h);
}

/* Control interface. */
EXPORT void zirvFakeSetTicks(uint64_t ticks) { ticksFaked = 1; fakeTicks = ticks; }
EXPORT void zirvFakeAdvanceTicks(uint64_t ms) { ticksFaked = 1; fakeTicks += ms; }
EXPORT uint64_t zirvFakeGetTicks(void) { return fakeTicks; }
EXPORT void zirvFakeRealTicks(void) { ticksFaked = 0; }
EXPORT void zirvFakeSetMouse(int x, int y, uint32_t buttons) {
    mouseFaked = 1; mouseX = x; mouseY = y; mouseButtons = buttons;
}
EXPORT void zirvFakeRealMouse(void) { mouseFaked = 0; }
EXPORT void zirvFakeSetWindowSize(int w, int h) { windowSizeFaked = 1; windowWidth = w; windowHeight = h; }
EXPORT void zirvFakeRealWindowSize(void) { windowSizeFaked = 0; }
