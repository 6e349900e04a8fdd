/*
 * Shows manual pages in a single window that is created on demand and reused while it stays open.
 * ShowPage picks the owner, creates the viewer or moves it under that owner, then loads the page
 * and brings the window forward. A guarded pointer shared by ShowPage and Current remembers the
 * viewer and turns null when it is destroyed, so the next request makes a new one.
 */
#include "ladrion/shell/helpviewer.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The viewer is deleted when it is closed or when its owner is destroyed. QPointer notices both,
// where a plain pointer would be left dangling.
QPointer<CHelpViewer>& Viewer() {
    static QPointer<CHelpViewer> viewer;
    return viewer;
}

// A modal dialog blocks every window that is not its own, so its help opens as one of its windows.
QWidget* Owner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return theApp.GetMainFrame();
}

} // namespace

CHelpViewer* CHelpViewer::Current() {
    return Viewer();
}

CHelpViewer* CHelpViewer::ShowPage(const QUrl& page, const QUrl& contents) {
    QWidget* owner = Owner();
    CHelpViewer* viewer = Viewer();
    if (!viewer) {
        viewer = new CHelpViewer(owner);
        Viewer() = viewer;
    } else if (viewer->parentWidget() != owner) {
        // Changing the parent hides the window and can move it, so its place is saved and
        // restored, and show() below is needed again. Qt::Window keeps it a separate window
        // instead of a child drawn inside the owner.
        const QRect place = viewer->geometry();
        viewer->setParent(owner, Qt::Window);
        viewer->setGeometry(place);
    }
    viewer->m_contents = contents;
    viewer->m_pBrowser->setSource(page);
    viewer->show();
    // For a viewer that is already visible show() changes nothing, so it has to be raised and
    // activated to come out from behind other windows.
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

CHelpViewer::CHelpViewer(QWidget* parent) : QWidget(parent, Qt::Window), m_pBrowser(new QTextBrowser(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("helpViewer"));
    m_pBrowser->setObjectName(QStringLiteral("helpBrowser"));
    m_pBrowser->setOpenExternalLinks(true);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* contents = bar->addAction(QIcon::fromTheme(QStringLiteral("go-home")), Text("3962201"));
    QAction* back = bar->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), Text("3962202"));
    QAction* forward = bar->addAction(QIcon::fromTheme(QStringLiteral("go-next")), Text("3962203"));
    // Both start disabled because there is no history yet; from then on the browser's signals
    // alone switch them.
    back->setEnabled(false);
    forward->setEnabled(false);
    // Reads m_contents at the click, so the button follows the contents page of the latest
    // ShowPage call.
    connect(contents, &QAction::triggered, this, [this] { m_pBrowser->setSource(m_contents); });
    connect(back, &QAction::triggered, m_pBrowser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, m_pBrowser, &QTextBrowser::forward);
    connect(m_pBrowser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(m_pBrowser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    // Following a link changes the source as well, so the title stays right without ShowPage being
    // involved.
    connect(m_pBrowser, &QTextBrowser::sourceChanged, this, &CHelpViewer::UpdateTitle);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_pBrowser);

    // Room for the guide's lines and pictures, within the screen.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize wanted(fontMetrics().averageCharWidth() * 110, fontMetrics().height() * 45);
    resize(screen ? wanted.boundedTo(screen->availableSize() * 9 / 10) : wanted);
}

void CHelpViewer::UpdateTitle() {
    const QString title = m_pBrowser->documentTitle();
    setWindowTitle(title.isEmpty() ? Text("3962200") : title + u" - "_qs + Text("3962200"));
}
