/*
 * Builds a test project on disk and compiles it with the real compiler. The constructor opens the
 * model, points the hub at the folder and model, and makes the POUS folder; Ready() must be true
 * before Compile is called. Compile saves each unit through Write in the format of its language,
 * lists the files with their properties and runs the compiler on the list. The outcome is a
 * string, where empty means success.
 */
#include "simulatorproject.h"

#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/lvtlist.h"
#include "baslet/fieldbus/linkedstation.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "compiler/compilerun.h"
#include "compiler/convert/unitconverter.h"
#include "compiler/fileprop.h"

#include <QDir>

// The folder's initializer reads m_dir, so m_dir must stay declared before m_strFolder.
SimulatorProject::SimulatorProject(const QString& folder, const QString& model)
    : m_strFolder(folder.isEmpty() ? m_dir.path() : folder) {
    m_model = dobrintest::OpenModel(model);
    if (!m_model.instruction || !m_dir.isValid())
        return;
    m_hub.SetProjectPath(m_strFolder);
    // The hub gets plain pointers while m_model keeps the ownership; m_model is declared before
    // m_hub and so outlives it.
    m_hub.SetDobrin(m_model.hardware.get(), m_model.instruction.get(), nullptr);
    // The model's characteristics, as opening a project of it gives them: the system block writes the
    // sections the model has (its ports, the Ethernet port's connections).
    m_hub.SetHardwareFile(QString(), m_model.hardware.get(), 0);
    m_hub.GetLinkedData()->ReleaseAll();
    // The error centre is shared by the whole program, so messages of an earlier project would
    // otherwise appear in this one's report.
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_COMPILE);
    m_bReady = QDir(m_strFolder).mkpath(QStringLiteral("POUS"));
}

// A chart is filled from its cells. Other units start as a list of text and locals, which is saved
// as it is or, for a ladder, converted first; the locals must be in before that conversion.
bool SimulatorProject::Write(const ProgramUnit& unit, const QString& path) {
    if (unit.type == FILE_TYPE_SFC) {
        CSFCData chart;
        sfctest::Fill(chart, unit.chart);
        return chart.SaveFile(path);
    }
    CILData list;
    list.SetText(QString::fromLatin1(unit.text));
    for (const ProgramUnit::Local& local : unit.locals)
        list.m_LVTList.Add(std::make_unique<CLVTItem>(QString::fromLatin1(local.name), local.io, local.type,
                                                      QString::fromLatin1(local.address)));
    list.m_LVTList.RefreshMap();
    if (unit.type == FILE_TYPE_LD) {
        CLDData ladder;
        compiler::ConvertIssue issue;
        return compiler::ILToLadder(list, ladder, issue) && ladder.SaveFile(path);
    }
    return list.SaveFile(path);
}

QString SimulatorProject::Compile(const std::vector<ProgramUnit>& units) {
    QList<tagFileProp> files;
    for (const ProgramUnit& unit : units) {
        const char* extension = unit.type == FILE_TYPE_ST    ? ".ST"
                                : unit.type == FILE_TYPE_LD  ? ".LD"
                                : unit.type == FILE_TYPE_SFC ? ".SFC"
                                                             : ".IL";
        const QString path =
            m_strFolder + QStringLiteral("/POUS/") + QLatin1String(unit.name) + QLatin1String(extension);
        if (!Write(unit, path))
            return QStringLiteral("%1 was not written").arg(QLatin1String(unit.name));
        // Files are numbered from 1 in the order of the units: the first is added while the list
        // is empty, giving 0 + 1.
        files.append(FileProp(std::uint32_t(files.size() + 1), unit.type, unit.category, path));
        files.back().nNumber = unit.number;
    }
    if (CompileAndWait(files, CMP_PROJECT, m_hub) == 0)
        return QString();
    QString messages;
    for (int i = 0; i < CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_COMPILE); ++i) {
        tagErrorMessage record;
        if (CErrorCenter::Instance()->GetStoredMessage(i, ERROR_PAGE_COMPILE, record))
            messages += QStringLiteral("line %1: %2\n").arg(record.nLine).arg(record.strMessage);
    }
    // A failure without stored messages still needs some text, since an empty string would mean
    // success.
    return messages.isEmpty() ? QStringLiteral("the compile failed") : messages;
}
