#include "ladrion/shell/toolbars.h"

#include "ladrion/shell/frameids.h"

#include "baslet/core/csvdatamanager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include <map>

namespace {

// A command's picture: a name of the desktop's icon theme, or a short glyph drawn in a small frame.
struct CommandPicture {
    const char* themeName;
    const char* glyph;
};

const std::map<int, CommandPicture>& CommandPictures() {
    static const std::map<int, CommandPicture> pictures = {
        {32858, {"document-new", "N"}},
        {32859, {"document-open", "O"}},
        {57603, {"document-save", "S"}},
        {32861, {"document-save-as", "S*"}},
        {57635, {"edit-cut", "\u2702"}},
        {57634, {"edit-copy", "\u2750"}},
        {57637, {"edit-paste", "P"}},
        {57643, {"edit-undo", "\u21B6"}},
        {57644, {"edit-redo", "\u21B7"}},
        {57632, {"edit-delete", "\u2715"}},
        {57636, {"edit-find", "F"}},
        {33097, {"edit-find-replace", "F*"}},
        {57609, {"document-print-preview", "PV"}},
        {57607, {"document-print", "PR"}},
        {33037, {nullptr, "\u2630"}},
        {32803, {nullptr, "\u2261"}},
        {32804, {nullptr, "\u25A4"}},
        {32918, {"bookmark-new", "B"}},
        {32919, {"go-down", "\u2193"}},
        {32916, {"go-up", "\u2191"}},
        {32990, {"edit-clear-all", "B\u2715"}},
        {32992, {nullptr, "C"}},
        {32993, {nullptr, "C*"}},
        {33166, {"preferences-system-network", "\u21C4"}},
        {32843, {"media-playback-start", "\u25B6"}},
        {32844, {"media-playback-stop", "\u25A0"}},
        {32882, {nullptr, "\u2193"}},
        {32881, {nullptr, "\u2191"}},
        {32893, {nullptr, "M"}},
        {32899, {"document-edit", "E"}},
        {33149, {nullptr, "S"}},
        {32895, {nullptr, "F"}},
        {32896, {nullptr, "U"}},
        {32897, {nullptr, "U*"}},
        {33223, {"computer", "SIM"}},
        {32931, {nullptr, "\u2524\u251C"}},
        {32932, {nullptr, "\u2524/\u251C"}},
        {32933, {nullptr, "\u2524\u2191\u251C"}},
        {32934, {nullptr, "\u2524\u2193\u251C"}},
        {32926, {nullptr, "STL"}},
        {32927, {nullptr, "\u2264"}},
        {32840, {nullptr, "( )"}},
        {32841, {nullptr, "[ ]"}},
        {33029, {nullptr, "CAL"}},
        {32937, {nullptr, "\u2500"}},
        {32935, {nullptr, "\u2502"}},
        {32929, {nullptr, "INV"}},
        {32930, {nullptr, "\u2502\u00D7"}},
        {33167, {nullptr, "EU"}},
        {33168, {nullptr, "ED"}},
        {32853, {nullptr, "LAD"}},
        {32845, {nullptr, "\u25A3"}},
        {32846, {nullptr, "\u25A1"}},
        {32847, {nullptr, "\u253C"}},
        {32848, {nullptr, "\u21B7"}},
        {32947, {nullptr, "R"}},
        {32849, {nullptr, "\u252C"}},
        {32850, {nullptr, "\u2534"}},
        {32851, {nullptr, "\u2550"}},
        {32852, {nullptr, "\u2567"}},
        {32948, {nullptr, "\u2500"}},
        {32949, {nullptr, "\u2502"}},
        {32951, {nullptr, "\u2510"}},
        {32950, {nullptr, "\u2518"}},
        {33244, {"media-record", "\u25CF"}},
        {33245, {"media-playback-stop", "\u25A0"}},
        {33247, {nullptr, "T"}},
        {33248, {"document-import", "IM"}},
        {33249, {"document-export", "EX"}},
        {33250, {"edit-clear", "\u2715"}},
        {33251, {"zoom-fit-best", "\u2922"}},
        {33252, {nullptr, "\u2506"}},
        {33253, {nullptr, "A"}},
        {33254, {nullptr, "\u2022"}},
        {33255, {nullptr, "\u2261"}},
        {33256, {nullptr, "\u21C9"}},
        {33257, {nullptr, "\u25A6"}},
        {33052, {"help-contents", "?"}},
        {57664, {"help-about", "i"}},
        {57665, {"application-exit", "X"}},
    };
    return pictures;
}

QIcon ThemeIcon(const char* name) {
    // Without a desktop session no theme is chosen; the theme the program depends on stands in.
    static const bool themed = [] {
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor"_qs)
            QIcon::setThemeName(u"Adwaita"_qs);
        return true;
    }();
    Q_UNUSED(themed);
    const QString plain = QString::fromLatin1(name);
    QIcon icon = QIcon::fromTheme(plain);
    if (icon.isNull())
        icon = QIcon::fromTheme(plain + u"-symbolic"_qs);
    return icon;
}

QIcon GlyphIcon(const QString& glyph) {
    constexpr int kSide = 16;
    QPixmap pixmap(kSide * 2, kSide * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(70, 90, 120));
    painter.setBrush(QColor(235, 241, 250));
    painter.drawRoundedRect(QRectF(0.5, 0.5, kSide - 1, kSide - 1), 2, 2);
    QFont font = painter.font();
    font.setPixelSize(glyph.size() > 2 ? 6 : glyph.size() > 1 ? 8 : 11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(20, 40, 90));
    painter.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

} // namespace

const std::array<ToolBarSpec, 7>& MainToolBars() {
    static const std::array<ToolBarSpec, 7> bars = {{
        {128,
         frameid::kStandardToolBar,
         "200203",
         {32858, 32859, 57603, 32861, 0, 57635, 57634, 57637, 0,     57643, 57644,
          57632, 0,     57636, 33097, 0, 57609, 57607, 0,     33037, 32803, 32804},
         true},
        {252, 32959, "200204", {32918, 32919, 32916, 32990}, false},
        {254, 32854, "200205", {32992, 32993}, true},
        {250,
         32972,
         "200206",
         {33166, 0, 32843, 32844, 0, 32882, 32881, 0, 32893, 32899, 0, 33149, 32895, 32896, 32897, 0, 33223},
         true},
        {130,
         32917,
         "200207",
         {32931, 32932, 32933, 32934, 32926, 32927, 32840, 32841, 33029, 0, 32937, 32935, 32929, 32930, 33167,
          33168},
         true},
        {181,
         33011,
         "200208",
         {32853, 32845, 32846, 32847, 32848, 32947, 0, 32849, 32850, 32851, 32852, 0, 32948, 32949, 32951,
          32950},
         true},
        {248, 33016, "200209", {frameid::kZoomBox}, false},
    }};
    return bars;
}

QIcon CommandIcon(int command) {
    const auto found = CommandPictures().find(command);
    if (found == CommandPictures().end())
        return {};
    if (found->second.themeName) {
        const QIcon icon = ThemeIcon(found->second.themeName);
        if (!icon.isNull())
            return icon;
    }
    return GlyphIcon(QString::fromUtf8(found->second.glyph));
}

CMyToolBar::CMyToolBar(int barId, const QString& title, QWidget* parent) : QToolBar(title, parent) {
    setObjectName(QString::number(barId));
    setIconSize(QSize(16, 16));
}

QString CMyToolBar::ToolTipText(int command) {
    if (command == 0 || command == -1)
        return {};
    return g_language.LoadToolTip(unsigned(command), 0).remove(u'&');
}

QString CMyToolBar::DescriptionText(int command) {
    if (command == 0)
        return {};
    return g_language.LoadToolTip(unsigned(command), 1);
}

void CMyToolBar::AddCommand(QAction* action) {
    const int command = action->objectName().toInt();
    QString tip = ToolTipText(command);
    if (!tip.isEmpty() && !action->shortcut().isEmpty())
        tip += u" ("_qs + action->shortcut().toString(QKeySequence::NativeText) + u')';
    action->setToolTip(tip);
    action->setStatusTip(DescriptionText(command));
    addAction(action);
}

void CMyToolBar::mousePressEvent(QMouseEvent* event) {
    for (auto* edit : findChildren<CMyToolBarEditCtrl*>()) {
        if (edit->hasFocus())
            emit edit->committed(edit->text());
    }
    QToolBar::mousePressEvent(event);
}

CZoomComboButton::CZoomComboButton(QWidget* parent) : QComboBox(parent) {
    setObjectName(QString::number(frameid::kZoomBox));
    setEditable(false);
    FillZoomList();
    connect(this, &QComboBox::activated, this, [this](int index) { emit zoomChosen(ZoomForIndex(index)); });
}

int CZoomComboButton::ZoomForIndex(int index) {
    return index >= 0 && index < int(kZoomLevels.size()) ? kZoomLevels[size_t(index)] : 100;
}

void CZoomComboButton::FillZoomList() {
    clear();
    for (const int level : kZoomLevels)
        addItem(QStringLiteral("%1%").arg(level), 0);
    setCurrentIndex(2);
}

bool CZoomComboButton::SelectZoom(int percent) {
    for (size_t i = 0; i < kZoomLevels.size(); ++i) {
        if (kZoomLevels[i] == percent) {
            setCurrentIndex(int(i));
            return true;
        }
    }
    return false;
}

void CZoomComboButton::focusInEvent(QFocusEvent* event) {
    s_bFocused = true;
    QComboBox::focusInEvent(event);
}

void CZoomComboButton::focusOutEvent(QFocusEvent* event) {
    s_bFocused = false;
    QComboBox::focusOutEvent(event);
}

bool CZoomComboButton::IsClipboardKey(const QKeyEvent* event) {
    return event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
           event->matches(QKeySequence::Paste);
}

bool CZoomComboButton::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && IsClipboardKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QComboBox::event(event);
}

void CZoomComboButton::keyPressEvent(QKeyEvent* event) {
    if (!IsClipboardKey(event)) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // A drop-down list copies its text and takes no cut or paste.
    if (!event->matches(QKeySequence::Paste))
        QApplication::clipboard()->setText(currentText());
    event->accept();
}

CMyToolBarEditCtrl::CMyToolBarEditCtrl(QWidget* parent) : QLineEdit(parent) {}

void CMyToolBarEditCtrl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Tab:
        focusNextChild();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        emit committed(text());
        return;
    case Qt::Key_Delete:
        if (event->modifiers() & Qt::ControlModifier) {
            del();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

CMyToolBarEditBoxButton::CMyToolBarEditBoxButton(int command, int width, QObject* parent)
    : QWidgetAction(parent), m_nCommand(command), m_nWidth(width) {
    setObjectName(QString::number(command));
}

QString CMyToolBarEditBoxButton::GetText() const {
    const auto widgets = createdWidgets();
    return widgets.isEmpty() ? QString() : static_cast<CMyToolBarEditCtrl*>(widgets.first())->text();
}

void CMyToolBarEditBoxButton::SetText(const QString& text) {
    m_text = text;
    m_bSetting = true;
    for (QWidget* widget : createdWidgets()) {
        auto* edit = static_cast<CMyToolBarEditCtrl*>(widget);
        edit->setText(text);
        edit->end(false);
    }
    m_bSetting = false;
}

QWidget* CMyToolBarEditBoxButton::createWidget(QWidget* parent) {
    auto* edit = new CMyToolBarEditCtrl(parent);
    edit->setObjectName(QString::number(m_nCommand));
    edit->setFixedWidth(m_nWidth);
    edit->setText(m_text);
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_text = text;
        if (!m_bSetting)
            emit textUpdated(text);
    });
    connect(edit, &CMyToolBarEditCtrl::committed, this, &CMyToolBarEditBoxButton::committed);
    return edit;
}
