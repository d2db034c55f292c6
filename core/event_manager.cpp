/*
 * Runs each queued event through processEvent, then through synthesise, which follows the mouse as
 * a small state machine. A press records position and time, motion may turn it into a drag,
 * holding still into a long click, and release ends it. The resulting events go back on SDL's
 * queue and travel the same route as raw ones. longClick, drag and downPosition carry the state
 * between events, so synthesise must see handled events too.
 */
#include "core/event_manager.h"

#include <cmath>

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>

#include "core/sdl_events.h"
#include "core/window.h"

namespace {

// The two END types are not listed, so once pushed they reach the listeners even while the
// interface wants the mouse.
bool claimsMouse(Uint32 type) {
    switch (type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            return true;
        default:
            return type == EVENT_CLICK || type == EVENT_LONG_CLICK_BEGIN || type == EVENT_LONG_CLICK_MOTION ||
                   type == EVENT_DRAG_BEGIN || type == EVENT_DRAG_MOTION;
    }
}

// Gives the event to the Dear ImGui backend; true when the interface claims it.
bool offerToUserInterface(const SDL_Event& event) {
    ImGui_ImplSDL2_ProcessEvent(&event);
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
        if (ImGuiWindow* modal = ImGui::GetTopMostPopupModal()) modal->Active = false;
    }
    const ImGuiIO& io = ImGui::GetIO();
    if (claimsMouse(event.type)) return io.WantCaptureMouse;
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) return io.WantCaptureKeyboard;
    return false;
}

// A copy of the event with another type; push failures lose the event.
void pushAs(const SDL_Event& event, Uint32 type) {
    // Only the type changes, so the fields keep the source's layout: clicks and END events are
    // read through button, the MOTION events through motion.
    SDL_Event copy = event;
    copy.type = type;
    SDL_PushEvent(&copy);
}

// Pushed events may carry any positions: a difference that wraps, never overflows.
Sint32 wrappingSub(Sint32 a, Sint32 b) { return static_cast<Sint32>(static_cast<Uint32>(a) - static_cast<Uint32>(b)); }

bool leftButtonHeld() { return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0; }

}  // namespace

EventManager::EventManager(const std::shared_ptr<Window>& window) : Component(window), downTicks(SDL_GetTicks()) {}

void EventManager::update(int32_t frameTime, Camera* camera) {
    // SDL_PollEvent stops at the queue's end as it was when the poll began;
    // peeking delivers the events pushed while processing in this same pass.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        processEvent(getWindow(), event);
    }

    // A button held still produces no events, so the long click is found by checking each frame.
    // At the default timeout 500 ms is not enough and 501 is. The flag makes it begin once per
    // press, and the event waits in the queue for the next update.
    int x = 0, y = 0;
    const Uint32 buttons = SDL_GetMouseState(&x, &y);
    if (!longClick && (buttons & SDL_BUTTON_LMASK) && sincePress() > longClickTimeout && !drag) {
        SDL_Event begin;
        // Leaves the fields not set below, such as the timestamp, at zero instead of
        // indeterminate.
        SDL_memset(&begin, 0, sizeof begin);
        begin.type = EVENT_LONG_CLICK_BEGIN;
        begin.button.x = x;
        begin.button.y = y;
        SDL_PushEvent(&begin);
        longClick = true;
    }
}

bool EventManager::processEvent(std::shared_ptr<Window> window, SDL_Event& event) {
    bool handled = false;
    if (ImGui::GetCurrentContext()) handled = offerToUserInterface(event);
    if (!handled) {
        // Walks its own copy of the list, so a handler that adds or removes listeners does not
        // disturb the loop.
        const auto listeners = getAllElements();
        for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
            if (!(*it)->isActive()) continue;
            if ((*it)->handleEvent(window, event)) {
                handled = true;
                break;
            }
        }
    }
    synthesise(event, handled);
    return handled;
}

float EventManager::distanceFromPress(int x, int y) const {
    // Converted before subtracting, because an int difference could overflow for extreme
    // positions.
    const float dx = static_cast<float>(x) - static_cast<float>(downPosition.x);
    const float dy = static_cast<float>(y) - static_cast<float>(downPosition.y);
    return std::sqrt(dx * dx + dy * dy);
}

// The unsigned subtraction survives a wrap of the tick counter: now 5 and press 4294967290 give
// 11.
int32_t EventManager::sincePress() const { return static_cast<int32_t>(SDL_GetTicks() - downTicks); }

void EventManager::synthesise(const SDL_Event& event, bool handled) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (!handled) {
                downPosition = {event.button.x, event.button.y};
                downTicks = SDL_GetTicks();
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            if (!handled) {
                // Both limits are strict. From (100, 100), a release at (109, 112) is 15 away and
                // can click; one at (112, 116) is exactly 20 and cannot.
                if (pressRecorded() && distanceFromPress(event.button.x, event.button.y) < maxDistanceForClick &&
                    sincePress() < longClickTimeout) {
                    pushAs(event, EVENT_CLICK);
                }
                if (longClick) {
                    pushAs(event, EVENT_LONG_CLICK_END);
                } else if (drag) {
                    pushAs(event, EVENT_DRAG_END);
                }
            }
            // Reset even when the release was handled, so a gesture cannot outlive its button; in
            // that case no END event is pushed.
            longClick = false;
            drag = false;
            downPosition = {NO_PRESS, NO_PRESS};
            break;
        case SDL_MOUSEMOTION:
            if (handled || !leftButtonHeld()) break;
            if (longClick) {
                pushAs(event, EVENT_LONG_CLICK_MOTION);
            } else if (drag) {
                pushAs(event, EVENT_DRAG_MOTION);
            } else if (pressRecorded() && !(distanceFromPress(event.motion.x, event.motion.y) < maxDistanceForClick)) {
                SDL_Event begin = event;
                begin.type = EVENT_DRAG_BEGIN;
                // The first drag event carries the whole offset from the press, not just the last
                // step: pressed at x = 100 and now at 125 gives 25. The DRAG_MOTION events that
                // follow keep SDL's own relative values.
                begin.motion.xrel = wrappingSub(event.motion.x, downPosition.x);
                begin.motion.yrel = wrappingSub(event.motion.y, downPosition.y);
                SDL_PushEvent(&begin);
                // Set at once, though the event is only queued, so the next motion becomes a
                // DRAG_MOTION behind it and not a second begin.
                drag = true;
            }
            break;
        default:
            break;
    }
}
