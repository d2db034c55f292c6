#pragma once
// Registration steps of the module body, called in this order by module.cpp.

#include <pybind11/pybind11.h>

#include "module/vector_caster.h"

// Classes that register themselves with a static pythonBind, defined here in
// module/ (bind_<name>.cpp).
#include "heightmap/heightmap.h"  // Heightmap::pythonBind

void bindVectorFunctions(pybind11::module_& m);  // length, length2, distance, distance2, dot, orientedAngle
void bindVectors(pybind11::module_& m);          // Vec2, Vec3, Vec4, iVec2 ... uVec4
void bindManagers(pybind11::module_& m);         // ManagedElement, Manager, TestManagedElement, TestManager
void bindCamera(pybind11::module_& m);           // Camera
void bindComponent(pybind11::module_& m);        // Component
void bindContext(pybind11::module_& m);          // Context
void bindWindow(pybind11::module_& m);           // Window_
void bindClock(pybind11::module_& m);            // Clock
void bindChrono(pybind11::module_& m);           // Chrono
void bindColor(pybind11::module_& m);            // Color
void bindDelegate(pybind11::module_& m);         // Delegate
void bindTimer(pybind11::module_& m);            // Timer
void bindTimerManager(pybind11::module_& m);     // TimerManager
void bindEvents(pybind11::module_& m);           // SDL_Event, EventListener_, EventManager_, the EVENT_* constants
void bindHeightmapCamera(pybind11::module_& m);   // HeightmapCamera (right after Heightmap)
void bindHeightmapSelector(pybind11::module_& m); // HeightmapSelector (right after HeightmapCamera)
void bindUnitAssets(pybind11::module_& m);       // UnitAsset, AnimatedUnitAsset
void bindUnitManager(pybind11::module_& m);      // UnitManager
void bindUnitSelector(pybind11::module_& m);     // UnitSelector (after the interface classes)
void bindUIElement(pybind11::module_& m);        // UIElement
void bindPlot(pybind11::module_& m);             // Plot
void bindInGameText(pybind11::module_& m);       // InGameText, DebugFPS
void bindUIManagerFonts(pybind11::module_& m);   // UIManager_'s font and markdown methods
void bindImageFunctions(pybind11::module_& m);   // image, image_button, image_button_fixed_ratio
void bindTexture(pybind11::module_& m);          // Texture (registered last)
void refuseNoneSelf(pybind11::module_& m);       // after every class: methods refuse None as self
