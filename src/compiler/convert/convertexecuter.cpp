/*
 * Runs one unit conversion from file to file. The constructor copies what it needs from the file
 * list and the hub; Run then picks a conversion by source and target language, and Between opens
 * the source, converts it and saves the result. A failure at any step becomes an issue that Run
 * files in the error center, and the window is told the outcome in either case. The work is
 * finished before Run returns; only the notice to the window is posted.
 */
#include "compiler/convert/convertexecuter.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "compiler/convert/convertmessages.h"
#include "compiler/convert/sfcconverter.h"
#include "compiler/convert/sfcmessages.h"
#include "compiler/convert/unitconverter.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace compiler {

namespace {

class ConvertExecuter final : public ICompileExecuter {
public:
    ConvertExecuter(QList<tagFileProp>* files, QObject* window, EnumConvertType type, CDataManageCenter* hub)
        : m_window(window), m_eType(type) {
        // The record is copied, so the caller's list need not outlive the constructor. Records
        // after the first are ignored.
        if (files && !files->isEmpty())
            m_file = files->first();
        if (hub) {
            m_strProject = hub->GetProjectPath();
            // The symbol table is borrowed from the hub and must still exist when Run is called.
            m_pSymbols = hub->GetGVTList();
        }
    }

    int Run() override {
        QString path;
        ConvertIssue issue;
        // With no file record Convert is not called; path and issue stay empty and the fallback
        // below supplies the code.
        const bool done = m_file && Convert(path, issue);
        if (!done) {
            // Also covers a conversion that fails without naming a reason, so the record always
            // has a message code.
            if (issue.strCode.isEmpty())
                issue = LineIssue(ConvertCode::UnreadableSource, -1);
            CErrorCenter::AddMessage(ChartIssueRecord({issue, m_nChartKey}, path, ERROR_PAGE_CONVERT));
        }
        // The QPointer turns null when the window is destroyed first; then nothing is posted.
        if (m_window)
            platform::PostMessage(m_window.data(), WM_CONVERT_DONE, done ? 0 : 1, 0);
        return done ? 1 : 0;
    }

    int Check(const QString&, tagCheckResult*, int, int, int) override { return 0; }
    void Release() override { delete this; }

private:
    // A chart conversion as Between calls it; the chart element of a failure is kept for the message.
    template <typename Source, typename Target>
    auto Chart(bool (*convert)(Source&, Target&, CGVTList*, ChartIssue&)) {
        // Adapts a chart conversion to the three-argument call Between makes, adding the symbol
        // table. The lambda keeps this, so it must not outlive the executer; Convert uses it at
        // once.
        return [this, convert](Source& source, Target& target, ConvertIssue& issue) {
            ChartIssue chartIssue;
            const bool done = convert(source, target, m_pSymbols, chartIssue);
            issue = chartIssue.issue;
            // Kept in a member because ConvertIssue, the type Between works with, is passed on
            // without the chart key. Run reads it only after a failure.
            m_nChartKey = chartIssue.nChartKey;
            return done;
        };
    }

    bool Convert(QString& path, ConvertIssue& issue) {
        path = m_file->strPath;
        // A relative path is taken from the project folder; without a project path it is left as
        // it is. The path argument also serves the error record, so it is set before anything can
        // fail.
        if (QFileInfo(path).isRelative() && !m_strProject.isEmpty())
            path = QDir(m_strProject).filePath(path);
        const QString target = ConvertedPath(path, m_eType);
        const std::uint32_t from = m_file->dwType;
        if (from == FILE_TYPE_LD && m_eType == CONVERT_IL)
            return Between<CLDData, CILData>(path, target, issue, &LadderToIL);
        if (from == FILE_TYPE_IL && m_eType == CONVERT_LD)
            return Between<CILData, CLDData>(path, target, issue, &ILToLadder);
        if (from == FILE_TYPE_SFC && m_eType == CONVERT_IL)
            return Between<CSFCData, CILData>(path, target, issue, Chart(&ChartToIL));
        if (from == FILE_TYPE_SFC && m_eType == CONVERT_LD)
            return Between<CSFCData, CLDData>(path, target, issue, Chart(&ChartToLadder));
        if (from == FILE_TYPE_IL && m_eType == CONVERT_SFC)
            return Between<CILData, CSFCData>(path, target, issue, Chart(&ILToChart));
        if (from == FILE_TYPE_LD && m_eType == CONVERT_SFC)
            return Between<CLDData, CSFCData>(path, target, issue, Chart(&LadderToChart));
        const bool sfc = from == FILE_TYPE_SFC || m_eType == CONVERT_SFC;
        // Reached by pairs with no conversion, such as IL to IL, which reports EmptySource; SFC to
        // SFC reports NoStepStructure.
        issue = LineIssue(sfc ? ConvertCode::NoStepStructure : ConvertCode::EmptySource, -1);
        return false;
    }

    // The target is saved only after the conversion has succeeded, so a source that cannot be
    // read, is empty or cannot be converted leaves an existing target file untouched.
    template <typename Source, typename Target, typename Fn>
    static bool Between(const QString& path, const QString& targetPath, ConvertIssue& issue, Fn convert) {
        Source source;
        if (!source.OpenFile(path)) {
            issue = LineIssue(ConvertCode::UnreadableSource, -1);
            return false;
        }
        if (source.IsEmpty()) {
            issue = LineIssue(ConvertCode::EmptySource, -1);
            return false;
        }
        Target target;
        if (!convert(source, target, issue))
            return false;
        if (!target.SaveFile(targetPath)) {
            issue = LineIssue(ConvertCode::WriteFailed, -1);
            return false;
        }
        return true;
    }

    QPointer<QObject> m_window;
    EnumConvertType m_eType;
    std::optional<tagFileProp> m_file;
    QString m_strProject;
    CGVTList* m_pSymbols = nullptr;
    // Stays -1 unless a chart conversion sets it.
    int m_nChartKey = -1; // the chart element a failed conversion stopped at
};

} // namespace

QString ConvertedPath(const QString& path, EnumConvertType type) {
    static const char* const kExtensions[] = {".IL", ".LD", ".SFC"};
    // Guards the table below, which is indexed by the enum value; an unknown type returns the path
    // unchanged.
    if (type < CONVERT_IL || type > CONVERT_SFC)
        return path;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // Only a dot after the last separator starts an extension: "a.b/unit.LD" gives the stem
    // "a.b/unit", while "a.b/unit" is kept whole. With neither dot nor separator both positions
    // are -1 and the whole path is the stem.
    const QString stem = dot > slash ? path.left(dot) : path;
    return stem + QLatin1String(kExtensions[type]);
}

} // namespace compiler

ICompileExecuter* ICompilerCreater::CreateConverter(QList<tagFileProp>* files, QObject* window,
                                                    EnumConvertType type, CDataManageCenter* hub) {
    return new compiler::ConvertExecuter(files, window, type, hub);
}
