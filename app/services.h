#pragma once

// Creates the shared services in start-up order: RegEx (case-insensitive), the data module
// dm (not yet connected) and AppPath. The destructor releases them again, so tests can
// build a fresh set per case.
class SharedServices {
  public:
    SharedServices();
    ~SharedServices();
    SharedServices(const SharedServices &) = delete;
    SharedServices &operator=(const SharedServices &) = delete;
};
