#pragma once
// The project tree over a temp project of the IDE: the model's capabilities set per test on a fake model
// description, the system block records filled in code, and a pane that builds the tree.

#include "docframework.h"
#include "fakedobrin.h"

#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/sysblock/sysblockinfo.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QLineEdit;

class TreeFixture : public DocFrameworkTest {
protected:
    using Tree = CWorkSpaceTreeCtrl;

    void SetUp() override;
    void TearDown() override;

    // The model's capability words (absent ones read 0); the hub takes the model.
    void UseModel(std::initializer_list<std::pair<const char*, quint32>> characters);
    tagSysBlockInfo& Info() { return *hub->GetSysBlockInfoPtr(); }
    // Builds (or refreshes) the tree as the main frame does when a project opens or changes.
    CWorkSpaceTreeCtrl* Rebuild();
    CWorkSpaceTreeCtrl* TreeCtrl() const { return bar->GetTree(); }
    QTreeWidgetItem* Node(Tree::Category category) const { return TreeCtrl()->GetCategoryItem(category); }

    // The project saves without the model's instruction lists (SaveAll succeeds).
    void MakeProjectSavable();
    // Selects the item and runs the tree command; false when it is disabled.
    bool Run(QTreeWidgetItem* item, int command);
    // Types into the open label editor and ends the edit with the key; the tree takes the text after the
    // editor closed.
    void TypeLabel(const QString& text, Qt::Key end = Qt::Key_Return);
    // The label editor that is open (closed ones wait for their deletion).
    QLineEdit* OpenEditor() const;

    static QStringList Labels(const QTreeWidgetItem* parent);
    static QString Text(const char* key);
    static QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& label);

    FakeHardwareDobrin fakeModel;
    std::function<bool()> savedInstructionHook;
    bool hookReplaced = false;
    std::unique_ptr<CWorkspaceBar> bar;
};
