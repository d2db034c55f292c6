#pragma once
// Component that fires timers: simulation-clock timers in the per-step hook
// (against the window's simulation time), absolute-clock timers in the
// per-frame hook (against SDL's tick count).

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/component.h"
#include "core/python_references.h"
#include "core/timer.h"

class TimerManager : public Component, public PythonReferences {
public:
    // Due time → timer; equal due times keep insertion order. Due times are
    // 64-bit so that base time + tick rate never overflows.
    using TimerMap = std::multimap<int64_t, std::shared_ptr<Timer>>;
    // Timers of tick rate 0, fired in every pass, in insertion order.
    using TimerList = std::vector<std::shared_ptr<Timer>>;

    explicit TimerManager(const std::shared_ptr<Window>& window);

    // Stores the timer on its clock and returns it; returns an empty pointer
    // (storing nothing) when it has no callback.
    std::shared_ptr<Timer> addTimer(const std::shared_ptr<Timer>& timer);
    std::shared_ptr<Timer> addTimer(pybind11::function callback, float seconds, bool loop);
    std::shared_ptr<Timer> addAbsoluteTimer(pybind11::function callback, float seconds, bool loop);

    // Callbacks of the timers that only this manager holds (a timer the
    // script or another manager also holds is left out).
    int visitPythonReferences(visitproc visit, void* arg) const override;
    void releasePythonReferences() override;

    void updateSimulation(int32_t simulationStepTime) override;
    void update(int32_t frameTime, Camera* camera) override;

    // One pass over a clock's timers: every-pass timers first, then the
    // timers strictly due before `now`, each with its catch-up calls.
    static void processTimers(TimerList& list, TimerMap& map, int64_t now);

    // The absolute clock: SDL's 64-bit tick count.
    static int64_t absoluteNow();

    TimerMap simulationTimers;
    TimerList simulationTickTimers;
    TimerMap absoluteTimers;
    TimerList absoluteTickTimers;
};
