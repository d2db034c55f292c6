// Python classes Unit, UnitVector and UnitManager.

#include <memory>
#include <vector>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl_bind.h>

#include "core/window.h"
#include "heightmap/heightmap.h"
#include "module/bindings.h"
#include "module/collected.h"
#include "unit/unit.h"
#include "unit/unit_asset.h"
#include "unit/unit_manager.h"

namespace py = pybind11;

namespace {

// A list type of its own, so that operations returning std::vector of units
// still give plain Python lists. Its entries share ownership of their units,
// so an entry never leads to a destroyed one.
template <class T>
struct UnitVectorAllocator : std::allocator<T> {
    using std::allocator<T>::allocator;
    // Without this, a rebind inherited from std::allocator would yield plain std::allocator<U>,
    // and the vector would not get back its own allocator type when it rebinds. The differing
    // allocator is what makes UnitVector a distinct C++ type from the ordinary vector of unit
    // pointers.
    template <class U>
    struct rebind {
        using other = UnitVectorAllocator<U>;
    };
};
using UnitVector = std::vector<std::shared_ptr<Unit>, UnitVectorAllocator<std::shared_ptr<Unit>>>;

}  // namespace

// Stops the list converter of stl.h, which matches a vector with whatever allocator, from copying
// a UnitVector into a Python list. The macro specialises a pybind11 template, so it must stand at
// global scope, outside the unnamed namespace, and before the code that binds the type.
PYBIND11_MAKE_OPAQUE(UnitVector)

void Unit::pythonBind(py::module_& m) {
    using State = UnitSimulation::State;
    // ManagedElement must be registered before this line.
    py::class_<Unit, ManagedElement, std::shared_ptr<Unit>> unit(m, "Unit");
    // Properties of the fields kept in the manager's pool, built as methods
    // so that their signatures name `self` as the plain field ones do.
    const auto method = [&unit](auto function) { return py::cpp_function(function, py::is_method(unit)); };
    // Defines one read-write property for a member of State, given as a pointer to member.
    // def_readwrite cannot do this, because the field belongs to the object returned by state()
    // and not to Unit. Each access calls state() again, so no address inside the pool is kept
    // between calls. The getter returns by value, so Python receives a copy. The setter's
    // parameter type is worked out from the member, with the reference removed, so pybind11
    // converts the Python value to exactly the field's type.
    const auto poolField = [&](const char* name, auto member) {
        unit.def_property(name, method([member](const Unit& u) { return u.state().*member; }),
                          method([member](Unit& u, std::remove_reference_t<decltype(std::declval<State&>().*member)> v) {
                              u.state().*member = v;
                          }));
    };

    // Only the manager is checked for None here; the asset has a bare py::arg(), so None reaches
    // the constructor as a null pointer. setTarget accepts a Vec2 or a Unit, and the argument's
    // type picks the overload.
    unit.def(py::init<std::shared_ptr<UnitManager>, std::shared_ptr<UnitAsset>, glm::vec2>(), py::arg().none(false),
             py::arg(), py::arg())
        .def_property_readonly("asset", &Unit::getAsset)
        .def_property_readonly("screenRect", &Unit::getScreenRect)
        .def_property("currentSprite", &Unit::getCurrentSprite, &Unit::setCurrentSprite)
        .def_property("currentTexture", &Unit::getCurrentTexture, &Unit::setCurrentTexture)
        .def_property_readonly("numSprites", &Unit::getNumSprites)
        .def_property_readonly("numTextures", &Unit::getNumTextures)
        .def_property("position", &Unit::getPosition, &Unit::setPosition)
        .def_property("sizeFactor", &Unit::getSizeFactor, &Unit::setSizeFactor)
        .def_property("type", &Unit::getType, &Unit::setType)
        .def_property("lineOfSight", &Unit::getLineOfSight, &Unit::setLineOfSight)
        .def("getVisibleUnits", &Unit::getVisibleUnits)
        .def("getTargetPosition", &Unit::getTargetPosition)
        .def("setTarget", py::overload_cast<const glm::vec2&>(&Unit::setTarget))
        .def("setTarget", py::overload_cast<std::shared_ptr<Unit>>(&Unit::setTarget))
        .def("hasReachedTarget", &Unit::hasReachedTarget)
        .def("stopMoving", &Unit::stopMoving)
        .def_property("direction", &Unit::getDirection, &Unit::setDirection);
    // poolField adds to the same class object but is not part of the def chain, so the chain is
    // broken off before these calls and started again after them.
    poolField("stopOnReachTarget", &State::stopOnReachTarget);
    poolField("targetAcceptanceRadius", &State::targetAcceptanceRadius);
    unit.def_property("_orientation", &Unit::getOrientation, &Unit::setOrientation)
        .def_property("speed", &Unit::getSpeed, &Unit::setSpeed)
        .def_readonly("currentAnimationOrientation", &Unit::currentAnimationOrientation);
    poolField("currentAnimFrame", &State::currentAnimFrame);
    poolField("animPaused", &State::animPaused);
    // The overloads let a callback follow the index directly: startAnimation(2, 0.5) sets the
    // speed, startAnimation(2, f) passes f with speed 1.0, and startAnimation(2, 0.5, f) sets
    // both. A plain function does not convert to a float, so the two-argument forms stay distinct.
    // With only an index, the C++ default arguments apply.
    unit.def("isAnimationLoaded", &Unit::isAnimationLoaded)
        .def("startAnimation", [](Unit& u, int32_t index) { u.startAnimation(index); })
        .def("startAnimation", [](Unit& u, int32_t index, float speed) { u.startAnimation(index, speed); })
        .def("startAnimation", [](Unit& u, int32_t index, py::function f) { u.startAnimation(index, 1.0f, std::move(f)); })
        .def("startAnimation", [](Unit& u, int32_t index, float speed, py::function f) {
            u.startAnimation(index, speed, std::move(f));
        })
        .def_readonly("onTargetOrDirectionSet", &Unit::onTargetOrDirectionSet)
        .def_readonly("onStoppedMoving", &Unit::onStoppedMoving)
        .def_readonly("onTeleported", &Unit::onTeleported)
        .def_readwrite("canBeSelected", &Unit::canBeSelected)
        .def_readwrite("displayablePercentageValue", &Unit::displayablePercentageValue)
        .def_readwrite("displayableValueColor", &Unit::displayableValueColor)
        .def_readwrite("shouldDisplayGauge", &Unit::shouldDisplayGauge)
        .def_readwrite("displayableText", &Unit::displayableText);

    // Registered after Unit, the type of its entries. Python gets a list-like object that works on
    // the C++ vector in place, so an append through it is seen by the C++ side.
    py::bind_vector<UnitVector>(m, "UnitVector");
}

// Component and ManagerBase must both be registered before this runs.
void bindUnitManager(py::module_& m) {
    py::class_<UnitManager, Component, ManagerBase, std::shared_ptr<UnitManager>> manager(m, "UnitManager",
                                                                                       collectedByGC<UnitManager>());
    // A window of None is refused as a TypeError during matching, while a heightmap of None is
    // passed on to the constructor as a null pointer. The heightmap property uses its own setter
    // so that it can reject None.
    manager.def(py::init<const std::shared_ptr<Window>&, std::shared_ptr<Heightmap>>(), py::arg().none(false), py::arg())
        .def("getVisibleUnits", &UnitManager::getVisibleUnits)
        .def("getVisibleTypes", &UnitManager::getVisibleTypes)
        .def("setVisibleTypes", &UnitManager::setVisibleTypes)
        .def_property("heightmap", py::cpp_function([](const UnitManager& u) { return u.heightmap; }, py::is_method(manager)),
                      py::cpp_function(
                          [](UnitManager& u, std::shared_ptr<Heightmap> h) {
                              // pybind11 turns std::invalid_argument into a Python ValueError. The
                              // test comes before the assignment, so after a refused None the
                              // manager still has its former heightmap.
                              if (!h) throw std::invalid_argument("Invalid Heightmap object");
                              u.heightmap = std::move(h);
                          },
                          py::is_method(manager)))
        .def_readwrite("baseUnitSizeFactor", &UnitManager::baseUnitSizeFactor)
        .def_readwrite("unitsCanWrapAroundWorld", &UnitManager::unitsCanWrapAroundWorld);
}
