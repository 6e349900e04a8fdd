#pragma once
// The list of program units that the upload rebuild fills from the controller's POU table.

#include "baslet/core/projectrecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// One program unit of the POU table.
struct tagPOUInfo {
    QString strName;
    int nLanguage = 0;        // 0 IL, 1 LD, 2 SFC, 18 ST
    int nSubType = 0;         // 0 main program, 1 subroutine, 2 interrupt, 4 function block, 5 function
    int nSubId = -1;          // subroutine or interrupt number
    int bLibrary = 0;         // a library unit
    int nEncrypted = 0;       // protection mark as in the file table
    QString strPassword;      // Base64 text
    QList<tagFileNote> notes; // ladder notes

    bool operator==(const tagPOUInfo&) const = default;
};

class CPOUTable {
public:
    QList<tagPOUInfo>& GetPOUInfoList() { return m_pouList; }
    const QList<tagPOUInfo>& GetPOUInfoList() const { return m_pouList; }
    // Names of the user-defined variable files.
    QStringList& GetVarNameArray() { return m_varNames; }
    const QString& GetProjectDescription() const { return m_strDescription; }
    void SetProjectDescription(const QString& text) { m_strDescription = text; }
    // Frees every entry and list.
    void ReleasePOUTbl();

private:
    QList<tagPOUInfo> m_pouList;
    QStringList m_varNames;
    QString m_strDescription;
};
