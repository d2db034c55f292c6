#include "core/timer_manager.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <SDL.h>

#include "core/window.h"
#include "utils/delegate.h"

TimerManager::TimerManager(const std::shared_ptr<Window>& window) : Component(window) {}

namespace {

template <class F>
void forEachTimer(const TimerManager& manager, F f) {
    for (const auto* map : {&manager.simulationTimers, &manager.absoluteTimers})
        for (const auto& entry : *map) f(entry.second);
    for (const auto* list : {&manager.simulationTickTimers, &manager.absoluteTickTimers})
        for (const auto& timer : *list) f(timer);
}

}  // namespace

int TimerManager::visitPythonReferences(visitproc visit, void* arg) const {
    int result = 0;
    forEachTimer(*this, [&](const std::shared_ptr<Timer>& timer) {
        if (result == 0 && timer && timer.use_count() == 1 && timer->callback)
            result = visit(timer->callback.ptr(), arg);
    });
    return result;
}

void TimerManager::releasePythonReferences() {
    // Taken out first: a finaliser below may add or cancel timers.
    std::vector<pybind11::function> released;
    forEachTimer(*this, [&](const std::shared_ptr<Timer>& timer) {
        if (timer && timer.use_count() == 1 && timer->callback) released.push_back(std::move(timer->callback));
    });
}

int64_t TimerManager::absoluteNow() {
    return static_cast<int64_t>(SDL_GetTicks64());
}

std::shared_ptr<Timer> TimerManager::addTimer(const std::shared_ptr<Timer>& timer) {
    if (!timer || !timer->isActive()) return nullptr;
    // A negative period would never become due later than now.
    if (timer->tickRate < 0) throw std::invalid_argument("The timer tick rate cannot be negative");

    int64_t base;
    TimerList* list;
    TimerMap* map;
    if (timer->absolute) {
        base = absoluteNow();
        list = &absoluteTickTimers;
        map = &absoluteTimers;
    } else {
        const std::shared_ptr<Window> window = getWindow();
        if (!window) throw std::runtime_error("Cannot add a simulation timer: the timer manager's window no longer exists");
        base = window->getSimulationTime();
        list = &simulationTickTimers;
        map = &simulationTimers;
    }

    if (timer->tickRate == 0) {
        list->push_back(timer);
    } else {
        map->emplace(base + timer->tickRate, timer);  // after equal keys
    }
    return timer;
}

std::shared_ptr<Timer> TimerManager::addTimer(pybind11::function callback, float seconds, bool loop) {
    return addTimer(std::make_shared<Timer>(std::move(callback), seconds, loop, false));
}

std::shared_ptr<Timer> TimerManager::addAbsoluteTimer(pybind11::function callback, float seconds, bool loop) {
    return addTimer(std::make_shared<Timer>(std::move(callback), seconds, loop, true));
}

void TimerManager::updateSimulation(int32_t) {
    const std::shared_ptr<Window> window = getWindow();
    if (!window) return;
    processTimers(simulationTickTimers, simulationTimers, window->getSimulationTime());
}

void TimerManager::update(int32_t, Camera*) {
    processTimers(absoluteTickTimers, absoluteTimers, absoluteNow());
}

namespace {

// Calls the timer's callback once. The caller keeps the timer alive and the
// call holds its own reference to the callable: the callback may cancel or
// replace itself.
void fire(const std::shared_ptr<Timer>& timer) {
    ut::callWithoutArguments(timer->callback);
    if (!timer->loop) timer->cancel();
}

}  // namespace

void TimerManager::processTimers(TimerList& list, TimerMap& map, int64_t now) {
    {
        // Walk by index: callbacks may append to the list while it runs.
        // Emptied slots are dropped at the end, also when a callback threw.
        bool holes = false;
        struct Compact {
            TimerList& list;
            bool& holes;
            ~Compact() {
                if (holes) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
            }
        } compact{list, holes};
        for (size_t i = 0; i < list.size(); ++i) {
            std::shared_ptr<Timer> timer = list[i];
            if (timer->isActive()) fire(timer);
            if (!timer->isActive()) {
                list[i].reset();
                holes = true;
            }
        }
    }

    // A timer goes back in due after now, so each entry runs at most once per pass.
    while (!map.empty() && map.begin()->first < now) {
        // The node leaves the map with its timer and goes back in reused.
        TimerMap::node_type node = map.extract(map.begin());
        const std::shared_ptr<Timer> timer = node.mapped();
        const int64_t due = node.key();
        const int64_t rate = timer->tickRate;
        const int64_t late = (now - due) / rate;  // whole periods missed
        for (int64_t calls = 0; calls <= late && timer->isActive(); ++calls) fire(timer);
        if (!timer->isActive()) continue;
        node.key() = due + rate * (late + 1);
        map.insert(std::move(node));  // after equal due times
    }
}
