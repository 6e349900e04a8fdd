/*
 * Describes the main tool bars, finds a picture for each command and implements the zoom box.
 * MainToolBars lists the command numbers of each bar, and CommandIcon turns such a number into an
 * icon through the CommandPictures table. The zoom box offers kZoomLevels by position and reports
 * the user's choice through zoomChosen. While it has the focus it keeps the clipboard keys to
 * itself.
 */
#include "ladrion/shell/toolbars.h"

#include "ladrion/shell/frameids.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

#include <map>

namespace {

// A command's picture: a name of the desktop's icon theme, and a picture of our own (a drawing in the
// resources, else a short glyph drawn in a small frame) where the theme has none.
struct CommandPicture {
    // Tried first; null for a command that goes straight to its own picture.
    const char* themeName;
    // The base name of an SVG file in the resources, used when the theme gives no icon.
    const char* drawing;
    // UTF-8 text, the last resort, used when there is no drawing.
    const char* glyph;
};

// Each entry has a drawing or a glyph, and a new one needs this too: CommandIcon does not check
// the glyph for null, so an entry without either would show an empty frame on a desktop whose
// theme lacks the icon.
const std::map<int, CommandPicture>& CommandPictures() {
    static const std::map<int, CommandPicture> pictures = {
        {32858, {"document-new", "new", nullptr}},
        {32859, {"document-open", "open", nullptr}},
        {57603, {"document-save", "save", nullptr}},
        {32861, {"document-save-as", "save", nullptr}},
        {57635, {"edit-cut", "cut", nullptr}},
        {57634, {"edit-copy", "copy", nullptr}},
        {57637, {"edit-paste", "paste", nullptr}},
        {57643, {"edit-undo", "undo", nullptr}},
        {57644, {"edit-redo", "redo", nullptr}},
        {57632, {"edit-delete", "delete", nullptr}},
        {57636, {"edit-find", "find", nullptr}},
        {33097, {"edit-find-replace", "find-replace", nullptr}},
        {57609, {"document-print-preview", "print-preview", nullptr}},
        {57607, {"document-print", "print", nullptr}},
        {33037, {nullptr, nullptr, "\u2630"}},
        {32803, {nullptr, nullptr, "\u2261"}},
        {32804, {nullptr, nullptr, "\u25A4"}},
        {32918, {"bookmark-new", nullptr, "B"}},
        {32919, {"go-down", nullptr, "\u2193"}},
        {32916, {"go-up", nullptr, "\u2191"}},
        {32990, {"edit-clear-all", nullptr, "B\u2715"}},
        {32992, {nullptr, "compile", nullptr}},
        {32993, {nullptr, "compile-project", nullptr}},
        {33166, {nullptr, "link", nullptr}},
        {32843, {nullptr, "run", nullptr}},
        {32844, {nullptr, "stop", nullptr}},
        {32882, {nullptr, "download", nullptr}},
        {32881, {nullptr, "upload", nullptr}},
        {32893, {nullptr, "monitor", nullptr}},
        {32899, {nullptr, "online-edit", nullptr}},
        {33149, {nullptr, "set-element", nullptr}},
        {32895, {nullptr, "force", nullptr}},
        {32896, {nullptr, "unforce", nullptr}},
        {32897, {nullptr, "unforce-all", nullptr}},
        {33223, {nullptr, "simulator", nullptr}},
        {32931, {nullptr, nullptr, "\u2524\u251C"}},
        {32932, {nullptr, nullptr, "\u2524/\u251C"}},
        {32933, {nullptr, nullptr, "\u2524\u2191\u251C"}},
        {32934, {nullptr, nullptr, "\u2524\u2193\u251C"}},
        {32926, {nullptr, nullptr, "STL"}},
        {32927, {nullptr, nullptr, "\u2264"}},
        {32840, {nullptr, nullptr, "( )"}},
        {32841, {nullptr, nullptr, "[ ]"}},
        {33029, {nullptr, nullptr, "CAL"}},
        {32937, {nullptr, nullptr, "\u2500"}},
        {32935, {nullptr, nullptr, "\u2502"}},
        {32929, {nullptr, nullptr, "INV"}},
        {32930, {nullptr, nullptr, "\u2502\u00D7"}},
        {33167, {nullptr, nullptr, "EU"}},
        {33168, {nullptr, nullptr, "ED"}},
        {32853, {nullptr, nullptr, "LAD"}},
        {32845, {nullptr, nullptr, "\u25A3"}},
        {32846, {nullptr, nullptr, "\u25A1"}},
        {32847, {nullptr, nullptr, "\u253C"}},
        {32848, {nullptr, nullptr, "\u21B7"}},
        {32947, {nullptr, nullptr, "R"}},
        {32849, {nullptr, nullptr, "\u252C"}},
        {32850, {nullptr, nullptr, "\u2534"}},
        {32851, {nullptr, nullptr, "\u2550"}},
        {32852, {nullptr, nullptr, "\u2567"}},
        {32948, {nullptr, nullptr, "\u2500"}},
        {32949, {nullptr, nullptr, "\u2502"}},
        {32951, {nullptr, nullptr, "\u2510"}},
        {32950, {nullptr, nullptr, "\u2518"}},
        {33244, {"media-record", nullptr, "\u25CF"}},
        {33245, {"media-playback-stop", nullptr, "\u25A0"}},
        {33247, {nullptr, nullptr, "T"}},
        {33248, {"document-import", nullptr, "IM"}},
        {33249, {"document-export", nullptr, "EX"}},
        {33250, {"edit-clear", nullptr, "\u2715"}},
        {33251, {"zoom-fit-best", nullptr, "\u2922"}},
        {33252, {nullptr, nullptr, "\u2506"}},
        {33253, {nullptr, nullptr, "A"}},
        {33254, {nullptr, nullptr, "\u2022"}},
        {33255, {nullptr, nullptr, "\u2261"}},
        {33256, {nullptr, nullptr, "\u21C9"}},
        {33257, {nullptr, nullptr, "\u25A6"}},
        {33052, {"help-contents", nullptr, "?"}},
        {57664, {"help-about", nullptr, "i"}},
        {57665, {"application-exit", nullptr, "X"}},
    };
    return pictures;
}

// Gives a null icon when the theme has neither the name nor its symbolic form, which tells
// CommandIcon to go on to the command's own picture.
QIcon ThemeIcon(const char* name) {
    // Without a desktop session no theme is chosen, and some platforms (offscreen, minimal) search no icon
    // folders at all: the data folders' icons and the theme the program depends on stand in.
    static const bool themed = [] {
        // Runs once, at the first icon asked for, and changes the icon settings of the whole
        // process. The folders Qt already knows stay in front, so they keep their precedence, and
        // one that is already listed is not added twice.
        QStringList folders = QIcon::themeSearchPaths();
        for (const QString& folder : QStandardPaths::locateAll(
                 QStandardPaths::GenericDataLocation, u"icons"_qs, QStandardPaths::LocateDirectory)) {
            if (!folders.contains(folder))
                folders.append(folder);
        }
        QIcon::setThemeSearchPaths(folders);
        // The hicolor theme is the common fallback and usually lacks the standard action icons, so
        // it is treated like no theme at all. A theme chosen by the desktop is left alone.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor"_qs)
            QIcon::setThemeName(u"Adwaita"_qs);
        return true;
    }();
    Q_UNUSED(themed);
    const QString plain = QString::fromLatin1(name);
    QIcon icon = QIcon::fromTheme(plain);
    // Some themes carry an action only in its symbolic form: edit-cut is then found as
    // edit-cut-symbolic.
    if (icon.isNull())
        icon = QIcon::fromTheme(plain + u"-symbolic"_qs);
    return icon;
}

QIcon GlyphIcon(const QString& glyph) {
    constexpr int kSide = 16;
    // The pixmap has 32 by 32 real pixels, but with a ratio of 2 the painter works in 16 by 16
    // units. The glyph so stays sharp on dense screens, and the coordinates below are in units.
    QPixmap pixmap(kSide * 2, kSide * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(70, 90, 120));
    painter.setBrush(QColor(235, 241, 250));
    // The half-unit inset keeps the one-unit outline wholly inside the picture: it runs from 0.5
    // to 15.5 and so covers 0 to 16.
    painter.drawRoundedRect(QRectF(0.5, 0.5, kSide - 1, kSide - 1), 2, 2);
    QFont font = painter.font();
    // Longer glyphs get a smaller font to fit the 16 units: T is drawn at 11, IM at 8 and STL at
    // 6. The length counts UTF-16 units, which equals the characters for the glyphs in the table.
    font.setPixelSize(glyph.size() > 2 ? 6 : glyph.size() > 1 ? 8 : 11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(20, 40, 90));
    painter.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

} // namespace

const std::array<ToolBarSpec, 7>& MainToolBars() {
    // The 7 in the type has to follow the list: a bar too many does not compile, but a bar too few
    // leaves an empty one at the end. The zeros between groups of commands are no commands and
    // have no entry in CommandPictures.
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

// Tries the theme, then the drawing, then the glyph. Command 57603 takes document-save from the
// theme, or else save.svg; 32992 names no theme icon and uses compile.svg at once; 32926 has only
// its glyph STL. A number that is not in the table gives a null icon.
QIcon CommandIcon(int command) {
    const auto found = CommandPictures().find(command);
    if (found == CommandPictures().end())
        return {};
    const CommandPicture& picture = found->second;
    if (picture.themeName) {
        const QIcon icon = ThemeIcon(picture.themeName);
        if (!icon.isNull())
            return icon;
    }
    // Drawings scale, so they stay sharp at every pixel density.
    if (picture.drawing)
        return QIcon(u":/shell/icons/"_qs + QString::fromLatin1(picture.drawing) + u".svg"_qs);
    return GlyphIcon(QString::fromUtf8(picture.glyph));
}

CZoomComboButton::CZoomComboButton(QWidget* parent) : QComboBox(parent) {
    setObjectName(QString::number(frameid::kZoomBox));
    setEditable(false);
    FillZoomList();
    // The activated signal comes only from a choice by the user, not from setCurrentIndex.
    // SelectZoom can therefore show a zoom set elsewhere without zoomChosen being sent back. It
    // also comes when the current entry is picked again.
    connect(this, &QComboBox::activated, this, [this](int index) { emit zoomChosen(ZoomForIndex(index)); });
}

int CZoomComboButton::ZoomForIndex(int index) {
    // An index outside the list, such as the -1 of an empty selection, counts as 100 percent.
    return index >= 0 && index < int(kZoomLevels.size()) ? kZoomLevels[size_t(index)] : 100;
}

void CZoomComboButton::FillZoomList() {
    clear();
    // The items have to stand in the order of kZoomLevels, because ZoomForIndex goes by position;
    // the 0 stored with each item is not used for that. Only %1 is replaced, so a level of 100
    // reads 100%.
    for (const int level : kZoomLevels)
        addItem(QStringLiteral("%1%").arg(level), 0);
    // Starts on the third level, so a change to the start of kZoomLevels also changes what is
    // shown first.
    setCurrentIndex(2);
}

// Only an exact level is selected. For any other percentage the result is false and the box keeps
// showing its previous entry.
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
    // Set before the base class runs, so code triggered by its handling already sees the new
    // state.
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
    // Qt sends this event before it looks for a matching shortcut. Accepting it makes the key
    // arrive in keyPressEvent as an ordinary key press; otherwise a Copy, Cut or Paste shortcut of
    // the window would take it. The type is tested first because the cast is valid only for key
    // events.
    if (event->type() == QEvent::ShortcutOverride && IsClipboardKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QComboBox::event(event);
}

void CZoomComboButton::keyPressEvent(QKeyEvent* event) {
    // Other keys keep their usual effect in a drop-down list, such as moving through the entries.
    if (!IsClipboardKey(event)) {
        QComboBox::keyPressEvent(event);
        return;
    }
    // A drop-down list copies its text and takes no cut or paste.
    if (!event->matches(QKeySequence::Paste))
        QApplication::clipboard()->setText(currentText());
    // A paste is accepted too, although it does nothing, so that the key does not travel on to the
    // parent widget.
    event->accept();
}
