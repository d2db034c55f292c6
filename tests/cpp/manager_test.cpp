// Manager internals that Python cannot reach: the typed enumerations and the
// merge's bookkeeping.
#include <gtest/gtest.h>
#include <pybind11/embed.h>

#include "core/test_manager.h"

namespace py = pybind11;

// Bases are registered before the classes derived from them, as pybind11 requires. The shared_ptr
// holders let Python and C++ share ownership of the same objects.
PYBIND11_EMBEDDED_MODULE(manager_test_types, m) {
    py::class_<ManagedElement, std::shared_ptr<ManagedElement>>(m, "ManagedElement");
    py::class_<ManagerBase, std::shared_ptr<ManagerBase>>(m, "Manager");
    py::class_<TestManagedElement, ManagedElement, std::shared_ptr<TestManagedElement>>(m, "TestManagedElement")
        .def(py::init<std::shared_ptr<ManagerBase>>());
    py::class_<TestManager, ManagerBase, std::shared_ptr<TestManager>>(m, "TestManager").def(py::init<>());
}

class ManagerTest : public ::testing::Test {
protected:
    // One interpreter serves the whole suite. The fixture's Python members die with each test, so
    // none outlives it.
    static void SetUpTestSuite() { interpreter = new py::scoped_interpreter(); }
    static void TearDownTestSuite() {
        delete interpreter;
        interpreter = nullptr;
    }
    void SetUp() override {
        types = py::module_::import("manager_test_types");
        manager = std::make_shared<TestManager>();
        managerObject = py::cast(manager);
    }
    // A negative position lets the manager append; 0 or more asks for that place in the list.
    std::shared_ptr<TestManagedElement> create(int32_t position = -1) {
        auto cls = types.attr("TestManagedElement");
        return position < 0 ? manager->createElement(cls, py::args())
                            : manager->createElementAt(cls, position, py::args());
    }

    static py::scoped_interpreter* interpreter;
    py::module_ types;
    std::shared_ptr<TestManager> manager;
    py::object managerObject;
};
py::scoped_interpreter* ManagerTest::interpreter = nullptr;

TEST_F(ManagerTest, FilterWithEmptyPredicate) {
    // With no elements the empty predicate is never called, so nothing throws; the first element
    // makes it fail.
    EXPECT_TRUE(manager->filter({}).empty());
    create();
    EXPECT_THROW(manager->filter({}), std::bad_function_call);
    // the merge ran before the failure
    EXPECT_EQ(manager->pendingCount(), 0u);
    EXPECT_EQ(manager->listedCount(), 1u);
}

TEST_F(ManagerTest, MergeKeepsIndicesEqualToPositions) {
    auto a = create(0), b = create(0), c = create(0), d = create(2);
    // The index is 1 although position 0 was asked for: until the merge it is not the final place.
    EXPECT_EQ(b->index, 1);
    b->deleteElement();  // a pending hole
    // The merge goes through the pending elements in creation order and skips the hole: a, then c
    // at 0 gives c, a, then d at 2 gives c, a, d. Were b still counted, d would land before a.
    auto all = manager->getAllElements();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], c);
    EXPECT_EQ(all[1], a);
    EXPECT_EQ(all[2], d);
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->index, static_cast<int64_t>(i));
        EXPECT_FALSE(all[i]->pending);
    }
    EXPECT_EQ(c->requestedPosition, 0);  // not reset by the merge
}

TEST_F(ManagerTest, OnlyTheAskingElementEmptiesAnEntry) {
    auto listed = create();
    manager->getAllElements();
    // a stranger that claims the listed element's slot
    auto stranger = std::make_shared<TestManagedElement>(manager);
    // Built directly and not through create(), the stranger is in no list of the manager. It
    // copies the index, so the entry can be told apart only by the element stored there.
    stranger->index = listed->index;
    stranger->pending = false;
    stranger->deleteElement();
    EXPECT_TRUE(stranger->isDeleted());
    EXPECT_EQ(manager->getAllElements().size(), 1u);
    // out-of-range indices change nothing either
    manager->removeElement(7, false, listed.get());
    manager->removeElement(-1, true, listed.get());
    EXPECT_EQ(manager->getAllElements().size(), 1u);
}

TEST_F(ManagerTest, DeleteDropsThePythonObjectLast) {
    auto e = create();
    EXPECT_TRUE(e->pythonObject);
    e->deleteElement();
    EXPECT_FALSE(e->pythonObject);
    EXPECT_TRUE(manager->getAllElements().empty());
}

TEST_F(ManagerTest, ManagerHandsOutSharedReferencesToItself) {
    std::shared_ptr<ManagerBase> self = manager->shared_from_this();
    EXPECT_EQ(self.get(), static_cast<ManagerBase*>(manager.get()));
}

namespace {

// Records what a garbage collector would be told.
int record(PyObject* object, void* seen) {
    static_cast<std::vector<PyObject*>*>(seen)->push_back(object);
    // Zero tells the visitor to go on; in Python's convention another value stops the visit.
    return 0;
}

}  // namespace

TEST_F(ManagerTest, ReportsEachElementsPythonObjectOnceAndLetsGoOfThemAtItsEnd) {
    auto listed = create(), deleted = create();
    // Merges the first two, so that the element created next is still pending and the visit has to
    // cover both lists.
    manager->getAllElements();
    auto pending = create();
    deleted->deleteElement();
    std::vector<PyObject*> seen;
    manager->visitPythonReferences(&record, &seen);
    EXPECT_EQ(seen, (std::vector<PyObject*>{listed->pythonObject.ptr(), pending->pythonObject.ptr()}));

    // The elements' Python objects go with the manager unless someone holds them.
    py::weakref watched(py::cast(pending));
    const py::object kept = listed->pythonObject;
    pending.reset();
    manager.reset();
    // The fixture's Python object also owns the manager, so the manager ends here and not at the
    // reset above.
    managerObject = py::none();
    EXPECT_TRUE(watched().is_none());
    // `kept` still holds the Python object; what must be gone is the element's own reference to
    // it.
    EXPECT_FALSE(listed->pythonObject) << "its manager's end lets go of it";
    EXPECT_TRUE(listed->getManager() == nullptr);
}

TEST_F(ManagerTest, ReleasedReferencesLeaveTheElementsListed) {
    auto a = create(), b = create();
    manager->releasePythonReferences();
    EXPECT_FALSE(a->pythonObject);
    EXPECT_FALSE(b->pythonObject);
    // Elements without a Python object still count as listed; the visit below merely passes over
    // them.
    EXPECT_EQ(manager->getAllElements().size(), 2u);
    std::vector<PyObject*> seen;
    manager->visitPythonReferences(&record, &seen);
    EXPECT_TRUE(seen.empty());
}
