#pragma once
// What the project tree needs of the application: the open project, its modified mark and save, the main
// view and the link record.

#include "baslet/core/sharedtypes.h"

namespace portsmith {

class CPortsmithProjectData;
class CPortsmithView;

class IPortsmithHost {
public:
    virtual ~IPortsmithHost() = default;
    // The open project, or null.
    virtual CPortsmithProjectData* Project() = 0;
    virtual void SetModified() = 0;
    // Saves the project to its own path; false after the reason was shown.
    virtual bool SaveProject() = 0;
    virtual CPortsmithView* MainView() = 0;
    virtual const tagSerialInfo& Link() const = 0;
};

} // namespace portsmith
