/*
 * Registers the base classes that the other bindings build on: managed elements, managers and
 * components, with a small test pair. Registration order matters, since pybind11 needs a base
 * class before its subclasses. bindManagers therefore has to run before bindComponent, and both
 * before the bindings of classes that derive from Component.
 */
#include <pybind11/functional.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "core/component.h"
#include "core/manager.h"
#include "core/test_manager.h"
#include "core/window.h"
#include "module/bindings.h"
#include "module/collected.h"

namespace py = pybind11;

void bindManagers(py::module_& m) {
    py::class_<ManagedElement, std::shared_ptr<ManagedElement>>(m, "ManagedElement")
        .def("delete", &ManagedElement::deleteElement)
        .def("isDeleted", &ManagedElement::isDeleted)
        .def_property_readonly("window", &ManagedElement::getWindow)
        .def_property_readonly("manager", &ManagedElement::getManager);

    // create and createAt gather the remaining positional arguments into a tuple: createAt(cls, 0,
    // a, b) gives position 0 and args (a, b). Neither takes py::kwargs, so extra keyword arguments
    // raise a TypeError.
    py::class_<ManagerBase, std::shared_ptr<ManagerBase>>(m, "Manager", collectedByGC<ManagerBase>())
        .def("create", [](ManagerBase& self, py::object cls, py::args args) { return self.create(std::move(cls), std::move(args)); })
        .def("createAt",
             [](ManagerBase& self, py::object cls, int32_t position, py::args args) {
                 // Moving hands over the references that the lambda already holds, which saves a
                 // reference count round trip for each.
                 return self.createAt(std::move(cls), position, std::move(args));
             })
        .def("getElements", &ManagerBase::getElements, py::arg("filter") = py::none());

    py::class_<TestManagedElement, ManagedElement, std::shared_ptr<TestManagedElement>>(m, "TestManagedElement")
        .def(py::init<std::shared_ptr<ManagerBase>>());

    py::class_<TestManager, ManagerBase, std::shared_ptr<TestManager>>(m, "TestManager", collectedByGC<TestManager>()).def(py::init<>());
}

void bindComponent(py::module_& m) {
    // Has no constructor binding, so calling Component() from Python raises a TypeError; the class
    // serves as a base.
    py::class_<Component, ManagedElement, std::shared_ptr<Component>>(m, "Component");
}
