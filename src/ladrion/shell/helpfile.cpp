#include "ladrion/shell/helpfile.h"

#include "ladrion/shell/helpviewer.h"

#include "baslet/core/filehelpers.h"
#include "baslet/widgets/scrolldialog.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kContentsPage = QStringLiteral("index.html");
const char* const kHelpIdProperty = "helpId";

// The manual's place of each dialog's help id: the picture or section of the user guide that explains the
// dialog. Ids that are not here open the contents page.
struct HelpIdTopic {
    int helpId;
    const char* topic;
};
constexpr HelpIdTopic kHelpTopics[] = {
    {132, "trace-view"},
    {134, "trace-view"},
    {199, "find-replace"},
    {200, "typed-input"},
    {201, "typed-input"},
    {203, "find-replace"},
    {204, "find-replace"},
    {205, "sfc-chart"},
    {207, "instruction-dialog"},
    {212, "plc-menu"},
    {216, "password-change"},
    {221, "controller-info"},
    {225, "ladder-monitor"},
    {278, "ladder-monitor"},
    {293, "read-registers"},
    {326, "port-protocol"},
    {327, "port-protocol"},
    {342, "sfc-chart"},
    {353, "plc-menu"},
    {354, "link-ethernet"},
    {394, "batch-protection"},
    {402, "modbus-link-table"},
    {406, "find-replace"},
    {429, "batch-protection"},
    {441, "gprs-config"},
    {447, "firmware-update"},
    {451, "modbus-tcp"},
    {530, "cam-editor"},
    {534, "ethercat-add-devices"},
    {573, "instruction-dialog"},
    {574, "instruction-dialog"},
    {575, "current-faults"},
    {588, "flying-shear"},
    {592, "element-memory"},
    {595, "structure-editor"},
    {597, "user-variables"},
    {598, "user-variables"},
    {599, "user-variables"},
    {607, "ethercat-scan"},
    {611, "link-ethernet"},
    {614, "typed-input"},
    {619, "find-replace"},
    {625, "user-variables"},
    {626, "module-scan"},
    {642, "batch-protection"},
};

QUrl PageUrl(const QString& fileName, const QString& fragment = {}) {
    QUrl url = QUrl::fromLocalFile(HelpFolder() + u'/' + fileName);
    url.setFragment(fragment);
    return url;
}

void Show(const QUrl& page) {
    const QUrl contents = PageUrl(kContentsPage);
    if (!QFile::exists(contents.toLocalFile())) {
        platform::MessageBoxByKey(u"3962204"_qs, platform::MB_OK | platform::MB_ICONERROR,
                                  QDir::toNativeSeparators(contents.toLocalFile()));
        return;
    }
    CHelpViewer::ShowPage(page, contents);
}

// The page and the anchor name (as the page writes it) of a topic, matched without regard to case.
QUrl TopicPage(const QString& topic) {
    if (topic.trimmed().isEmpty())
        return {};
    const QRegularExpression anchor(
        u"<a\\s[^>]*\\b(?:name|id)\\s*=\\s*\"(%1)\""_qs.arg(QRegularExpression::escape(topic.trimmed())),
        QRegularExpression::CaseInsensitiveOption);
    const QDir folder(HelpFolder());
    for (const QString& name : folder.entryList({u"*.html"_qs}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QRegularExpressionMatch match = anchor.match(QString::fromUtf8(file.readAll()));
        if (match.hasMatch())
            return PageUrl(name, match.captured(1));
    }
    return {};
}

int HelpIdOf(const QWidget* widget) {
    const QVariant id = widget->property(kHelpIdProperty);
    if (id.isValid())
        return id.toInt();
    if (const auto* dialog = qobject_cast<const CScrollDialog*>(widget))
        return dialog->GetTemplateId();
    return 0;
}

// The help id nearest the focus within the window (a sheet's page before the sheet).
int WindowHelpId(const QWidget* window) {
    const QWidget* widget = window->focusWidget();
    if (!widget)
        widget = window;
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        if (const int id = HelpIdOf(widget))
            return id;
    }
    return 0;
}

class CF1Filter : public QObject {
public:
    using QObject::QObject;

protected:
    // Key events climb from the focus to the window while nobody takes them: F1 arriving at the window
    // itself is one that no control or view answered.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* window = qobject_cast<QWidget*>(watched);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !window || !window->isWindow())
            return false;
        if (qobject_cast<QDialog*>(window))
            ShowHelpId(WindowHelpId(window));
        else if (qobject_cast<QMainWindow*>(window))
            ShowHelpContents();
        else
            return false;
        return true;
    }
};

} // namespace

// In Config: the one data folder beside the programs that an installation carries whole and the tests'
// program folders are made from; the build writes its other generated data there too.
QString HelpFolder() {
    return g_fGetConfigPath() + u"/Help"_qs;
}

void ShowHelpContents() {
    Show(PageUrl(kContentsPage));
}

void ShowHelpIndex(const QString& keyword) {
    const QUrl page = TopicPage(keyword);
    Show(page.isEmpty() ? PageUrl(kContentsPage) : page);
}

void SetHelpId(QWidget* widget, int helpId) {
    if (widget)
        widget->setProperty(kHelpIdProperty, helpId);
}

QString HelpTopic(int helpId) {
    for (const HelpIdTopic& topic : kHelpTopics) {
        if (topic.helpId == helpId)
            return QString::fromLatin1(topic.topic);
    }
    return {};
}

QList<int> HelpIds() {
    QList<int> ids;
    for (const HelpIdTopic& topic : kHelpTopics)
        ids << topic.helpId;
    return ids;
}

void ShowHelpId(int helpId) {
    if (const QString topic = HelpTopic(helpId); !topic.isEmpty())
        ShowHelpIndex(topic);
    else
        ShowHelpContents();
}

void InstallF1Help() {
    static QPointer<CF1Filter> filter;
    if (!filter && qApp) {
        filter = new CF1Filter(qApp);
        qApp->installEventFilter(filter);
    }
}
