#pragma once
// The description library's own factory, installed for one benchmark: a benchmark before it may have left a
// fake one in place (a model kept for the life of the process installs its fake on construction).

#include "baslet/core/dobrininterfaces.h"
#include "dobrin/dobrinfactory.h"

struct RealDobrin {
    RealDobrin() { IDobrinCreater::SetFactory(&dobrin::CDobrinFactory::Instance()); }
    ~RealDobrin() { IDobrinCreater::SetFactory(nullptr); }
    RealDobrin(const RealDobrin&) = delete;
    RealDobrin& operator=(const RealDobrin&) = delete;
};
