"""Managed elements and managers: deferred insertion and deletion, identity."""
import gc

import pytest

import zirvengine as z


class Item(z.TestManagedElement):
    def __init__(self, manager, name="?"):
        super().__init__(manager)
        self.name = name


def names(manager, **kw):
    return [e.name for e in manager.getElements(**kw)]


@pytest.fixture
def m():
    return z.TestManager()


def test_create_lists_at_next_enumeration(m):
    e = m.create(Item, "a")
    assert isinstance(e, Item) and e.manager is m
    assert m.getElements() == [e]


def test_element_held_only_by_manager_keeps_identity_and_state(m):
    ident = id(m.create(Item, "kept"))
    gc.collect()
    (e,) = m.getElements()
    assert id(e) == ident and type(e) is Item and e.name == "kept"
    e.extra = [1, 2]
    del e
    gc.collect()
    assert m.getElements()[0].extra == [1, 2]


def test_plain_engine_class_is_returned_as_itself(m):
    e = m.create(z.TestManagedElement)
    assert type(e) is z.TestManagedElement
    assert m.getElements()[0] is e


@pytest.mark.parametrize("positions, expected", [
    ([0, 0, 0], ["c", "b", "a"]),          # the later one ends at the position
    ([5, -1, 2], ["a", "b", "c"]),          # beyond, negative and equal to the length append
    ([0, 1, 1], ["a", "c", "b"]),
])
def test_create_at_merged_together(m, positions, expected):
    for name, p in zip("abc", positions):
        m.createAt(Item, p, name)
    elements = m.getElements()
    assert [e.name for e in elements] == expected


def test_create_at_between_listed(m):
    m.create(Item, "A")
    m.create(Item, "B")
    m.getElements()
    m.createAt(Item, 1, "new")
    assert names(m) == ["A", "new", "B"]


def test_indices_follow_positions(m):
    # Deleting works through the index: after the merge every element must
    # still remove its own entry, whatever moved.
    a, b, c = (m.createAt(Item, 0, n) for n in "abc")
    b.delete()                              # pending, never listed
    assert names(m) == ["c", "a"]
    a.delete()
    assert names(m) == ["c"]
    c.delete()
    assert names(m) == []


def test_delete_middle_of_three(m):
    items = [m.create(Item, n) for n in "abc"]
    m.getElements()
    items[1].delete()
    assert names(m) == ["a", "c"]
    # the remaining ones were re-indexed: deleting them hits the right entries
    items[2].delete()
    assert names(m) == ["a"]


def test_delete_twice_and_is_deleted(m):
    e = m.create(Item)
    assert not e.isDeleted()
    e.delete()
    e.delete()
    assert e.isDeleted()
    assert m.getElements() == []


def test_delete_during_walk_stays_in_taken_list(m):
    items = [m.create(Item, n) for n in "abc"]
    walked = []
    for e in m.getElements():
        walked.append(e.name)
        items[2].delete()
    assert walked == ["a", "b", "c"]
    assert names(m) == ["a", "b"]


def test_filters(m):
    for n in "abcd":
        m.create(Item, n)
    assert names(m, filter=lambda e: e.name in "bd") == ["b", "d"]
    assert m.getElements(None) == m.getElements()
    # a false filter still merges
    m.create(Item, "e")
    assert m.getElements(lambda e: False) == []
    assert names(m)[-1] == "e"
    # results are converted as a Python callable's result
    assert len(m.getElements(lambda e: 1)) == 5
    assert m.getElements(lambda e: None) == []


@pytest.mark.parametrize("call, error", [
    (lambda m: m.getElements(lambda e: "yes"), RuntimeError),
    (lambda m: m.getElements(5), TypeError),
    (lambda m: m.createAt(Item, 1.0), TypeError),
    (lambda m: m.createAt(Item, 2**31), TypeError),
    (lambda m: m.create(lambda manager: 5), RuntimeError),
    (lambda m: m.create(lambda manager: None), RuntimeError),
    (lambda m: m.create(lambda manager: z.TestManager()), RuntimeError),
])
def test_refused_arguments(m, call, error):
    m.create(Item, "x")
    with pytest.raises(error):
        call(m)
    assert names(m) == ["x"]


def test_class_call_errors_propagate(m):
    def boom(manager):
        raise KeyError("boom")
    with pytest.raises(KeyError):
        m.create(boom)
    assert m.getElements() == []


def test_extra_arguments_are_passed_on(m):
    seen = []

    def factory(manager, *args):
        seen.append((manager, args))
        return z.TestManagedElement(manager)

    m.create(factory, 1, "two")
    m.createAt(factory, 0, 3)
    assert seen == [(m, (1, "two")), (m, (3,))]


def test_element_built_outside_its_manager(m):
    listed = m.create(Item, "listed")
    outsider = z.TestManagedElement(m)
    assert outsider.manager is m
    outsider.delete()
    assert outsider.isDeleted()
    assert names(m) == ["listed"]


def test_element_with_no_manager():
    e = z.TestManagedElement(None)
    assert e.manager is None
    with pytest.raises(RuntimeError) as err:
        e.window
    assert str(err.value) == "This element is not managed by a Component, can't get the associated Window"
    e.delete()
    assert e.isDeleted()


def test_window_needs_a_component_manager(m):
    e = m.create(Item)
    with pytest.raises(RuntimeError, match="This element is not managed by a Component, can't get the associated Window"):
        e.window


def test_elements_outlive_their_manager():
    m = z.TestManager()
    e = m.create(Item, "orphan")
    m.getElements()
    del m
    gc.collect()
    assert e.manager is None
    e.delete()
    assert e.isDeleted()


# --- faults of the plain framework that are mended ---------------------------

@pytest.mark.parametrize("make", [
    lambda m, other: m.getElements()[0],                          # already listed
    lambda m, other: m.create(Item),                              # pending already
    lambda m, other: (lambda e: (e.delete(), e)[1])(m.create(Item)),  # deleted
    lambda m, other: Item(other),                                 # another manager's
])
def test_class_call_must_build_a_fresh_element(m, make):
    m.create(Item, "first")
    other = z.TestManager()
    result = make(m, other)
    before = [e.name for e in m.getElements()]
    with pytest.raises(ValueError):
        m.create(lambda manager: result)
    assert [e.name for e in m.getElements()] == before


def test_filter_may_change_and_enumerate_the_manager(m):
    items = [m.create(Item, n) for n in "abcd"]
    m.getElements()

    def meddle(e):
        m.create(Item, e.name + "+")
        items[3].delete()
        m.getElements()                  # merges while the outer walk runs
        return True

    assert [e.name for e in m.getElements(meddle)] == ["a", "b", "c", "d"]
    assert names(m) == ["a", "b", "c", "a+", "b+", "c+", "d+"]


def test_finaliser_during_delete_sees_a_consistent_manager(m):
    seen = []

    class Watched(z.TestManagedElement):
        def __del__(self):
            seen.append((self.isDeleted(), [type(e).__name__ for e in m.getElements()]))

    m.create(Item, "a")
    m.create(Watched)
    m.getElements()
    m.getElements()[1].delete()
    gc.collect()
    assert seen == [(True, ["Item"])]
    assert names(m) == ["a"]
