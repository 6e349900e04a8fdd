#include "compiler/convert/convertexecuter.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"
#include "baslet/ladder/lddata.h"
#include "compiler/convert/convertmessages.h"
#include "compiler/convert/unitconverter.h"
#include "platform/postedmessage.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace compiler {

namespace {

constexpr quint32 kConvertFinished = 1125;

class ConvertExecuter final : public ICompileExecuter {
public:
    ConvertExecuter(QList<tagFileProp>* files, QObject* window, EnumConvertType type, CDataManageCenter* hub)
        : m_window(window), m_eType(type) {
        if (files && !files->isEmpty())
            m_file = files->first();
        if (hub)
            m_strProject = hub->GetProjectPath();
    }

    int Run() override {
        QString path;
        ConvertIssue issue;
        const bool done = m_file && Convert(path, issue);
        if (!done) {
            if (issue.strCode.isEmpty())
                issue = LineIssue(ConvertCode::UnreadableSource, -1);
            CErrorCenter::AddMessage(IssueRecord(issue, path, ERROR_PAGE_CONVERT));
        }
        if (m_window)
            platform::PostMessage(m_window.data(), kConvertFinished, done ? 0 : 1, 0);
        return done ? 1 : 0;
    }

    int Check(const QString&, tagCheckResult*, int, int, int) override { return 0; }
    void Release() override { delete this; }

private:
    bool Convert(QString& path, ConvertIssue& issue) {
        path = m_file->strPath;
        if (QFileInfo(path).isRelative() && !m_strProject.isEmpty())
            path = QDir(m_strProject).filePath(path);
        const QString target = ConvertedPath(path, m_eType);
        const std::uint32_t from = m_file->dwType;
        if (from == FILE_TYPE_LD && m_eType == CONVERT_IL)
            return Between<CLDData, CILData>(path, target, issue, &LadderToIL);
        if (from == FILE_TYPE_IL && m_eType == CONVERT_LD)
            return Between<CILData, CLDData>(path, target, issue, &ILToLadder);
        const bool sfc = from == FILE_TYPE_SFC || m_eType == CONVERT_SFC;
        issue = LineIssue(sfc ? ConvertCode::NoStepStructure : ConvertCode::EmptySource, -1);
        return false;
    }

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
};

} // namespace

QString ConvertedPath(const QString& path, EnumConvertType type) {
    static const char* const kExtensions[] = {".IL", ".LD", ".SFC"};
    if (type < CONVERT_IL || type > CONVERT_SFC)
        return path;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString stem = dot > slash ? path.left(dot) : path;
    return stem + QLatin1String(kExtensions[type]);
}

} // namespace compiler

ICompileExecuter* ICompilerCreater::CreateConverter(QList<tagFileProp>* files, QObject* window, EnumConvertType type,
                                                    CDataManageCenter* hub) {
    return new compiler::ConvertExecuter(files, window, type, hub);
}
