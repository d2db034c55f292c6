#pragma once
// Registration steps of the module body, called in this order by module.cpp.

#include <pybind11/pybind11.h>

void bindVectorFunctions(pybind11::module_& m);  // length, length2, distance, distance2, dot, orientedAngle
void bindVectors(pybind11::module_& m);          // Vec2, Vec3, Vec4, iVec2 ... uVec4
void bindManagers(pybind11::module_& m);         // ManagedElement, Manager, TestManagedElement, TestManager
void bindCamera(pybind11::module_& m);           // Camera
void bindComponent(pybind11::module_& m);        // Component
void bindContext(pybind11::module_& m);          // Context
void bindWindow(pybind11::module_& m);           // Window_
void bindColor(pybind11::module_& m);            // Color
void bindTexture(pybind11::module_& m);          // Texture (registered last)
