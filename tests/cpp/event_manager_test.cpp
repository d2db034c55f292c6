// Claims of the Dear ImGui overlay: which events it keeps from the listeners.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>

#include "core/event_manager.h"
#include "core/sdl_events.h"

namespace {

// Sends events through an event manager that holds one recording listener and checks which ones
// the ImGui overlay keeps to itself. Each test starts with a fresh hidden window, manager and
// listener, and calls overlay() first if it wants an ImGui context with chosen capture flags. The
// value returned by processEvent and the length of seen are then read together: true with nothing
// recorded is a claimed event, false with one record is an offered one.
class Recording : public EventListener {
public:
    using EventListener::EventListener;
    bool handleEvent(std::shared_ptr<Window>, SDL_Event& event) override {
        seen.push_back(event.type);
        // Returning false leaves the event unconsumed, so a true result from processEvent cannot
        // be put down to this listener.
        return false;
    }
    std::vector<Uint32> seen;
};

// An event manager whose listeners the test adds directly.
class Manager : public EventManager {
public:
    Manager() : EventManager(nullptr) {}
    void add(const std::shared_ptr<EventListener>& listener) {
        // The index is the slot the listener is about to take, so the size is read before
        // push_back: the first listener gets 0.
        listener->index = static_cast<int64_t>(pendingElements.size());
        pendingElements.push_back(listener);
    }
};

// One row of the table: an event type, the two capture flags, and the expected result of
// processEvent. Rows for the engine's own types leave sdlType at 0 and store an address, which
// type() follows when the test runs.
struct Claim {
    const char* name;
    Uint32 sdlType;
    // The engine's types are registered during static initialisation: read them late.
    const Uint32* engineType;
    bool wantMouse, wantKeyboard, claimed;
    Uint32 type() const { return engineType ? *engineType : sdlType; }
};

// gtest prints a case by this name instead of its bytes.
void PrintTo(const Claim& c, std::ostream* os) { *os << c.name; }

class UserInterfaceClaims : public testing::TestWithParam<Claim> {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("claims", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        manager = std::make_shared<Manager>();
        listener = std::make_shared<Recording>(manager);
        manager->add(listener);
    }
    void TearDown() override {
        // Tests that never call overlay() have no context to end. The SDL backend is shut down
        // first, while its ImGui context and SDL itself still exist.
        if (ImGui::GetCurrentContext()) {
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        listener.reset();
        manager.reset();
        // TearDown also runs after a failed assertion in SetUp, when the window may still be null.
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    void overlay(bool wantMouse, bool wantKeyboard) {
        ImGui::CreateContext();
        ASSERT_TRUE(ImGui_ImplSDL2_InitForOpenGL(window, nullptr));
        // NewFrame recomputes these flags, so the values hold for process() only while no frame is
        // started in between.
        ImGui::GetIO().WantCaptureMouse = wantMouse;
        ImGui::GetIO().WantCaptureKeyboard = wantKeyboard;
    }
    bool process(Uint32 type) {
        SDL_Event event;
        SDL_memset(&event, 0, sizeof event);
        event.type = type;
        // SDL_Event is a union, so this byte means something else for other types. In a key event
        // it lands in keysym.scancode, while keysym.sym stays 0 and is not SDLK_ESCAPE.
        event.button.button = SDL_BUTTON_RIGHT;
        return manager->processEvent(nullptr, event);
    }

    SDL_Window* window = nullptr;
    std::shared_ptr<Manager> manager;
    std::shared_ptr<Recording> listener;
};

TEST_P(UserInterfaceClaims, ClaimedEventsNeverReachListeners) {
    const Claim& c = GetParam();
    overlay(c.wantMouse, c.wantKeyboard);
    EXPECT_EQ(process(c.type()), c.claimed);
    EXPECT_EQ(listener->seen.size(), c.claimed ? 0u : 1u);
}

// Runs the same rows with no ImGui context and ignores their flags: even MotionWanted must return
// false and be recorded once.
TEST_P(UserInterfaceClaims, WithoutOverlayEverythingIsOffered) {
    EXPECT_FALSE(process(GetParam().type()));
    EXPECT_EQ(listener->seen.size(), 1u);
}

TEST_F(UserInterfaceClaims, EscapeDeactivatesTheTopModalWhetherOrNotKeysAreWanted) {
    overlay(false, false);
    ImGuiIO& io = ImGui::GetIO();
    // NewFrame needs a valid display size and a built font atlas. No renderer backend is set up
    // here, so asking for the pixels builds the atlas; the pixels themselves are not used.
    io.DisplaySize = ImVec2(64, 64);
    unsigned char* pixels;
    int width, height;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    ImGui::NewFrame();
    ImGui::OpenPopup("modal");
    ASSERT_TRUE(ImGui::BeginPopupModal("modal"));
    ImGui::EndPopup();
    ImGuiWindow* modal = ImGui::GetTopMostPopupModal();
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(modal->Active);

    SDL_Event event;
    SDL_memset(&event, 0, sizeof event);
    event.type = SDL_KEYDOWN;
    // An ordinary key goes first, to show that the modal is not deactivated by just any key press.
    event.key.keysym.sym = SDLK_a;
    manager->processEvent(nullptr, event);
    EXPECT_TRUE(modal->Active);
    event.key.keysym.sym = SDLK_ESCAPE;
    // Escape deactivates the modal yet is not claimed, so the listener records it as well as the
    // first key, giving 2 entries.
    EXPECT_FALSE(manager->processEvent(nullptr, event));
    EXPECT_FALSE(modal->Active);
    EXPECT_EQ(listener->seen.size(), 2u);
    ImGui::EndFrame();
}

// The NeverClaimed rows set both flags, so neither flag may hold back the end of a gesture or text
// input. PressNotWanted and KeyDownMouseOnly set only the other device's flag.
const Claim claims[] = {
    {"MotionWanted", SDL_MOUSEMOTION, nullptr, true, false, true},
    {"PressWanted", SDL_MOUSEBUTTONDOWN, nullptr, true, false, true},
    {"ReleaseWanted", SDL_MOUSEBUTTONUP, nullptr, true, false, true},
    {"WheelWanted", SDL_MOUSEWHEEL, nullptr, true, false, true},
    {"ClickWanted", 0, &EVENT_CLICK, true, false, true},
    {"LongClickBeginWanted", 0, &EVENT_LONG_CLICK_BEGIN, true, false, true},
    {"LongClickMotionWanted", 0, &EVENT_LONG_CLICK_MOTION, true, false, true},
    {"DragBeginWanted", 0, &EVENT_DRAG_BEGIN, true, false, true},
    {"DragMotionWanted", 0, &EVENT_DRAG_MOTION, true, false, true},
    {"LongClickEndNeverClaimed", 0, &EVENT_LONG_CLICK_END, true, true, false},
    {"DragEndNeverClaimed", 0, &EVENT_DRAG_END, true, true, false},
    {"TextInputNeverClaimed", SDL_TEXTINPUT, nullptr, true, true, false},
    {"PressNotWanted", SDL_MOUSEBUTTONDOWN, nullptr, false, true, false},
    {"KeyDownWanted", SDL_KEYDOWN, nullptr, false, true, true},
    {"KeyUpWanted", SDL_KEYUP, nullptr, false, true, true},
    {"KeyDownMouseOnly", SDL_KEYDOWN, nullptr, true, false, false},
};

// The row names become part of the test names, so they must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Events, UserInterfaceClaims, testing::ValuesIn(claims),
                         [](const testing::TestParamInfo<Claim>& info) { return std::string(info.param.name); });

}  // namespace
