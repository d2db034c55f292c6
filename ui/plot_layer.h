#pragma once
// The engine's own plot layer, drawn with Dear ImGui: flat free functions over
// one process-wide plot context, made and ended with the user interface's
// Dear ImGui context.

struct ImPlotContext;

namespace ImPlot {

// Makes a plot context; it becomes the current one only when none is.
ImPlotContext* CreateContext();
// Ends `context`, or the current one when it is null; the current context is
// null afterwards if it was the one ended.
void DestroyContext(ImPlotContext* context = nullptr);
ImPlotContext* GetCurrentContext();
void SetCurrentContext(ImPlotContext* context);

}  // namespace ImPlot
