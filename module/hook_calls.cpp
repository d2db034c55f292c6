// The engine's calls into Python overrides of its hooks, and the forwarding
// of the event hooks to Python subclasses.
//
// pybind11's get_override finds the Python object through its instance
// registry, converts the hook's name to a std::string and the window and the
// event through its generic casters, and calls through a new argument tuple.
// Here an element's Python object comes from the element itself, the window
// object from a weak reference to the last one seen, the event object is
// reused while nothing else holds it, and the call is a vectorcall. The rules
// stay pybind11's: the attribute as getattr finds it, no override when it is
// a builtin function or when the call comes from inside the override itself.

#include "module/hook_calls.h"

#include <cstring>
#include <optional>

#include "core/event_listener.h"
#include "core/event_manager.h"
#include "core/window.h"

namespace py = pybind11;

namespace hooks {

namespace {

// A hook name as an interned string, made on first use.
PyObject* interned(PyObject*& slot, const char* text) {
    if (!slot) slot = PyUnicode_InternFromString(text);
    if (!slot) throw py::error_already_set();
    return slot;
}

// The function behind a method object, as pybind11 unwraps it.
PyObject* functionOf(PyObject* f) {
    if (PyInstanceMethod_Check(f)) return PyInstanceMethod_GET_FUNCTION(f);
    if (PyMethod_Check(f)) return PyMethod_GET_FUNCTION(f);
    return f;
}

// True when the running Python frame is the method `name` called on `self`:
// an override that calls the engine's own method on itself.
bool insideOverride(py::handle self, PyObject* name) {
    PyFrameObject* frame = PyEval_GetFrame();
    if (!frame) return false;
    PyCodeObject* code = PyFrame_GetCode(frame);
    bool inside = false;
    // Names are interned as a rule: two interned strings are equal only as one object.
    PyObject* running = code->co_name;
    const bool same = running == name || (!PyUnicode_CHECK_INTERNED(running) && PyUnicode_Compare(running, name) == 0);
    if (code->co_argcount > 0 && same) {
        if (PyObject* locals = PyEval_GetLocals()) {
            PyObject* names = PyCode_GetVarnames(code);
            if (names) {
                inside = PyDict_GetItemWithError(locals, PyTuple_GET_ITEM(names, 0)) == self.ptr();
                Py_DECREF(names);
            }
        }
        if (PyErr_Occurred()) {
            Py_DECREF(code);
            throw py::error_already_set();
        }
    }
    Py_DECREF(code);
    return inside;
}

// An override's result as bool, converted as the binding layer converts it,
// except that an error raised by the object's own truth test propagates
// instead of the cast error that would hide it.
bool truthOf(py::object result) {
    PyObject* object = result.ptr();
    const PyNumberMethods* number = Py_TYPE(object)->tp_as_number;
    if (!PyBool_Check(object) && number && number->nb_bool) {
        const int truth = number->nb_bool(object);
        if (truth < 0) throw py::error_already_set();
        return truth != 0;
    }
    return py::detail::cast_safe<bool>(std::move(result));
}

}  // namespace

py::handle objectOf(const ManagedElement* element, const void* base, const std::type_info& type) {
    if (element->pythonObject) return element->pythonObject;
    return py::detail::get_object_handle(base, py::detail::get_type_info(type));
}

Override findOverride(py::handle self, PyObject* name) {
    if (!self) return {};
    PyObject* object = self.ptr();
    PyTypeObject* type = Py_TYPE(object);
    // A plain function of the class (or the engine's own method), not
    // shadowed by the instance: getattr's answer without a bound method.
    if (type->tp_getattro == PyObject_GenericGetAttr) {
        PyObject* descr = _PyType_Lookup(type, name);
        if (!descr || PyFunction_Check(descr) || PyInstanceMethod_Check(descr)) {
            PyObject** dict = _PyObject_GetDictPtr(object);
            PyObject* own = dict && *dict ? PyDict_GetItemWithError(*dict, name) : nullptr;
            if (!own && PyErr_Occurred()) {
                PyErr_Clear();
                return {};
            }
            if (!own && !descr) return {};
            PyObject* found = own ? own : descr;
            if (PyCFunction_Check(functionOf(found)) || insideOverride(self, name)) return {};
            return {py::reinterpret_borrow<py::object>(found), own ? py::handle() : self};
        }
    }
    PyObject* attr = PyObject_GetAttr(object, name);
    if (!attr) {
        PyErr_Clear();
        return {};
    }
    py::object found = py::reinterpret_steal<py::object>(attr);
    if (PyCFunction_Check(functionOf(attr)) || insideOverride(self, name)) return {};
    return {std::move(found), {}};
}

py::object windowObject(const std::shared_ptr<Window>& window) {
    // Held weakly: a cached window object must not keep its window alive.
    static PyObject* last = nullptr;
    if (!window) return py::none();
    if (last) {
        PyObject* object = PyWeakref_GetObject(last);
        auto* inst = reinterpret_cast<py::detail::instance*>(object);
        if (object != Py_None && inst->simple_layout && inst->simple_value_holder[0] == window.get())
            return py::reinterpret_borrow<py::object>(object);
    }
    py::object object = py::cast(window);
    Py_CLEAR(last);
    last = PyWeakref_NewRef(object.ptr(), nullptr);
    if (!last) PyErr_Clear();
    return object;
}

py::object eventObject(const SDL_Event& event) {
    static PyObject* last = nullptr;
    if (last && Py_REFCNT(last) == 1) {
        auto* inst = reinterpret_cast<py::detail::instance*>(last);
        if (inst->simple_layout && !inst->weakrefs && !inst->has_patients && inst->simple_value_holder[0]) {
            std::memcpy(inst->simple_value_holder[0], &event, sizeof event);
            return py::reinterpret_borrow<py::object>(last);
        }
    }
    py::object object = py::cast(event, py::return_value_policy::copy);
    Py_XDECREF(last);
    last = py::object(object).release().ptr();
    return object;
}

bool callEventHook(const Override& override, const std::shared_ptr<Window>& window, const SDL_Event& event) {
    const py::object w = windowObject(window);
    const py::object e = eventObject(event);
    // Without self, the free slot in front lets a bound method put its own there.
    PyObject* args[] = {override.self.ptr(), w.ptr(), e.ptr()};
    PyObject* result = override.self
                           ? PyObject_Vectorcall(override.callable.ptr(), args, 3, nullptr)
                           : PyObject_Vectorcall(override.callable.ptr(), args + 1, 2 | PY_VECTORCALL_ARGUMENTS_OFFSET, nullptr);
    if (!result) throw py::error_already_set();
    return truthOf(py::reinterpret_steal<py::object>(result));
}

}  // namespace hooks

namespace {

// Takes the interpreter lock unless this thread holds it already.
struct Lock {
    std::optional<py::gil_scoped_acquire> gil;
    Lock() {
        if (!py::detail::get_thread_state_unchecked()) gil.emplace();
    }
};

PyObject* handleEventName = nullptr;
PyObject* processEventName = nullptr;

}  // namespace

bool PyEventListener::handleEvent(std::shared_ptr<Window> window, SDL_Event& event) {
    Lock lock;
    const EventListener* base = this;
    hooks::Override override = hooks::findOverride(hooks::objectOf(this, base, typeid(EventListener)),
                                                   hooks::interned(handleEventName, "handleEvent_"));
    if (!override) return false;
    return hooks::callEventHook(override, window, event);
}

bool PyEventManager::processEvent(std::shared_ptr<Window> window, SDL_Event& event) {
    {
        Lock lock;
        const EventManager* base = this;
        hooks::Override override = hooks::findOverride(hooks::objectOf(this, base, typeid(EventManager)),
                                                       hooks::interned(processEventName, "_processEvent"));
        if (override) return hooks::callEventHook(override, window, event);
    }
    return EventManager::processEvent(std::move(window), event);
}
