#pragma once
// Ordered owners of managed elements with deferred insertion and deletion.
//
// New elements wait in a pending list and deleted ones leave holes; both are
// settled by a merge that runs at the start of every enumeration, so hooks and
// Python callbacks may create and delete elements while a caller walks a
// (copied) list.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include <pybind11/pybind11.h>

#include "core/managed_element.h"
#include "core/python_references.h"

class ManagerBase : public std::enable_shared_from_this<ManagerBase>, public PythonReferences {
public:
    using ElementFilter = std::function<bool(std::shared_ptr<ManagedElement>)>;

    ManagerBase() = default;
    ManagerBase(const ManagerBase&) = delete;
    ManagerBase& operator=(const ManagerBase&) = delete;
    virtual ~ManagerBase() = default;

    virtual std::shared_ptr<ManagedElement> create(pybind11::object cls, pybind11::args args) = 0;
    virtual std::shared_ptr<ManagedElement> createAt(pybind11::object cls, int32_t position, pybind11::args args) = 0;
    virtual std::vector<std::shared_ptr<ManagedElement>> getElements(const ElementFilter& filter) = 0;
    // Empties the entry at `index` when it holds `element`.
    virtual void removeElement(int64_t index, bool pending, const ManagedElement* element) = 0;

protected:
    // The manager's own Python object: the registered one when it exists,
    // otherwise a new one (sharing ownership when the manager is shared).
    pybind11::object selfObject();
    // Calls `cls(self, *args)` and checks that it built a fresh element of
    // this manager.
    pybind11::object buildElement(const pybind11::object& cls, const pybind11::args& args);
    // The binding layer's cast error for a class-call result that is no element.
    [[noreturn]] static void refuseResult(const pybind11::handle& result);
    void checkFresh(const ManagedElement& element) const;
};

template <class T>
class Manager : public ManagerBase {
public:
    Manager() = default;
    ~Manager() override { releaseElements(); }

    std::shared_ptr<ManagedElement> create(pybind11::object cls, pybind11::args args) override {
        return createElement(std::move(cls), std::move(args));
    }
    std::shared_ptr<ManagedElement> createAt(pybind11::object cls, int32_t position, pybind11::args args) override {
        return createElementAt(std::move(cls), position, std::move(args));
    }

    std::vector<std::shared_ptr<ManagedElement>> getElements(const ElementFilter& filter) override {
        applyPendingChanges();
        // Walk a copy: the filter may create, delete or enumerate.
        const std::vector<std::shared_ptr<T>> snapshot = elements;
        std::vector<std::shared_ptr<ManagedElement>> result;
        result.reserve(snapshot.size());
        for (const auto& e : snapshot) {
            if (!filter || filter(e)) result.push_back(e);
        }
        return result;
    }

    void removeElement(int64_t index, bool pending, const ManagedElement* element) override {
        auto& list = pending ? pendingElements : elements;
        // Only the element asking may empty its own entry; release it last.
        if (index < 0 || static_cast<uint64_t>(index) >= list.size()) return;
        if (!list[index] || static_cast<const ManagedElement*>(list[index].get()) != element) return;
        std::shared_ptr<T> released = std::move(list[index]);
        (pending ? pendingHasHoles : elementsHaveHoles) = true;
        (void)released;
    }

    virtual std::shared_ptr<T> createElement(pybind11::object cls, pybind11::args args) {
        pybind11::object result = buildElement(cls, args);
        auto element = result.cast<std::shared_ptr<T>>();
        if (!element) refuseResult(result);  // None casts to an empty owner
        checkFresh(*element);
        element->pythonObject = std::move(result);
        element->index = static_cast<int64_t>(pendingElements.size());
        pendingElements.push_back(element);
        return element;
    }

    virtual std::shared_ptr<T> createElementAt(pybind11::object cls, int32_t position, pybind11::args args) {
        auto element = this->createElement(std::move(cls), std::move(args));
        element->requestedPosition = position;
        return element;
    }

    virtual std::vector<std::shared_ptr<T>> getAllElements() {
        applyPendingChanges();
        return elements;
    }

    virtual std::vector<std::shared_ptr<T>> filter(const std::function<bool(const std::shared_ptr<T>&)>& predicate) {
        applyPendingChanges();
        const std::vector<std::shared_ptr<T>> snapshot = elements;
        std::vector<std::shared_ptr<T>> result;
        for (const auto& e : snapshot) {
            if (!predicate) throw std::bad_function_call();
            if (predicate(e)) result.push_back(e);
        }
        return result;
    }

    void applyPendingChanges() {
        if (elementsHaveHoles) {
            compact(elements);
            elementsHaveHoles = false;
        }
        if (pendingHasHoles) {
            compact(pendingElements);
            pendingHasHoles = false;
        }
        if (pendingElements.empty()) return;
        // Take the pending list first: nothing below may see it half merged.
        std::vector<std::shared_ptr<T>> incoming;
        incoming.swap(pendingElements);
        const size_t base = elements.size();
        elements.reserve(base + incoming.size());
        for (size_t k = 0; k < incoming.size(); ++k) {
            auto& e = incoming[k];
            e->pending = false;
            const size_t end = base + k;
            const int32_t p = e->requestedPosition;
            if (p < 0 || static_cast<size_t>(p) >= end) {
                e->index = static_cast<int64_t>(end);
                elements.push_back(std::move(e));
            } else {
                elements.insert(elements.begin() + p, std::move(e));
                for (size_t i = static_cast<size_t>(p); i <= end; ++i) elements[i]->index = static_cast<int64_t>(i);
            }
        }
    }

    size_t pendingCount() const { return pendingElements.size(); }
    size_t listedCount() const { return elements.size(); }

    // The elements' own Python objects: each element is listed once, and only
    // it holds that reference. Released, the elements stay listed.
    int visitPythonReferences(visitproc visit, void* arg) const override {
        for (const auto* list : {&elements, &pendingElements}) {
            for (const auto& e : *list) {
                if (e && e->pythonObject) Py_VISIT(e->pythonObject.ptr());
            }
        }
        return 0;
    }

    void releasePythonReferences() override {
        // Taken out first: a finaliser below may create or delete elements.
        std::vector<pybind11::object> released;
        for (auto* list : {&elements, &pendingElements}) {
            for (auto& e : *list) {
                if (e && e->pythonObject) released.push_back(std::move(e->pythonObject));
            }
        }
    }

protected:
    // Empties both lists, last element first. An element's reference to its
    // own Python object goes with its entry: nothing of the manager outlives
    // it unless someone else holds it.
    void releaseElements() {
        for (auto* list : {&pendingElements, &elements}) {
            while (!list->empty()) {
                std::shared_ptr<T> element = std::move(list->back());
                list->pop_back();
                if (!element) continue;
                pybind11::object self = std::move(element->pythonObject);
                element.reset();
            }
        }
    }

    static void compact(std::vector<std::shared_ptr<T>>& list) {
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            if (!list[i]) continue;
            if (kept != i) list[kept] = std::move(list[i]);
            list[kept]->index = static_cast<int64_t>(kept);
            ++kept;
        }
        list.resize(kept);
    }

    std::vector<std::shared_ptr<T>> elements;
    std::vector<std::shared_ptr<T>> pendingElements;
    bool elementsHaveHoles = false;
    bool pendingHasHoles = false;
};
