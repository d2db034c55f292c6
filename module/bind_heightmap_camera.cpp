// Python class HeightmapCamera.

#include <pybind11/pybind11.h>

#include "heightmap/heightmap.h"
#include "heightmap/heightmap_camera.h"
#include "module/bindings.h"
#include "unit/unit.h"

namespace py = pybind11;

// Camera must be registered first, as it is the base class. Passing a HeightmapCamera runs the C++
// copy constructor, which gives the new Python object a camera of its own. additionalHeight and
// followTerrainHeight are written straight into their fields, with no C++ code run on assignment,
// while the other properties go through their setters; keep that in mind when a field gains a side
// effect.
void bindHeightmapCamera(py::module_& m) {
    // The copy overload comes first: HeightmapCamera(None) is refused there.
    py::class_<HeightmapCamera, Camera, std::shared_ptr<HeightmapCamera>>(m, "HeightmapCamera")
        .def(py::init<const HeightmapCamera&>())
        .def(py::init<const std::shared_ptr<Heightmap>&>())
        .def("translateInCameraCoordinates", &HeightmapCamera::translateInCameraCoordinates)
        .def_property("lockedOnUnit", &HeightmapCamera::getLockedOnUnit, &HeightmapCamera::setLockedOnUnit)
        .def_property("aim2DPosition", &HeightmapCamera::getAim2DPosition, &HeightmapCamera::setAim2DPosition)
        .def_readwrite("additionalHeight", &HeightmapCamera::additionalHeight)
        .def_readwrite("followTerrainHeight", &HeightmapCamera::followTerrainHeight)
        .def_property("radius", &HeightmapCamera::getRadius, &HeightmapCamera::setRadius)
        .def_property("theta", &HeightmapCamera::getTheta, &HeightmapCamera::setTheta)
        .def_property("phi", &HeightmapCamera::getPhi, &HeightmapCamera::setPhi);
}
