#pragma once
// What a download and an upload leave in a test project: the compiled images of Release in their
// plain form in UpLoad, as the controller gives them back.

#include "baslet/core/ucodecrypt.h"

#include <QDir>

#include <gtest/gtest.h>

inline void UploadReleaseImages(const QString& project) {
    const QDir dir(project);
    ASSERT_TRUE(dir.mkpath(QStringLiteral("UpLoad")));
    for (const char* name :
         {"PLCAPP.UCD", "PLCAPP.POU", "PLCAPP.GVT", "PLCAPP.SSC", "PLCAPP.DB", "PLCAPP.VAR"})
        ASSERT_TRUE(CUCodeCrypt::UCodeDecrypt(dir.filePath(QStringLiteral("Release/") + QLatin1String(name)),
                                              dir.filePath(QStringLiteral("UpLoad/") + QLatin1String(name))))
            << name;
}
