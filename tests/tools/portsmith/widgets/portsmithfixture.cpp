/*
 * Sets up the English texts and a table view, and turns row and column numbers into Qt mouse and
 * key events on that view. SetUp loads the string table first, because the view and its drop-down
 * choices take their texts from it. The input helpers all act on m_pView, which OpenView sets and
 * a derived fixture may point at another view. Cells are found by their place on screen, so the
 * view must be shown and laid out before any of them is used.
 */
#include "portsmithfixture.h"

#include "modaldriver.h"

#include "baslet/core/csvdatamanager.h"
#include "tools/portsmith/core/comtablecells.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

void PortsmithFixture::SetUp() {
    ToolsFixture::SetUp();
    ASSERT_TRUE(g_language.LoadStringData(LanguageFolder() + QStringLiteral("/1033.lang")));
    platform::SetTextLookup([](const QString& key) { return g_language.GetString(key); });
    m_module.m_nSlot = 2;
}

void PortsmithFixture::TearDown() {
    // The view was given a pointer to m_module and may still need texts, so it goes before the
    // lookup and the base harness.
    m_view.reset();
    platform::SetTextLookup({});
    ToolsFixture::TearDown();
}

portsmith::CViewNormal* PortsmithFixture::OpenView() {
    m_view = std::make_unique<portsmith::CViewNormal>(&m_module, 1033);
    // Counts the view's change reports, so that a test can tell how often an edit was announced.
    m_view->m_onModified = [this] { ++m_modified; };
    m_view->resize(900, 500);
    m_view->show();
    // Handles the pending show and layout events, so the cell rectangles are valid for the first
    // click.
    QApplication::processEvents();
    m_pView = m_view.get();
    return m_pView;
}

namespace {
// The point is in viewport coordinates, which is why the clicks go to the viewport and not to the
// table itself.
QPoint CellCentre(QTableWidget* list, int row, int column) {
    return list->visualItemRect(list->item(row, column)).center();
}
} // namespace

void PortsmithFixture::ClickCell(int row, int column, Qt::KeyboardModifiers modifiers) {
    QTableWidget* list = m_pView->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, CellCentre(list, row, column));
}

void PortsmithFixture::TypeCell(int row, int column, const QString& text) {
    QTableWidget* list = m_pView->List();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellCentre(list, row, column));
    auto* edit = qobject_cast<QLineEdit*>(m_pView->CellEditor());
    ASSERT_NE(edit, nullptr) << row << " " << column;
    // The object name tells the cell's edit box from any other line edit.
    ASSERT_EQ(edit->objectName(), QString::number(portsmith::CViewNormal::IDC_CELL_EDIT));
    // Selecting everything makes the typed text replace the old one: 11 typed over 4 gives 11, not
    // 411 or 114.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
}

void PortsmithFixture::ChooseCell(int row, int column, const QString& choice) {
    QTableWidget* list = m_pView->List();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellCentre(list, row, column));
    auto* combo = qobject_cast<QComboBox*>(m_pView->CellEditor());
    ASSERT_NE(combo, nullptr) << row << " " << column;
    const int index = combo->findText(choice);
    ASSERT_GE(index, 0) << choice.toStdString();
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit combo->activated(index);
    QApplication::processEvents();
}

void PortsmithFixture::PressKey(Qt::Key key) {
    QTest::keyClick(m_pView->List(), key);
    QApplication::processEvents();
}

void PortsmithFixture::RunMenuCommand(int id) {
    // The menu opens at a right click and runs modally: pick the item once it shows.
    QTimer::singleShot(0, [id] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        auto* action = menu->findChild<QAction*>(QString::number(id));
        ASSERT_NE(action, nullptr) << id;
        // The menu closes before the command runs, so a box opened by the command does not meet an
        // active popup.
        menu->close();
        action->trigger();
    });
    QTableWidget* list = m_pView->List();
    // An empty table has no cell to aim at, so the click goes to a point near the viewport's
    // corner.
    const QPoint at = list->rowCount() ? CellCentre(list, 0, 0) : QPoint(5, 5);
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, at);
    QApplication::processEvents();
}

QString FunctionName(int code) {
    for (const portsmith::tagFunctionName& function :
         portsmith::ParseFunctionList(g_language.GetString(QStringLiteral("211421"))))
        if (function.byCode == code)
            return function.strName;
    // A code that is not in the list gives an empty string.
    return {};
}
