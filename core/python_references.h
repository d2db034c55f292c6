#pragma once
// Engine objects that keep Python objects alive report them to Python's
// garbage collector through their own Python object (module/collected.h), so
// that a cycle running through the engine, such as a listener's attribute
// holding its window whose list holds the listener, is collected like any
// other.
//
// Only references the object alone holds may be reported: one reported twice
// would let the collector free a live object.

#include <pybind11/pytypes.h>

class PythonReferences {
public:
    virtual int visitPythonReferences(visitproc visit, void* arg) const = 0;
    // Lets go of what visitPythonReferences reports.
    virtual void releasePythonReferences() = 0;

protected:
    ~PythonReferences() = default;
};
