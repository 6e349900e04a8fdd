#pragma once
// A temp project on a fake model that the benches fill with closed IL units: the project centre and the
// data hub are the application's while it lives.

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projcenter.h"
#include "fakedobrin.h"

#include <QDir>
#include <QTemporaryDir>

struct ILUnitProject {
    QTemporaryDir dir;
    FakeDobrinFactory fake;
    CProjCenter centre;
    CDataManageCenter hub;
    QStringList unitPaths;

    explicit ILUnitProject(bool customVars = false) {
        QDir(dir.path()).mkpath("POUS");
        QDir(dir.path()).mkpath("DATA");
        centre.SetProjectFilePath(dir.filePath("bench.kprj"));
        hub.SetProjectPath(dir.path());
        if (customVars)
            fake.hardware.SetCharacter("SupportCustomVar", 1);
        hub.SetHardwareFile("FAKE.so", &fake.hardware, 0);
        theApp.SetProjCenter(&centre);
        theApp.SetDataCenter(&hub);
    }
    ~ILUnitProject() {
        theApp.SetProjCenter(nullptr);
        theApp.SetDataCenter(nullptr);
    }

    // A subroutine named Unit<n> holding the text.
    void AddUnit(const QString& text) {
        tagFileProp entry;
        centre.GetFileProp(theApp.NewProgramFile(FILE_CATEGORY_SUB, FILE_TYPE_IL, false, 0,
                                                 QStringLiteral("Unit%1").arg(unitPaths.size())),
                           entry);
        CILData unit;
        unit.SetText(text);
        unit.SaveFile(entry.strPath);
        unitPaths.append(entry.strPath);
    }
};
