// UIManager_'s font and markdown methods, and the module functions image,
// image_button and image_button_fixed_ratio.

#include <pybind11/pybind11.h>

#include "module/bindings.h"
#include "opengl/texture.h"
#include "ui/image_widgets.h"
#include "ui/ui_manager.h"
#include "utils/color.h"

namespace py = pybind11;

// Adds methods to a class that UIManager::pythonBind has already registered. If that has not run,
// looking up UIManager_ raises an AttributeError.
void bindUIManagerFonts(py::module_& m) {
    // Wraps the existing Python type without registering it again. The template arguments repeat
    // those of the registration, so that the methods are added for the same bases and holder type.
    auto manager = py::reinterpret_borrow<py::class_<UIManager, Component, ManagerBase, std::shared_ptr<UIManager>>>(
        m.attr("UIManager_"));
    manager
        .def("setDefaultFont", &UIManager::setDefaultFont, py::arg("fontPath"), py::arg("sizePx"),
             py::arg("italicPath") = "", py::arg("boldPath") = "")
        .def("markdown", &UIManager::markdown)
        .def("setH1Font", &UIManager::setH1Font, py::arg("fontPath"), py::arg("sizePx"), py::arg("showSeparator") = true)
        .def("setH2Font", &UIManager::setH2Font, py::arg("fontPath"), py::arg("sizePx"), py::arg("showSeparator") = true)
        .def("setH3Font", &UIManager::setH3Font, py::arg("fontPath"), py::arg("sizePx"), py::arg("showSeparator") = true);
}

void bindImageFunctions(py::module_& m) {
    // pybind11 converts default values to Python objects while the function is being defined.
    // Color and Vec2 must therefore be bound before this function runs, or defining the functions
    // fails.
    const Color white(255, 255, 255, 255), clear(0, 0, 0, 0);
    // The default uv0 (0, 0) and uv1 (1, 1) span the full unit square of texture coordinates.
    m.def("image", &image, py::arg("texture"), py::arg("size"), py::arg("uv0") = glm::vec2(0, 0),
          py::arg("uv1") = glm::vec2(1, 1), py::arg("tint_col") = white, py::arg("border_col") = clear);
    // Positional order differs from image: the fifth argument is tint_col there but frame_padding
    // here, and tint_col comes seventh.
    m.def("image_button", &imageButton, py::arg("texture"), py::arg("size"), py::arg("uv0") = glm::vec2(0, 0),
          py::arg("uv1") = glm::vec2(1, 1), py::arg("frame_padding") = -1, py::arg("bg_col") = clear,
          py::arg("tint_col") = white);
    // Has no uv arguments, so frame_padding is already the third.
    m.def("image_button_fixed_ratio", &imageButtonFixedRatio, py::arg("texture"), py::arg("size"),
          py::arg("frame_padding") = -1, py::arg("bg_col") = clear, py::arg("tint_col") = white);
}
