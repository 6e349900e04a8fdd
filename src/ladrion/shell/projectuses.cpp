/*
 * Turns the cross-reference of the open project into register ranges named by their users. The
 * cross-reference is completed first, then records outside skipFiles whose element is a valid
 * register address become used numbers, and MakeUsedRanges builds the result from them.
 */
#include "ladrion/shell/projectuses.h"

#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/elemaddress.h"

#include <QFileInfo>
#include <QHash>

UsedRanges CollectProjectUses(const QStringList& skipFiles) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!theApp.IsProjectOpen() || !hub || !hub->GetCrossRefData())
        return {};
    RebuildCrossReference();
    // Records know only a file name, so the map leads from the lower-case name to the unit's name:
    // "units/Main.ld" is found under "main.ld".
    QHash<QString, QString> unitNames;
    for (const tagFileProp& entry : ProjectEntries())
        unitNames.insert(QFileInfo(entry.strPath).fileName().toLower(), entry.strName);
    // Elements that are no register address (a bit of a word, a symbol left unresolved) are left out.
    QList<tagUsedNumber> uses;
    for (const CCrossRefInfo* info : *hub->GetCrossRefData()->GetCrossRefArray()) {
        const QString file = info->GetFileName();
        if (skipFiles.contains(file, Qt::CaseInsensitive))
            continue;
        tagUsedNumber use;
        int number = 0;
        // The call fills strLetters and number, which are used only when the address is valid.
        if (g_GetElemAddress(info->GetElemName(), use.strLetters, number, 0) != ELEM_ADDR_VALID)
            continue;
        use.nNumber = number;
        // A file that is no project entry names itself, followed by the record's context if there
        // is one: "ExtensionModules" with the context "Slot 2" becomes "ExtensionModules Slot 2".
        if (const auto unit = unitNames.constFind(file.toLower()); unit != unitNames.cend())
            use.strUser = *unit;
        else
            use.strUser = info->GetConText().isEmpty() ? file : file + u' ' + info->GetConText();
        uses.append(use);
    }
    return MakeUsedRanges(uses);
}
