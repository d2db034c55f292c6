// Module functions on the float vectors: length, length2, distance,
// distance2, dot, orientedAngle.

#include <pybind11/pybind11.h>

#include <glm/glm.hpp>

#include "module/bindings.h"
#include "module/vector_ops.h"

namespace py = pybind11;

namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

// Registers one overload per vector type under a single Python name. The comma fold runs left to
// right, and pybind11 tries overloads in that same order.
template <typename... V>
void defUnary(py::module_& m, const char* name, float (*... f)(const V&)) {
    (m.def(name, f), ...);
}

template <typename... V>
void defBinary(py::module_& m, const char* name, float (*... f)(const V&, const V&)) {
    (m.def(name, f), ...);
}

}  // namespace

void bindVectorFunctions(py::module_& m) {
    using namespace vecops;
    // The explicit type list gives each function pointer a matching V, here vec2, vec3 and vec4 in
    // turn.
    defUnary<vec2, vec3, vec4>(m, "length", &length<vec2>, &length<vec3>, &length<vec4>);
    defUnary<vec2, vec3, vec4>(m, "length2", &length2<vec2>, &length2<vec3>, &length2<vec4>);
    defBinary<vec2, vec3, vec4>(m, "distance", &distance<vec2>, &distance<vec3>, &distance<vec4>);
    defBinary<vec2, vec3, vec4>(m, "distance2", &distance2<vec2>, &distance2<vec3>, &distance2<vec4>);
    // dot is a set of plain overloads, not a template, so each one is picked by its parameter
    // types.
    defBinary<vec2, vec3, vec4>(m, "dot", py::overload_cast<const vec2&, const vec2&>(&dot),
                                py::overload_cast<const vec3&, const vec3&>(&dot),
                                py::overload_cast<const vec4&, const vec4&>(&dot));
    // The sign follows the cross term: (1, 0) to (0, 1) gives 1 and so +pi/2, the reverse order
    // -pi/2.
    m.def("orientedAngle", py::overload_cast<const vec2&, const vec2&>(&orientedAngle));
    // The third vector decides the sign: x axis to y axis is +pi/2 with reference (0, 0, 1) and
    // -pi/2 with (0, 0, -1).
    m.def("orientedAngle", py::overload_cast<const vec3&, const vec3&, const vec3&>(&orientedAngle));
}
