#pragma once
// The user-interface overlay: a component of the window that owns the
// process-wide Dear ImGui and plot contexts and both Dear ImGui backends, and
// builds one interface frame per frame from its enabled elements, drawn over
// whatever the components before it rendered.
//
// At most one manager lives at a time. While it does, Dear ImGui's current
// context is set: the event manager and the terrain selector take that as the
// sign that an interface exists and then consult its capture flags.

#include <cstdint>
#include <memory>
#include <string>

#include <pybind11/pybind11.h>

#include "core/component.h"
#include "core/manager.h"
#include "ui/ui_element.h"

struct ImFont;
struct ImGuiContext;
class SdlSession;

class UIManager : public Component, public Manager<UIElement> {
public:
    // Refused while another manager lives, and on a window whose loop has ended.
    explicit UIManager(const std::shared_ptr<Window>& window);
    ~UIManager() override;

    // Builds one interface frame; the frame is ended also when an element's
    // frame builder throws.
    void update(int32_t frameTime, Camera* camera) override;
    // Draws the frame the last update built into the bound frame buffer.
    void render(Camera* camera) override;

    // Fonts and markdown, loaded into and drawn with the context's font atlas.
    void setDefaultFont(const std::string& fontPath, float sizePx, const std::string& italicPath = "",
                        const std::string& boldPath = "");
    void setH1Font(const std::string& fontPath, float sizePx, bool showSeparator = true);
    void setH2Font(const std::string& fontPath, float sizePx, bool showSeparator = true);
    void setH3Font(const std::string& fontPath, float sizePx, bool showSeparator = true);
    void markdown(const std::string& text);

    // The Dear ImGui context this manager made and ends.
    ImGuiContext* getContext() const { return context; }

    // True between the start and the end of a frame inside update.
    static bool frameOpen();
    // Widget calls: std::runtime_error unless a frame is open.
    static void requireFrame();
    // Font calls: std::runtime_error while a frame is open (the atlas is locked).
    static void requireNoFrame();

    // Handles into the context's font atlas; null again once the context ends.
    static ImFont* italicFont;
    static ImFont* boldFont;

    // Registers UIManager_ (and the module functions that follow it).
    static void pythonBind(pybind11::module_& m);

private:
    // Forgets every font handle when the atlas they point into goes.
    static void forgetFonts();

    ImGuiContext* context = nullptr;
    // SDL stays up while the backends need it.
    std::shared_ptr<SdlSession> session;
};
