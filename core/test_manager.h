#pragma once
// Plain element and manager through which the framework is exercised alone.

#include "core/manager.h"

class TestManagedElement : public ManagedElement {
public:
    using ManagedElement::ManagedElement;
};

class TestManager : public Manager<TestManagedElement> {};
