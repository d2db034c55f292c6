#pragma once
// A user-interface manager on a hidden offscreen window, with elements that
// the test adds directly and builds by calling the manager's hooks.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <SDL.h>
#include <imgui.h>

#include "core/context.h"
#include "core/window.h"
#include "opengl/camera.h"
#include "ui/ui_manager.h"

// A manager whose elements the test adds directly.
class TestUI : public UIManager {
public:
    using UIManager::UIManager;
    void add(const std::shared_ptr<UIElement>& element) {
        element->index = static_cast<int64_t>(pendingElements.size());
        pendingElements.push_back(element);
    }
};

// An element whose frame builder runs a function.
class Builder : public UIElement {
public:
    Builder(const std::shared_ptr<UIManager>& ui, std::function<void()> build) : UIElement(ui), build(std::move(build)) {}
    void buildFrame() override { build(); }
    std::function<void()> build;
};

class UIFixture : public testing::Test {
protected:
    static constexpr int W = 160, H = 120;

    void SetUp() override {
        engine = std::make_unique<Context>();
        window = std::make_shared<Window>(glm::ivec4(0, 0, W, H), SDL_WINDOW_HIDDEN);
    }
    void TearDown() override {
        ui.reset();
        window.reset();
        engine.reset();
    }
    // A manager that keeps no settings file.
    std::shared_ptr<TestUI> makeUI() {
        auto made = std::make_shared<TestUI>(window);
        ImGui::GetIO().IniFilename = nullptr;
        return made;
    }
    std::shared_ptr<Builder> add(std::function<void()> build) {
        auto element = std::make_shared<Builder>(ui, std::move(build));
        ui->add(element);
        return element;
    }
    void frame() { ui->update(16, window->getCamera().get()); }

    std::unique_ptr<Context> engine;
    std::shared_ptr<Window> window;
    std::shared_ptr<TestUI> ui;
};
