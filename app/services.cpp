#include "app/services.h"

#include "app/apppath.h"
#include "app/regex.h"
#include "app/udm.h"

std::unique_ptr<Tdm> dm;

SharedServices::SharedServices() {
    RegEx = std::make_unique<RegularExpression>();
    RegEx->ModifierI = true;
    dm = std::make_unique<Tdm>();
    AppPath = ExecutableFolder();
}

SharedServices::~SharedServices() {
    dm.reset();
    RegEx.reset();
}
