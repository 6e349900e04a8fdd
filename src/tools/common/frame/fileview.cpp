/*
 * Wraps a given tree in a dock pane with its own caption bar and window menu. The constructor
 * builds everything and connects the menu items to floating, docking and hiding. The ticks are not
 * tracked as the pane moves; UpdateWindowMenu works them out from isFloating just before the menu
 * appears. Keyboard focus given to the pane is handed to the tree.
 */
#include "tools/common/frame/fileview.h"

#include "tools/common/frame/viewtree.h"

#include "baslet/core/csvdatamanager.h"

#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QAction* AddItem(QMenu* menu, int key) {
    QAction* action = menu->addAction(g_language.GetString(QString::number(key), 1));
    // The visible text depends on the language, so the key is kept as the object name, where
    // UpdateWindowMenu reads it back.
    action->setObjectName(QString::number(key));
    return action;
}

QToolButton* CaptionButton(QWidget* parent, QStyle::StandardPixmap picture, const QString& tip) {
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(picture));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setIconSize(QSize(12, 12));
    return button;
}

} // namespace

CFileView::CFileView(CViewTree* tree, QWidget* parent)
    : QDockWidget(g_language.GetString(u"210518"_qs), parent), m_pTree(tree), m_pMenu(new QMenu(this)) {
    setObjectName(u"FileView"_qs);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                QDockWidget::DockWidgetFloatable);
    // The tree inset by one pixel on a frame of the button-shadow colour.
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    frame->setForegroundRole(QPalette::Dark);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    // From here the frame owns the tree and deletes it with the pane, so the caller must not
    // delete it separately.
    tree->setParent(frame);
    tree->setFrameShape(QFrame::NoFrame);
    layout->addWidget(tree);
    setWidget(frame);
    setFocusProxy(tree);

    auto* title = new QWidget(this);
    auto* row = new QHBoxLayout(title);
    row->setContentsMargins(4, 1, 1, 1);
    row->addWidget(new QLabel(windowTitle(), title), 1);
    QToolButton* menuButton = CaptionButton(title, QStyle::SP_ArrowDown, g_language.GetString(u"200258"_qs));
    menuButton->setObjectName(u"200258"_qs);
    QToolButton* closeButton =
        CaptionButton(title, QStyle::SP_TitleBarCloseButton, g_language.GetString(u"174"_qs));
    closeButton->setObjectName(u"174"_qs);
    row->addWidget(menuButton);
    row->addWidget(closeButton);
    // A custom title bar replaces Qt's own together with its float and close buttons, hence the
    // close button and the Float item made here.
    setTitleBarWidget(title);

    connect(AddItem(m_pMenu, kFloat), &QAction::triggered, this, [this] { setFloating(true); });
    connect(AddItem(m_pMenu, kDock), &QAction::triggered, this, [this] { setFloating(false); });
    connect(AddItem(m_pMenu, kHide), &QAction::triggered, this, &QWidget::hide);
    connect(m_pMenu, &QMenu::aboutToShow, this, &CFileView::UpdateWindowMenu);
    connect(menuButton, &QToolButton::clicked, this,
            [this, menuButton] { m_pMenu->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height()))); });
    connect(closeButton, &QToolButton::clicked, this, &QWidget::hide);
    // Sets the ticks once now, so that GetWindowMenu gives correct states even before the menu is
    // first shown.
    UpdateWindowMenu();
}

void CFileView::UpdateWindowMenu() {
    for (QAction* action : m_pMenu->actions()) {
        const int key = action->objectName().toInt();
        action->setCheckable(key != kHide);
        // Choosing a checkable item flips its tick, even Dock on a docked pane, so the ticks are
        // set afresh from the real state. setChecked does not emit triggered, so this cannot move
        // the pane.
        action->setChecked(key == kFloat ? isFloating() : key == kDock && !isFloating());
    }
}

void CFileView::contextMenuEvent(QContextMenuEvent* event) {
    m_pMenu->exec(event->globalPos());
}

void CFileView::focusInEvent(QFocusEvent* event) {
    m_pTree->setFocus();
    QDockWidget::focusInEvent(event);
}
