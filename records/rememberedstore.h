#pragma once

#include "bind/remembered.h"

class Connection;
class Query;

// The bindings the user made or cleared by hand (table nvrem), on the query or the connection
// given, without widgets. Database errors are not caught here.

// Every remembered binding, in the order they were made.
RememberedBindings LoadRememberedBindings(Query &q);

// Remembers that the user bound a field that says keys to the attribute named attribute
// ("" when the user cleared its binding); an earlier binding of the same words gives way.
// Nothing is written for a field that says too little to be known again (CanRemember).
void RememberBinding(Connection &conn, const RememberedBinding &keys, const std::string &attribute);

// Forgets every remembered binding; returns how many there were.
long long ClearRememberedBindings(Query &q);

// How many bindings are remembered.
long long RememberedBindingCount(Query &q);

// The same on the data module's connection (records/dmwrappers.cpp).
RememberedBindings LoadRememberedBindings();
void RememberBinding(const RememberedBinding &keys, const std::string &attribute);
long long ClearRememberedBindings();
long long RememberedBindingCount();
