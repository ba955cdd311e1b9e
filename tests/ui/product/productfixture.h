#pragma once

#include <string>

#include "app/udm.h"
#include "tests/ui/main/mainfixture.h"

// Rows and views of the database for the editors' tests, beside those of the main window.
namespace productfixture {

using namespace mainfixture;

inline long long AddAttribute(long long tid, const std::string &inam) {
    return DmRows().AddAttribute(tid, inam);
}

inline std::string Snapshot() {
    return DmRows().Snapshot();
}

inline void Refuse(const std::string &when, const std::string &condition = "") {
    DmRows().Refuse(when, condition);
}

inline void StopRefusing() {
    DmRows().StopRefusing();
}

inline void CountValueWrites() {
    DmRows().CountValueWrites();
}

inline long long ValueWrites() {
    return DmRows().ValueWrites();
}

}  // namespace productfixture
