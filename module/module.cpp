// Module entry: registers the whole Python interface in one fixed order
// (a class always after its Python bases).

#include <pybind11/pybind11.h>

#include "module/bindings.h"

PYBIND11_MODULE(zirvengine, m) {
    bindVectorFunctions(m);
    bindVectors(m);
    bindManagers(m);
    bindCamera(m);
    bindComponent(m);
    bindContext(m);
    bindWindow(m);
    bindColor(m);
    bindTexture(m);
}
