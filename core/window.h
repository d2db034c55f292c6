#pragma once
// The window: its SDL window, the process-wide OpenGL context, the scene
// camera and its components.

#include "core/component.h"
#include "core/manager.h"

class Window : public Manager<Component> {
public:
    Window() = default;
};
