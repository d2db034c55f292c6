#include "ui/ui_manager.h"

#include <stdexcept>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <imgui_internal.h>

#include "core/context.h"
#include "core/window.h"
#include "opengl/gl_context.h"
#include "opengl/program.h"
#include "ui/plot_layer.h"
#include "ui/ui_fonts.h"

ImFont* UIManager::italicFont = nullptr;
ImFont* UIManager::boldFont = nullptr;

namespace {

bool frameIsOpen = false;
// The OpenGL context the renderer backend made its objects in.
uint64_t rendererContext = 0;

void destroyContexts() {
    plot::destroyContext();
    ImGui::DestroyContext();
}

// Ends a frame whose builder threw: closes what it left open, then the frame.
void abandonFrame() {
    ImGui::ErrorCheckEndFrameRecover(nullptr);
    ImGui::EndFrame();
    frameIsOpen = false;
}

// Runs the renderer backend's shutdown; the objects of an ended OpenGL context
// went with it, so no context is current then and nothing of another is deleted.
void shutdownRenderer() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    const bool stale = rendererContext != glContext.generation() && current;
    if (stale) SDL_GL_MakeCurrent(window, nullptr);
    ImGui_ImplOpenGL3_Shutdown();
    if (stale) SDL_GL_MakeCurrent(window, current);
}

}  // namespace

UIManager::UIManager(const std::shared_ptr<Window>& window) : Component(window), session(SdlSession::current()) {
    if (!window) throw std::invalid_argument("A UIManager needs a window");
    if (ImGui::GetCurrentContext()) throw std::runtime_error("Only one UIManager can exist at a time");
    if (glContext == nullptr || !window->getSDLWindow())
        throw std::runtime_error(
            "Trying to access OpenGL functions without having a valid gl context. Please create a Window.");

    IMGUI_CHECKVERSION();
    context = ImGui::CreateContext();
    plot::createContext();
    forgetFonts();
    if (!ImGui_ImplSDL2_InitForOpenGL(window->getSDLWindow(), glContext.get())) {
        destroyContexts();
        throw std::runtime_error("Unable to initialize the Dear ImGui SDL2 backend");
    }
    // The backend reads the GL version of the current context; without one it
    // would read through a null string once its loader has been set up.
    if (SDL_GL_GetCurrentContext() != glContext.get() || !ImGui_ImplOpenGL3_Init(glslVersion.c_str())) {
        ImGui_ImplSDL2_Shutdown();
        destroyContexts();
        throw std::runtime_error("Unable to initialize the Dear ImGui OpenGL3 backend");
    }
    rendererContext = glContext.generation();
}

UIManager::~UIManager() {
    shutdownRenderer();
    ImGui_ImplSDL2_Shutdown();
    destroyContexts();
    forgetFonts();
}

void UIManager::update(int32_t, Camera*) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    frameIsOpen = true;
    try {
        for (const auto& element : getAllElements()) {
            if (!element->enabled) continue;
            if (const auto placement = windowPlacement(element->position, element->pivot)) {
                ImGui::SetNextWindowPos({placement->position.x, placement->position.y}, ImGuiCond_Always,
                                        {placement->pivot.x, placement->pivot.y});
            }
            element->buildFrame();
            // A placement the element's own windows did not take is not left
            // for the next element's.
            GImGui->NextWindowData.ClearFlags();
        }
    } catch (...) {
        abandonFrame();
        throw;
    }
    ImGui::Render();
    frameIsOpen = false;
}

void UIManager::render(Camera*) {
    if (ImDrawData* data = ImGui::GetDrawData()) ImGui_ImplOpenGL3_RenderDrawData(data);
}

bool UIManager::frameOpen() { return frameIsOpen; }

void UIManager::requireFrame() {
    if (!frameIsOpen) throw std::runtime_error("This function can only be called from a UIElement's buildFrame");
}

void UIManager::requireNoFrame() {
    if (frameIsOpen) throw std::runtime_error("Fonts cannot be added while a user-interface frame is being built");
}

void UIManager::forgetFonts() {
    italicFont = nullptr;
    boldFont = nullptr;
    uiFonts::forgetHeadingFonts();
}
