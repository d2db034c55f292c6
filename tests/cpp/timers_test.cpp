// TimerManager's processing, driven pass by pass against a window whose
// loop does not run.

#include <gtest/gtest.h>
#include <pybind11/embed.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/timer.h"
#include "core/timer_manager.h"
#include "core/window.h"

namespace py = pybind11;

namespace {

// Steps a TimerManager by hand: a typical test moves the window's simulationTime, calls
// updateSimulation() and compares the recorded calls. Timers with a rate of a millisecond or more
// sit in a store keyed by due time, those with rate 0 in a list that runs on each pass, and the
// simulation and absolute clocks have separate pairs of these. The interpreter and the Context are
// shared by the suite, while window and manager are new for each test. Callbacks are Python
// objects, so they have to be released before the interpreter goes.
class TimersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Py_IsInitialized()) interpreter = std::make_unique<py::scoped_interpreter>();
        context = std::make_unique<Context>();
    }
    static void TearDownTestSuite() {
        // Reverse order of creation. If Python was already running at set-up, `interpreter` is
        // null and its reset does nothing.
        context.reset();
        interpreter.reset();
    }

    void SetUp() override {
        window = std::make_shared<Window>(glm::ivec4(Window::undefinedPosition, Window::undefinedPosition, 32, 32), 0);
        manager = std::make_shared<TimerManager>(window);
    }
    void TearDown() override {
        manager.reset();
        window.reset();
    }

    // A callable that records `name` with the simulation time of its call.
    py::function recorder(const std::string& name) {
        return py::cpp_function([this, name] { calls.push_back(name + "@" + std::to_string(window->simulationTime)); });
    }

    // Runs simulation steps of 16 ms up to and including `until`.
    void stepTo(int32_t until) {
        while (window->simulationTime < until) {
            // The clock moves before the pass, so the first pass in a new window is at 16, not at
            // 0.
            window->simulationTime += 16;
            manager->updateSimulation(16);
        }
    }

    static std::unique_ptr<py::scoped_interpreter> interpreter;
    static std::unique_ptr<Context> context;
    std::shared_ptr<Window> window;
    std::shared_ptr<TimerManager> manager;
    std::vector<std::string> calls;
};

std::unique_ptr<py::scoped_interpreter> TimersTest::interpreter;
std::unique_ptr<Context> TimersTest::context;

using Calls = std::vector<std::string>;

TEST_F(TimersTest, TimerWithoutCallbackIsNotStored) {
    // A default Timer also has the tick rate that the next test expects to be refused with an
    // exception, so getting nullptr here shows that the callback is checked first.
    EXPECT_EQ(manager->addTimer(std::make_shared<Timer>()), nullptr);
    auto cancelled = std::make_shared<Timer>(recorder("a"), 0.0f, true, false);
    cancelled->cancel();
    EXPECT_EQ(manager->addTimer(cancelled), nullptr);
    EXPECT_TRUE(manager->simulationTimers.empty());
    EXPECT_TRUE(manager->simulationTickTimers.empty());
}

TEST_F(TimersTest, NegativeTickRateIsRefusedByAddTimer) {
    auto timer = std::make_shared<Timer>();
    timer->callback = recorder("a");
    EXPECT_THROW(manager->addTimer(timer), std::invalid_argument);
    EXPECT_TRUE(manager->simulationTimers.empty());
    EXPECT_TRUE(manager->simulationTickTimers.empty());
}

TEST_F(TimersTest, OneShotFiresAtFirstStepPastItsDueTime) {
    // Due at 100 ms, between the steps at 96 and 112, so the call comes at 112.
    auto timer = manager->addTimer(recorder("a"), 0.1f, false);
    stepTo(320);
    EXPECT_EQ(calls, (Calls{"a@112"}));
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(manager->simulationTimers.empty());
}

TEST_F(TimersTest, TimerDueExactlyNowWaitsAndThenCatchesUp) {
    window->simulationTime = 160;
    manager->addTimer(recorder("a"), 0.016f, true);
    // A timer fires when its due time is less than now, not equal to it. At 192 it is 16 ms late,
    // which makes 16 / 16 + 1 = 2 calls and moves the due time from 176 to 208. At 208 it waits
    // again, and after 256 the next due time is 272.
    stepTo(160 + 96);
    // Due at 176 == now: skipped, then two calls every second step.
    EXPECT_EQ(calls, (Calls{"a@192", "a@192", "a@224", "a@224", "a@256", "a@256"}));
    ASSERT_EQ(manager->simulationTimers.size(), 1u);
    EXPECT_EQ(manager->simulationTimers.begin()->first, 160 + 112);
}

TEST_F(TimersTest, CatchUpCallsAfterALongPause) {
    auto timer = std::make_shared<Timer>(recorder("a"), 1.0f, true, true);
    TimerManager::TimerList list;
    TimerManager::TimerMap map;
    map.emplace(5000, timer);
    // Late by 3490 ms at a rate of 1000 makes 3490 / 1000 + 1 = 4 calls. The due time moves on by
    // four whole periods to 9000, which is past the 8490 of this pass.
    TimerManager::processTimers(list, map, 5000 + 3490);
    EXPECT_EQ(calls.size(), 4u);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->first, 5000 + 4000);
}

TEST_F(TimersTest, TimersDueTogetherFireInInsertionOrder) {
    manager->addTimer(recorder("a"), 0.05f, false);
    manager->addTimer(recorder("b"), 0.05f, false);
    manager->addTimer(recorder("c"), 0.02f, false);
    manager->addTimer(recorder("d"), 0.05f, false);
    stepTo(64);
    EXPECT_EQ(calls, (Calls{"c@32", "a@64", "b@64", "d@64"}));
}

TEST_F(TimersTest, EveryPassTimers) {
    auto looping = manager->addTimer(recorder("loop"), 0.0f, true);
    // 0.0009 s is less than one millisecond and becomes rate 0, so this one-shot runs on the next
    // pass and is kept in the list, not by due time.
    manager->addTimer(recorder("once"), 0.0009f, false);
    stepTo(48);
    EXPECT_EQ(calls, (Calls{"loop@16", "once@16", "loop@32", "loop@48"}));
    EXPECT_EQ(manager->simulationTickTimers.size(), 1u);
    looping->cancel();
    stepTo(64);
    EXPECT_TRUE(manager->simulationTickTimers.empty());
}

TEST_F(TimersTest, LoopTurnedOffMakesTheNextFiringTheLast) {
    auto timer = manager->addTimer(recorder("a"), 0.0f, true);
    stepTo(16);
    timer->loop = false;
    stepTo(64);
    EXPECT_EQ(calls, (Calls{"a@16", "a@32"}));
}

TEST_F(TimersTest, AddingTheSameTimerTwice) {
    auto looping = manager->addTimer(recorder("l"), 0.032f, true);
    // Two entries now share one timer. The looping one is called once per entry, whereas the first
    // call of the one-shot below deactivates it, so its second entry does nothing. With a due time
    // of 32 they wait at 32 and fire at 48.
    manager->addTimer(looping);
    auto once = manager->addTimer(recorder("o"), 0.032f, false);
    manager->addTimer(once);
    stepTo(48);
    EXPECT_EQ(calls, (Calls{"l@48", "l@48", "o@48"}));
}

TEST_F(TimersTest, CancelFromItsOwnCallbackStopsCatchUpCalls) {
    std::shared_ptr<Timer> timer;
    int n = 0;
    // `timer` is captured by reference because it is assigned after addTimer() has already taken
    // the callback.
    timer = manager->addTimer(py::cpp_function([&] {
                                  if (++n == 2) timer->cancel();
                              }),
                              0.016f, true);
    // One pass that owes the timer 99 catch-up calls.
    window->simulationTime = 16 * 100;
    manager->updateSimulation(16);
    EXPECT_EQ(n, 2);
    stepTo(16 * 110);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(manager->simulationTimers.empty());
}

TEST_F(TimersTest, CallbackThatReleasesItselfDuringItsCall) {
    // The callable's own state must outlive the cancel that drops the
    // timer's only reference to it.
    for (float seconds : {0.0f, 0.016f}) {
        auto timer = std::make_shared<Timer>();
        std::string seen;
        std::string payload(64, 'x');
        // The raw pointer avoids a cycle in which timer and callback own each other. `payload` is
        // a copy inside the callable, so reading it after cancel() depends on the callable still
        // being alive.
        timer->callback = py::cpp_function([timer = timer.get(), payload, &seen] {
            timer->cancel();
            seen = payload;
        });
        timer->tickRate = Timer::tickRateFromSeconds(seconds);
        timer->loop = true;
        manager->addTimer(timer);
        stepTo(window->simulationTime + 64);
        EXPECT_EQ(seen, payload) << seconds;
        EXPECT_FALSE(timer->isActive());
    }
}

TEST_F(TimersTest, CallbacksAddingTimersDuringAPass) {
    // Every-pass timer adding another every-pass timer: the new one runs in
    // the same pass. A periodic timer adding one: not before its due time.
    manager->addTimer(py::cpp_function([this] {
                          calls.push_back("tick");
                          manager->addTimer(recorder("new-tick"), 0.0f, false);
                      }),
                      0.0f, false);
    manager->addTimer(py::cpp_function([this] {
                          calls.push_back("period");
                          for (int i = 0; i < 100; ++i) manager->addTimer(recorder("p" + std::to_string(i)), 0.02f, false);
                      }),
                      0.01f, false);
    // The every-pass list runs before the keyed store. The 100 timers added at 16 are due at 36,
    // so 32 is too early and 48 is the first step that calls them.
    stepTo(16);
    EXPECT_EQ(calls, (Calls{"tick", "new-tick@16", "period"}));
    calls.clear();
    stepTo(48);
    ASSERT_EQ(calls.size(), 100u);
    EXPECT_EQ(calls.front(), "p0@48");
    EXPECT_EQ(calls.back(), "p99@48");
}

TEST_F(TimersTest, CallbackErrorLeavesThePass) {
    auto failing = py::cpp_function([] { throw std::runtime_error("boom"); });
    auto tick = manager->addTimer(failing, 0.0f, false);
    auto after = manager->addTimer(recorder("after"), 0.0f, true);
    window->simulationTime = 16;
    // pybind11 turns the C++ exception into a Python error and raises it here as
    // error_already_set. It ends the pass, so `after` is not reached.
    EXPECT_THROW(manager->updateSimulation(16), py::error_already_set);
    EXPECT_TRUE(calls.empty());
    // The every-pass timer keeps its place and its callback.
    ASSERT_EQ(manager->simulationTickTimers.size(), 2u);
    EXPECT_EQ(manager->simulationTickTimers.front(), tick);
    EXPECT_TRUE(tick->isActive());
    tick->cancel();

    // Due at 16 + 10 = 26. At 48 the list runs first and records "after@48", then this timer
    // throws; it has left the store before its call and is not put back.
    auto periodic = manager->addTimer(failing, 0.01f, true);
    window->simulationTime = 48;
    EXPECT_THROW(manager->updateSimulation(16), py::error_already_set);
    // Taken out of its store but still active.
    EXPECT_TRUE(manager->simulationTimers.empty());
    EXPECT_TRUE(periodic->isActive());
    EXPECT_EQ(calls, (Calls{"after@48"}));
}

TEST_F(TimersTest, DueTimesBeyondThe32BitRange) {
    window->simulationTime = 2147483000;
    manager->addTimer(recorder("a"), 1.0f, false);
    manager->addTimer(recorder("b"), 2000000.0f, false);
    window->simulationTime = 2147483016;
    manager->updateSimulation(16);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(manager->simulationTimers.size(), 2u);
    // The sum 2147484000 is above the 32-bit maximum 2147483647, so it is computed in 64 bits; a
    // wrapped, negative key would count as long overdue.
    EXPECT_EQ(manager->simulationTimers.begin()->first, int64_t{2147483000} + 1000);
    EXPECT_EQ(manager->simulationTimers.rbegin()->first, int64_t{2147483000} + 2000000000);

    TimerManager::TimerList list;
    TimerManager::processTimers(list, manager->simulationTimers, int64_t{2147483000} + 1001);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TimersTest, SimulationTimerNeedsTheWindow) {
    window.reset();
    // The manager does not keep the window alive, so once the test drops it there is no simulation
    // clock to compute a due time from.
    EXPECT_THROW(manager->addTimer(recorder("a"), 0.1f, false), std::runtime_error);
    EXPECT_TRUE(manager->simulationTimers.empty());
    EXPECT_NO_THROW(manager->updateSimulation(16));
    // The absolute clock does not need it.
    EXPECT_NE(manager->addAbsoluteTimer(recorder("a"), 0.1f, false), nullptr);
    EXPECT_EQ(manager->absoluteTimers.size(), 1u);
}

TEST_F(TimersTest, AbsoluteTimersAreDueOnTheTickCount) {
    const int64_t before = TimerManager::absoluteNow();
    manager->addAbsoluteTimer(recorder("a"), 0.25f, false);
    const int64_t after = TimerManager::absoluteNow();
    ASSERT_EQ(manager->absoluteTimers.size(), 1u);
    const int64_t due = manager->absoluteTimers.begin()->first;
    // The clock may advance while the timer is added, so the due time is held between two readings
    // instead of being compared with one.
    EXPECT_GE(due, before + 250);
    EXPECT_LE(due, after + 250);
    EXPECT_TRUE(manager->simulationTimers.empty());
    manager->update(0, nullptr);  // not due yet
    EXPECT_TRUE(calls.empty());
}

}  // namespace

namespace {

// Follows Python's visitproc convention, where returning 0 means carry on. The pointers are stored
// without taking a reference and serve for comparison.
int record(PyObject* object, void* seen) {
    static_cast<std::vector<PyObject*>*>(seen)->push_back(object);
    return 0;
}

}  // namespace

TEST_F(TimersTest, ReportsOnlyCallbacksThatTheManagerAloneHolds) {
    auto alone = manager->addTimer(recorder("a"), 0.032f, true);
    // Noted before the handle is dropped, because the timer is reported once the manager is its
    // sole holder. `kept` stays out of the report since the test still holds it.
    const PyObject* aloneCallback = alone->callback.ptr();
    alone.reset();
    manager->addAbsoluteTimer(recorder("b"), 0.0f, true);  // every pass, on the other clock
    auto kept = manager->addTimer(recorder("k"), 0.032f, true);  // also held here
    auto twice = manager->addTimer(recorder("t"), 0.016f, true);
    manager->addTimer(twice);
    twice.reset();  // listed twice: reporting it would count its callback twice

    std::vector<PyObject*> seen;
    manager->visitPythonReferences(&record, &seen);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], aloneCallback);
    EXPECT_EQ(seen[1], manager->absoluteTickTimers.at(0)->callback.ptr());

    // The absolute timer is cancelled but keeps its place in the list, which is why at(0) still
    // works below. `kept` was not reported and stays active.
    manager->releasePythonReferences();
    EXPECT_TRUE(kept->isActive());
    EXPECT_FALSE(manager->absoluteTickTimers.at(0)->isActive());
    seen.clear();
    manager->visitPythonReferences(&record, &seen);
    EXPECT_TRUE(seen.empty());
}
