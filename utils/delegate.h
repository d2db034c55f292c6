#pragma once
// Multicast list of Python callables, and the plain no-argument call of one
// Python callable that timers and user-interface elements share.
//
// Every operation runs with the interpreter lock held by its caller.

#include <vector>

#include <pybind11/pybind11.h>

class Delegate {
public:
    // Appends the callable (again, if already bound); ignored when empty or
    // after `disable`.
    void bind(pybind11::function callback);
    // Removes every entry that compares equal to the callable.
    void unbind(const pybind11::object& callback);
    // Releases every entry, from the last to the first.
    void unbindAll();
    // Calls every callback with `args`, walking the live list by index so that
    // callbacks may bind and unbind while it runs.
    void broadcast(const pybind11::args& args);
    // The same with the arguments as an array of `count` objects, which the
    // caller keeps alive for the call.
    void broadcastArgs(PyObject* const* args, size_t count);
    // Final: empties the delegate and ignores later bindings.
    void disable();

    bool acceptsBindings = true;
    std::vector<pybind11::function> callbacks;
};

namespace ut {

// `str(object)` and a newline, as `print` writes it; sys.stdout and sys.stderr
// are redirected for the call and restored on every path.
std::string pyObjectToString(const pybind11::handle& object);

// Calls `callable()` and drops the result; a Python error propagates as
// pybind11::error_already_set. A reference of its own is held for the call, so
// the callable may drop the caller's (a timer cancelling itself).
void callWithoutArguments(const pybind11::handle& callable);

}  // namespace ut
