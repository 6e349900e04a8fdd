#pragma once
// Portsmith's windows under the tools harness: the English language table loaded, a module whose table view
// is shown offscreen, and the hands of a person on its cells.

#include "toolsfixture.h"

#include "tools/portsmith/core/portsmithdata.h"
#include "tools/portsmith/viewnormal.h"

#include <QTableWidget>

#include <memory>

class PortsmithFixture : public ToolsFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A table view of m_module of the test's own, shown; the hands below act on m_pView.
    portsmith::CViewNormal* OpenView();
    // Clicks the cell (with the modifiers), as a person does.
    void ClickCell(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Double-clicks the cell, types the text into its edit box and presses Enter.
    void TypeCell(int row, int column, const QString& text);
    // Double-clicks a drop-down cell and picks the choice.
    void ChooseCell(int row, int column, const QString& choice);
    void PressKey(Qt::Key key);
    // Runs a context menu command of the view through its menu.
    void RunMenuCommand(int id);
    QString Cell(int row, int column) const { return m_pView->List()->item(row, column)->text(); }

    portsmith::CPortsmithModuleData m_module;
    std::unique_ptr<portsmith::CViewNormal> m_view;
    portsmith::CViewNormal* m_pView = nullptr;
    int m_modified = 0;
};

// The function name of the English list for a code.
QString FunctionName(int code);
