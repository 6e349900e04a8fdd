/*
 * Shows one start-up picture and takes it down at a key press or mouse button. ShowSplashScreen
 * loads a picture and builds the window, whose constructor registers it in g_pCurrent and installs
 * an event filter on the application. The filter passes events to PreTranslateAppMessage, which
 * calls HideSplashScreen on a dismissing press. g_pCurrent is the shared state: while it is null,
 * events pass untouched and a new splash may be shown.
 */
#include "ladrion/shell/splashwnd.h"

#include "ladrion/shell/languagemanager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace {

bool g_bEnabled = false;
CSplashWnd* g_pCurrent = nullptr;

CSplashWnd::PictureLoader& Loader() {
    static CSplashWnd::PictureLoader loader;
    return loader;
}

QPixmap LoadPicture(int id) {
    const CSplashWnd::PictureLoader& loader = Loader();
    if (loader)
        return loader(id);
    // The pictures carry text: each language's own, from the bundle of the language the IDE runs in.
    const CLanguageManager* languages = GetLanguageManager();
    return languages ? QPixmap(languages->ResourcePath(QStringLiteral("%1.png").arg(id))) : QPixmap();
}

bool IsDismissingButton(const QEvent* event) {
    // Client and non-client button presses both arrive as QMouseEvent, so the cast holds for the
    // two event types that lead here.
    const auto button = static_cast<const QMouseEvent*>(event)->button();
    return button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton;
}

// Sees every event of the program before its receiver does, while a splash exists.
class SplashInputFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return CSplashWnd::PreTranslateAppMessage(event); }
};

// The filter is a child of qApp and is also deleted through deleteLater, so this guarded pointer
// turns null when it goes.
QPointer<SplashInputFilter> g_pFilter;

} // namespace

void CSplashWnd::EnableSplashScreen(bool enable) {
    g_bEnabled = enable;
}

CSplashWnd* CSplashWnd::Current() {
    return g_pCurrent;
}

CSplashWnd::PictureLoader CSplashWnd::SetPictureLoader(PictureLoader loader) {
    // After the swap the parameter holds the former loader, which the caller gets back and can set
    // again later.
    std::swap(Loader(), loader);
    return loader;
}

void CSplashWnd::ShowSplashScreen(QWidget* parentFrame) {
    if (!g_bEnabled || g_pCurrent)
        return;
    QPixmap picture = LoadPicture(kPictureId);
    if (picture.isNull())
        picture = LoadPicture(kFallbackPictureId);
    if (picture.isNull())
        return;
    auto* splash = new CSplashWnd(picture, parentFrame != nullptr ? parentFrame->window() : nullptr);
    splash->show();
    splash->repaint();
}

void CSplashWnd::HideSplashScreen() {
    if (!g_pCurrent)
        return;
    CSplashWnd* splash = g_pCurrent;
    // Cleared first, so that events arriving while the window hides pass through
    // PreTranslateAppMessage, and the destructor, finding another value here, does not repeat the
    // clean-up.
    g_pCurrent = nullptr;
    // Called from inside event delivery too: the window goes at once, the object once that delivery ends.
    if (g_pFilter)
        g_pFilter->deleteLater();
    splash->hide();
    splash->deleteLater();
}

bool CSplashWnd::PreTranslateAppMessage(QEvent* event) {
    if (!g_pCurrent)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Claimed, so that no shortcut takes the key press that is to hide the splash.
        event->accept();
        return true;
    case QEvent::KeyPress:
        HideSplashScreen();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        if (!IsDismissingButton(event))
            return false;
        HideSplashScreen();
        return true;
    default:
        return false;
    }
}

CSplashWnd::CSplashWnd(const QPixmap& picture, QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), m_picture(picture) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::ArrowCursor);
    // A picture of 800 by 600 pixels with a device pixel ratio of 2 gives a window of 400 by 300.
    setFixedSize(m_picture.deviceIndependentSize().toSize());
    const QRect area = owner != nullptr                   ? owner->frameGeometry()
                       : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect();
    if (area.isValid())
        move(area.center() - rect().center());
    g_pCurrent = this;
    g_pFilter = new SplashInputFilter(qApp);
    qApp->installEventFilter(g_pFilter);
}

CSplashWnd::~CSplashWnd() {
    // Covers a splash destroyed without HideSplashScreen, for instance together with its owner
    // window.
    if (g_pCurrent == this) {
        g_pCurrent = nullptr;
        if (g_pFilter)
            g_pFilter->deleteLater();
    }
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}
