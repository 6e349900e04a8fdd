#include "ladrion/shell/helpfile.h"

#include "ladrion/shell/languagemanager.h"

#include "platform/fileutil.h"

#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>

namespace {

const QString kContentsPage = QStringLiteral("contents.html");
const QString kIndexPage = QStringLiteral("index.html");

HelpOpener& Opener() {
    static HelpOpener opener;
    return opener;
}

void Open(const QUrl& url) {
    if (Opener())
        Opener()(url);
    else
        QDesktopServices::openUrl(url);
}

// True when the index page has an anchor named by the keyword.
bool IndexHolds(const QString& indexPath, const QString& keyword) {
    QFile file(indexPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString page = QString::fromUtf8(file.readAll());
    const QRegularExpression anchor(
        u"\\b(?:id|name)\\s*=\\s*\"%1\""_qs.arg(QRegularExpression::escape(keyword)));
    return page.contains(anchor);
}

} // namespace

QString HelpFolder() {
    return platform::ProgramFolder() + (IsChineseLanguage() ? u"/Manual/Help_CN"_qs : u"/Manual/Help_EN"_qs);
}

void ShowHelpContents() {
    Open(QUrl::fromLocalFile(HelpFolder() + u'/' + kContentsPage));
}

void ShowHelpIndex(const QString& keyword) {
    const QString indexPath = HelpFolder() + u'/' + kIndexPage;
    QUrl url = QUrl::fromLocalFile(indexPath);
    if (!keyword.isEmpty() && IndexHolds(indexPath, keyword))
        url.setFragment(keyword);
    Open(url);
}

HelpOpener SetHelpOpener(HelpOpener opener) {
    HelpOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}
