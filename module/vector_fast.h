#pragma once
// C-level fast paths of the vector classes and the vector functions.

#include <pybind11/pybind11.h>

#include "module/vector_caster.h"

namespace vecbind {

// An in-place operator's first operand: the Python object itself with its
// vector, so that the operator returns that very object whether or not
// pybind11 knows the object by its value's address. Signatures show it as
// the vector class.
template <typename V>
struct Self {
    PyObject* object;
    V* value;
};

// Installs the fast paths on the nine registered classes and on the module
// functions length ... orientedAngle. Called once, after the classes exist.
void installFastPaths(pybind11::module_& m);

}  // namespace vecbind

namespace pybind11::detail {

template <typename V>
struct type_caster<vecbind::Self<V>> {
    static constexpr auto name = const_name<V>();
    template <typename>
    using cast_op_type = vecbind::Self<V>&;

    bool load(handle src, bool convert) {
        make_caster<V> inner;
        if (!inner.load(src, convert)) return false;
        self = {src.ptr(), static_cast<V*>(inner.value)};
        return true;
    }
    operator vecbind::Self<V>&() {
        if (!self.value) throw reference_cast_error();
        return self;
    }
    static handle cast(const vecbind::Self<V>& s, return_value_policy, handle) { return handle(s.object).inc_ref(); }

private:
    vecbind::Self<V> self{};
};

}  // namespace pybind11::detail
