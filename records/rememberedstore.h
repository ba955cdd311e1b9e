#pragma once

#include "bind/remembered.h"

// The bindings the user made or cleared by hand (table nvrem), on dm->qryM, without widgets.
// Database errors are not caught here.

// Every remembered binding, in the order they were made.
RememberedBindings LoadRememberedBindings();

// Remembers that the user bound a field that says keys to the attribute named attribute
// ("" when the user cleared its binding); an earlier binding of the same words gives way.
// Nothing is written for a field that says too little to be known again (CanRemember).
void RememberBinding(const RememberedBinding &keys, const std::string &attribute);

// Forgets every remembered binding; returns how many there were.
long long ClearRememberedBindings();

// How many bindings are remembered.
long long RememberedBindingCount();
