#pragma once
// A Dear ImGui context without a window or a renderer: a built font atlas
// (the 13 px built-in font), a 1024 x 768 display, no settings file. Frames
// run with NewFrame/Render; tests read windows, items, draw lists and the
// text log back.

#include <string>

#include <gtest/gtest.h>

#define IMGUI_DEFINE_MATH_OPERATORS
#include <imgui.h>
#include <imgui_internal.h>

class BareImGui : public ::testing::Test {
protected:
    void SetUp() override {
        context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1024, 768);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    void TearDown() override { ImGui::DestroyContext(context); }

    // One frame whose body runs inside a window of the given size at (0, 0).
    template <class Body>
    void frame(Body&& body, ImVec2 size = ImVec2(600, 400), const char* name = "test",
               ImGuiWindowFlags flags = ImGuiWindowFlags_NoSavedSettings) {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(size);
        ImGui::Begin(name, nullptr, flags);
        body();
        ImGui::End();
        ImGui::Render();
    }

    // The text that the body renders, as Dear ImGui's log writes it (one
    // line per visual line).
    template <class Body>
    std::string logged(Body&& body, ImVec2 size = ImVec2(600, 400)) {
        std::string text;
        frame([&] {
            ImGui::LogToBuffer();
            body();
            text = GImGui->LogBuffer.c_str();
            ImGui::LogFinish();
        }, size);
        return text;
    }

    ImGuiContext* context = nullptr;
};
