// Python class Heightmap.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "core/window.h"
#include "heightmap/heightmap.h"
#include "module/bindings.h"

namespace py = pybind11;

// Being a member of Heightmap, this function may take the address of private members, which a free
// function could not. Component must be registered before it runs. Where a method name is
// overloaded in C++, overload_cast picks one signature by its parameter types, and pybind11 then
// chooses at call time: getTexture takes either an integer or a Vec2, and resize either an iVec2
// or an iVec4.
void Heightmap::pythonBind(py::module_& m) {
    using V2 = glm::vec2;
    using I2 = glm::ivec2;
    // Shared by the three constructors: a window of None fails the argument match, so it ends as a
    // TypeError and not as a null pointer in C++. Once one argument is annotated pybind11 wants an
    // annotation for each, hence the bare py::arg() entries beside it.
    const auto window = py::arg().none(false);
    // The constructors differ in argument count, so the count alone selects one: Heightmap(window,
    // iVec2(4, 3), heights) can only match the three-argument form. The lists are converted into
    // new vectors by stl.h, so changing the Python list afterwards does not reach the map.
    py::class_<Heightmap, Component, std::shared_ptr<Heightmap>>(m, "Heightmap")
        .def(py::init<const std::shared_ptr<Window>&, I2>(), window, py::arg())
        .def(py::init<const std::shared_ptr<Window>&, I2, std::vector<float>>(), window, py::arg(), py::arg())
        .def(py::init<const std::shared_ptr<Window>&, I2, std::vector<float>, std::vector<int32_t>>(), window,
             py::arg(), py::arg(), py::arg())
        .def("loadTexture", &Heightmap::loadTexture)
        .def_readwrite("wireframe", &Heightmap::wireframe)
        .def_property_readonly("maxCoord", &Heightmap::getMaxCoord)
        .def("isOutsideBounds", &Heightmap::isOutsideBounds)
        .def("getNavigation", &Heightmap::getNavigation)
        .def("setNavigation", &Heightmap::setNavigation)
        .def("getIsNavigable", &Heightmap::getIsNavigable)
        .def("setIsNavigable", &Heightmap::setIsNavigable)
        .def("getHeights", &Heightmap::getHeights)
        .def("setHeights", &Heightmap::setHeights)
        .def("getHeight", &Heightmap::getHeight)
        .def("setHeight", &Heightmap::setHeight)
        .def("getTextureIDs", &Heightmap::getTextureIDs)
        .def("setTextureIDs", &Heightmap::setTextureIDs)
        .def("getTextureID", &Heightmap::getTextureID)
        .def("setTextureID", &Heightmap::setTextureID)
        .def("getColors", &Heightmap::getColors)
        .def("setColors", &Heightmap::setColors)
        .def("getColor", &Heightmap::getColor)
        .def("setColor", &Heightmap::setColor)
        .def("getTexture", py::overload_cast<int32_t>(&Heightmap::getTexture, py::const_))
        .def("getTexture", py::overload_cast<V2>(&Heightmap::getTexture, py::const_))
        .def("resize", py::overload_cast<I2>(&Heightmap::resize))
        .def("resize", py::overload_cast<glm::ivec4>(&Heightmap::resize))
        .def("getVertexNormal", &Heightmap::getVertexNormal)
        .def("getCellNormal", &Heightmap::getCellNormal)
        .def("getNbCells", &Heightmap::getNbCells)
        .def("getNbVertices", &Heightmap::getNbVertices)
        .def_property("originOffset", &Heightmap::getOriginOffset, &Heightmap::setOriginOffset)
        .def_readwrite("noNormalInShader", &Heightmap::noNormalInShader)
        .def_property("smoothNormals", &Heightmap::getSmoothNormals, &Heightmap::setSmoothNormals)
        .def_property("smoothColors", &Heightmap::getSmoothColors, &Heightmap::setSmoothColors);
}
