#include "baslet/widgets/filedialogs.h"

#include "platform/messagebox.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

// The prompt service places its choosers over the active window, so the owner is not passed on.

namespace {

QString FilterText(const FileFilterList& filters) {
    QStringList parts;
    for (const auto& [name, patterns] : filters) {
        parts << QStringLiteral("%1 (%2)").arg(name,
                                               QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' ')));
    }
    return parts.join(QStringLiteral(";;"));
}

// The prompt answers with a file only, so the chosen type is the first filter the file matches.
int MatchingFilter(const QString& path, const FileFilterList& filters) {
    const QString name = QFileInfo(path).fileName();
    for (int i = 0; i < filters.size(); ++i) {
        const QStringList patterns =
            filters[i].second.split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts);
        for (const QString& pattern : patterns) {
            const auto re = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
            if (re.match(name).hasMatch()) {
                return i + 1;
            }
        }
    }
    return 1;
}

QString WithDefaultExt(const QString& path, const QString& defaultExt) {
    if (defaultExt.isEmpty() || !QFileInfo(path).suffix().isEmpty()) {
        return path;
    }
    QString ext = defaultExt;
    if (ext.startsWith(QLatin1Char('.'))) {
        ext.remove(0, 1);
    }
    return path + QLatin1Char('.') + ext;
}

// The chooser's answer as the file to use: the default extension added, "" when cancelled or too long.
QString ChosenFile(const std::optional<QString>& chosen, const QString& defaultExt) {
    if (!chosen || chosen->isEmpty()) {
        return {};
    }
    const QString file = WithDefaultExt(QDir::fromNativeSeparators(*chosen), defaultExt);
    return file.size() > kMaxChosenPathLength ? QString() : file;
}

} // namespace

int g_ExportFile(QWidget*, QString& path, const QString& question, const QString& initialName,
                 const QString& defaultExt, const FileFilterList& filters) {
    const QString file =
        ChosenFile(platform::PromptSaveFile(QString(), initialName, FilterText(filters)), defaultExt);
    if (file.isEmpty()) {
        return 0;
    }
    if (QFileInfo::exists(file) &&
        platform::ShowMessageBox(question, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES) {
        return 0;
    }
    path = file;
    return MatchingFilter(file, filters);
}

int g_ImportFile(QWidget*, QString& path, const QString& initialName, const QString& defaultExt,
                 const FileFilterList& filters) {
    const QString file =
        ChosenFile(platform::PromptOpenFile(QString(), initialName, FilterText(filters)), defaultExt);
    if (file.isEmpty()) {
        return 0;
    }
    path = file;
    return 1;
}

bool g_fGetFileNameByExt(QString& path, const QString& ext, const QString& filterName,
                         const QString& allFilesLabel, const QString& title) {
    FileFilterList filters{{filterName, QLatin1Char('*') + ext}};
    if (!allFilesLabel.isEmpty()) {
        filters.append({allFilesLabel, QStringLiteral("*.*")});
    }
    const QString file = ChosenFile(platform::PromptOpenFile(title, QString(), FilterText(filters)), ext);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        return false;
    }
    path = file;
    return true;
}
