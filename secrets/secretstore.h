#pragma once

#include <string>

// Secrets kept in the desktop's secret store (the keyring of the desktop session, through
// QtKeychain), never in a file of the program's. Each call waits for the store, running the
// calling thread's events meanwhile (the store may ask the user to unlock it). Needs a
// QCoreApplication.

struct SecretRead {
    enum class State { Found, Missing, NoStore };
    State state = State::NoStore;
    std::string value;  // when Found
    std::string error;  // when NoStore: why the store could not be reached
};

SecretRead ReadSecret(const std::string &key);
// "" when written (an empty value forgets the secret), else why not.
std::string WriteSecret(const std::string &key, const std::string &value);
