/*
 * Compiles instruction-list text as a one-file project and hands back the folder of its output.
 * The text is saved as the main program under the project folder, and a local data hub carries the
 * paths and model interfaces to the compiler. Messages travel through the shared error centre.
 */
#include "simulatorprogram.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/fieldbus/linkedstation.h"
#include "compiler/compilerun.h"
#include "compiler/fileprop.h"
#include "dobrin/dobrintestenv.h"

#include <QDir>

QString CompileForSimulator(const QString& ilText, const QString& projectFolder, QString* messages) {
    const dobrintest::ModelInterfaces model = dobrintest::OpenModel(QStringLiteral("MR410"));
    if (!model.instruction || !QDir(projectFolder).mkpath(QStringLiteral("POUS")))
        return {};
    CDataManageCenter hub;
    hub.SetProjectPath(projectFolder);
    hub.SetDobrin(model.hardware.get(), model.instruction.get(), nullptr);
    hub.GetLinkedData()->ReleaseAll();
    // The error centre is a singleton, so messages left by an earlier compile would be reported as
    // this one's.
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_COMPILE);
    const QString path = QDir(projectFolder).filePath(QStringLiteral("POUS/MAIN.IL"));
    CILData list;
    list.SetText(ilText);
    if (!list.SaveFile(path))
        return {};
    QList<tagFileProp> files{FileProp(1, FILE_TYPE_IL, FILE_CATEGORY_MAIN, path)};
    if (CompileAndWait(files, CMP_PROJECT, hub) == 0)
        return QDir(projectFolder).filePath(QStringLiteral("Release"));
    // A null messages ends the loop at once; otherwise the lines are appended to what the string
    // already holds.
    for (int i = 0; messages && i < CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_COMPILE); ++i) {
        tagErrorMessage record;
        if (CErrorCenter::Instance()->GetStoredMessage(i, ERROR_PAGE_COMPILE, record))
            *messages += QStringLiteral("line %1: %2\n").arg(record.nLine).arg(record.strMessage);
    }
    return {};
}
