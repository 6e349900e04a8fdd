#pragma once
// The whole module tool in process: the harness's program folder gains Config/qelm from the build, the
// profile points the link at COM7 at the shortest reply time-out, and the program starts as the IDE starts
// it ("1033\n"), main window and all.

#include "qelmviewfixture.h"

#include <QString>

class QAction;

namespace qelm {
class CMainFrame;
class CQelmTree;
class CQelmView;
} // namespace qelm

class QelmProgramFixture : public QelmViewFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program; false when its start-up ended it.
    bool Start(const QString& commandText = QStringLiteral("1033\n"));
    qelm::CMainFrame* Frame() const;
    qelm::CQelmTree* Tree() const;
    qelm::CQelmView* View() const;
    QAction* Command(int id) const;
    // The command's state as the window shows it now.
    bool Enabled(int id) const;
    // Runs the command as its menu item does: only while enabled.
    void Trigger(int id);
    // A new project of the name in the temp folder, through the new-project dialog.
    QString NewProject(const QString& name);
    // A module of the type at the station, through the add-module command and its dialog.
    void AddModule(int type, int station);
    // Every item of the project tree shows whole in its pane.
    void ExpectTreeWhole();
    // Selects the tree item with the text and runs the command of its context menu.
    void RunItemCommand(const QString& itemText, int command);
    QString ModuleDefinitionFolder() const { return ProgramFolder() + QStringLiteral("/Config/qelm"); }

private:
    bool m_bStarted = false;
};
