#pragma once
// Base of everything the user-interface manager draws: an element that builds
// its Dear ImGui widgets once per frame, in buildFrame, with an optional
// position and pivot for the next window it opens.

#include <cfloat>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "core/managed_element.h"

class UIManager;

// Where the manager puts an element's next window.
struct WindowPlacement {
    glm::vec2 position;
    glm::vec2 pivot;
};

// Nothing for the unset position (both components -FLT_MAX) or a NaN;
// otherwise the position within 1e7 pixels and the pivot within 1e3 sizes of
// the origin, so that Dear ImGui's roundings of window positions to int stay
// defined (a single -FLT_MAX component counts as set and lands far off-screen).
std::optional<WindowPlacement> windowPlacement(glm::vec2 position, glm::vec2 pivot);

class UIElement : public ManagedElement {
public:
    // Takes the next value of the process-wide element counter as its id.
    explicit UIElement(const std::shared_ptr<UIManager>& manager);

    // Called by the manager once per frame, only while enabled, with a frame
    // open; the only place where widget calls are valid.
    virtual void buildFrame() {}

    std::string getId() const { return id; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool value) { enabled = value; }
    glm::vec2 getPosition() const { return position; }
    void setPosition(glm::vec2 value) { position = value; }
    glm::vec2 getPivot() const { return pivot; }
    void setPivot(glm::vec2 value) { pivot = value; }

    std::string id;
    bool enabled = true;
    glm::vec2 position{-FLT_MAX, -FLT_MAX};
    glm::vec2 pivot{0.0f, 0.0f};

private:
    // Elements built so far in this process, of every class; never reset.
    static int64_t counter;
};

// Forwards buildFrame to the Python method "buildFrame" of a subclass.
class PyUIElement : public UIElement {
public:
    using UIElement::UIElement;
    void buildFrame() override;
};
