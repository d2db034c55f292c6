// Module entry: registers the whole Python interface in one fixed order
// (a class always after its Python bases).

#include <pybind11/pybind11.h>

#include "module/bindings.h"
#include "ui/ui_manager.h"
#include "unit/unit.h"

PYBIND11_MODULE(zirvengine, m) {
    bindVectorFunctions(m);
    bindVectors(m);
    bindManagers(m);
    bindCamera(m);
    bindComponent(m);
    bindContext(m);
    bindWindow(m);
    bindClock(m);
    bindChrono(m);
    bindColor(m);
    bindDelegate(m);
    bindTimer(m);
    bindTimerManager(m);
    bindEvents(m);
    Heightmap::pythonBind(m);
    bindHeightmapCamera(m);
    bindHeightmapSelector(m);
    Unit::pythonBind(m);
    bindUnitAssets(m);
    bindUnitManager(m);
    bindUnitSelector(m);
    bindUIElement(m);
    bindPlot(m);
    bindInGameText(m);
    UIManager::pythonBind(m);
    bindUIManagerFonts(m);
    bindImageFunctions(m);
    bindTexture(m);
    refuseNoneSelf(m);
}
