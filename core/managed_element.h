#pragma once
// Base of every engine object that lives in a manager's collection.

#include <cstdint>
#include <memory>

#include <pybind11/pytypes.h>

class ManagerBase;
class Window;

class ManagedElement {
public:
    explicit ManagedElement(const std::shared_ptr<ManagerBase>& manager);
    virtual ~ManagedElement();

    ManagedElement(const ManagedElement&) = delete;
    ManagedElement& operator=(const ManagedElement&) = delete;

    // Removes the element from its manager (the list entry goes at the next
    // merge), marks it deleted and drops its reference to its Python object.
    virtual void deleteElement();
    // The window of the component that manages this element.
    virtual std::shared_ptr<Window> getWindow();

    bool isDeleted() const { return deleted; }
    std::shared_ptr<ManagerBase> getManager() const { return manager.lock(); }

    // Bookkeeping kept by Manager<T>.
    std::weak_ptr<ManagerBase> manager;
    int64_t index = 0;
    int32_t requestedPosition = -1;
    bool pending = true;
    bool deleted = false;
    pybind11::object pythonObject;
};
