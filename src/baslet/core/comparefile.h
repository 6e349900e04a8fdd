#pragma once
// Whether a project's sources are newer than their compiled copies in the Release folder.

#include "baslet/core/projectrecords.h"

#include <QList>
#include <QString>

class CCompareFile {
public:
    // project: the project file (its folder is the project folder) or the project folder itself.
    // dataBlock non-zero: the model has a data block, so DatBlock.DB counts.
    CCompareFile(const QList<tagFileProp>& files, const QString& project, int dataBlock);

    // True when the project file, a program unit, the data block, the global variable table or the
    // system block is newer than its compiled copy, or that copy is missing.
    bool IsAnyFileTired() const;
    // True when a program unit is newer than the compiled user code or the user code is missing.
    bool IsAnyPOUTired() const;

private:
    bool IsNewer(const QString& source, const QString& compiledName) const;
    static bool IsUnit(const tagFileProp& file);

    QList<tagFileProp> m_files;
    QString m_strProjectFile; // empty when a folder was given
    QString m_strReleaseFolder;
    bool m_bDataBlock;
};
