/*
 * Asks for a file to save or open and turns the answer into a path the caller can use. Filters
 * become labels for the prompt service, and its answer goes through ChosenFile, which adds the
 * default extension and enforces the length limit. An empty result there stands for both a
 * cancelled and an overlong choice. The caller's path is written only on success, so it keeps its
 * old value otherwise.
 */
#include "baslet/widgets/filedialogs.h"

#include "platform/codepage.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

// The prompt service places its choosers over the active window, so the owner is not passed on.

namespace {

// Empty parts are skipped, so "*.csv; *.txt" gives two patterns.
QStringList Patterns(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts);
}

// A filter's label: its name and patterns, or the name alone when it already ends with those patterns in
// brackets (the language texts such as "CSV_UTF-8(*.csv)" do).
QString FilterLabel(const QString& name, const QString& patterns) {
    const QString trimmed = name.trimmed();
    const qsizetype open = trimmed.lastIndexOf(QLatin1Char('('));
    // For "CSV(*.csv)" the bracket is at 3 and the five characters from 4 on are "*.csv".
    // Comparing split lists makes "*.a;*.b" equal to "*.a *.b".
    if (open >= 0 && trimmed.endsWith(QLatin1Char(')')) &&
        Patterns(trimmed.mid(open + 1, trimmed.size() - open - 2)) == Patterns(patterns)) {
        return name;
    }
    return QStringLiteral("%1 (%2)").arg(name, Patterns(patterns).join(QLatin1Char(' ')));
}

// Labels keep the order of the filters, because g_ExportFile turns a label's position into the
// filter's index.
QStringList FilterLabels(const FileFilterList& filters) {
    QStringList labels;
    for (const auto& [name, patterns] : filters) {
        labels << FilterLabel(name, patterns);
    }
    return labels;
}

QString FilterText(const FileFilterList& filters) {
    return FilterLabels(filters).join(QStringLiteral(";;"));
}

// When the chooser does not tell which filter was chosen: the first filter the file matches, else 1.
int MatchingFilter(const QString& path, const FileFilterList& filters) {
    const QString name = QFileInfo(path).fileName();
    for (int i = 0; i < filters.size(); ++i) {
        for (const QString& pattern : Patterns(filters[i].second)) {
            // The wildcard expression is anchored, so the whole file name must match. Filters with
            // equal patterns cannot be told apart here: the first one wins.
            const auto re = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
            if (re.match(name).hasMatch()) {
                return i + 1;
            }
        }
    }
    return 1;
}

QString WithDefaultExt(const QString& path, const QString& defaultExt) {
    // Anything after the last dot counts as an extension: "report.v2" stays as it is, while
    // "report" with ".csv" or "csv" becomes "report.csv".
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
    // Measured with the extension added: 495 characters plus ".csv" make 499 and pass, 496 are
    // refused.
    return file.size() > kMaxChosenPathLength ? QString() : file;
}

} // namespace

int g_ExportFile(QWidget*, QString& path, const QString& question, const QString& initialName,
                 const QString& defaultExt, const FileFilterList& filters) {
    const QStringList labels = FilterLabels(filters);
    const platform::PromptAnswer answer =
        platform::PromptSaveFileWithFilter(QString(), initialName, labels.join(QStringLiteral(";;")));
    const QString file =
        ChosenFile(answer.accepted ? std::optional<QString>(answer.text) : std::nullopt, defaultExt);
    if (file.isEmpty()) {
        return 0;
    }
    // The existence test uses the final name, extension included, since that is the file handed
    // back.
    if (QFileInfo::exists(file) &&
        platform::ShowMessageBox(question, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES) {
        return 0;
    }
    path = file;
    // The position is 0-based and the result 1-based, which leaves 0 free for a refusal.
    const qsizetype chosen = answer.selectedFilter.isEmpty() ? -1 : labels.indexOf(answer.selectedFilter);
    return chosen >= 0 ? int(chosen) + 1 : MatchingFilter(file, filters);
}

int g_ImportFile(QWidget*, QString& path, const QString& initialName, const QString& defaultExt,
                 const FileFilterList& filters) {
    // The file need not exist: 1 only means that a path was chosen.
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
    // The extension must bring its dot, as the pattern is built by putting "*" before it.
    FileFilterList filters{{filterName, QLatin1Char('*') + ext}};
    if (!allFilesLabel.isEmpty()) {
        filters.append({allFilesLabel, QStringLiteral("*.*")});
    }
    const QString file = ChosenFile(platform::PromptOpenFile(title, QString(), FilterText(filters)), ext);
    // A folder or a name without a file fails here.
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        return false;
    }
    path = file;
    return true;
}

FileFilterList CsvFileFilters() {
    // Both types share one pattern, so only the label the chooser reports tells the encodings
    // apart; matching by file name would give the first.
    const QString legacy = QString::fromLatin1(platform::LegacyCodePage());
    return {{platform::FormatText(platform::LookupText(QStringLiteral("3996602")), legacy),
             QStringLiteral("*.csv")},
            {platform::LookupText(QStringLiteral("3996603")), QStringLiteral("*.csv")}};
}
