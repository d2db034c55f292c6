#include "ui/plot_layer.h"

// Everything a plot keeps between frames.
struct ImPlotContext {};

namespace {

ImPlotContext* currentContext = nullptr;

}  // namespace

namespace ImPlot {

ImPlotContext* CreateContext() {
    auto* context = new ImPlotContext();
    if (!currentContext) currentContext = context;
    return context;
}

void DestroyContext(ImPlotContext* context) {
    if (!context) context = currentContext;
    if (context == currentContext) currentContext = nullptr;
    delete context;
}

ImPlotContext* GetCurrentContext() { return currentContext; }

void SetCurrentContext(ImPlotContext* context) { currentContext = context; }

}  // namespace ImPlot
