/*
 * Sets up a workspace pane over the test project and gives tests the steps of a user: select an
 * item, run a command, type a label. Capabilities go from the fake model through the hub to the
 * records that the pane reads when it is rebuilt. A test therefore calls UseModel before Rebuild,
 * and Rebuild before it looks up items.
 */
#include "treefixture.h"

#include "ladrion/workspace/treemenus.h"

#include "ladrion/shell/projecthooks.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"

#include <QLineEdit>
#include <QTest>

void TreeFixture::SetUp() {
    DocFrameworkTest::SetUp();
    RegisterTreeMenus();
    bar = std::make_unique<CWorkspaceBar>(theApp.GetMainFrame());
    bar->resize(300, 600);
}

void TreeFixture::TearDown() {
    // The hooks belong to the application shared by all tests, so the stub must not outlive this
    // one.
    if (hookReplaced)
        theApp.GetProjectHooks().loadInstructionLists = savedInstructionHook;
    // The pane goes before the base class takes down the project that it shows.
    bar.reset();
    DocFrameworkTest::TearDown();
}

void TreeFixture::UseModel(std::initializer_list<std::pair<const char*, quint32>> characters) {
    fakeModel.character = tagModCharacter();
    for (const auto& [name, value] : characters)
        fakeModel.SetCharacter(QString::fromLatin1(name), value);
    // The model is handed to the hub again after each change of its words.
    hub->SetHardwareFile(u"FAKE.so"_qs, &fakeModel, 0);
}

CWorkSpaceTreeCtrl* TreeFixture::Rebuild() {
    bar->Rebuild();
    return bar->GetTree();
}

QStringList TreeFixture::Labels(const QTreeWidgetItem* parent) {
    QStringList labels;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        labels << parent->child(i)->text(0);
    return labels;
}

QString TreeFixture::Text(const char* key) {
    return g_language.GetString(QString::fromLatin1(key), 1);
}

QTreeWidgetItem* TreeFixture::Child(QTreeWidgetItem* parent, const QString& label) {
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == label)
            return parent->child(i);
    }
    return nullptr;
}

void TreeFixture::TypeLabel(const QString& text, Qt::Key end) {
    QLineEdit* editor = OpenEditor();
    ASSERT_NE(editor, nullptr) << "the label editor is open";
    editor->selectAll();
    // Deleting first lets an empty text be entered too, since keyClicks then types nothing.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, end);
    // The text reaches the tree, and a refused one reopens the editor, each one event later.
    for (int pass = 0; pass < 4; ++pass)
        QCoreApplication::processEvents();
}

QLineEdit* TreeFixture::OpenEditor() const {
    for (QLineEdit* editor : TreeCtrl()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

bool TreeFixture::Run(QTreeWidgetItem* item, int command) {
    TreeCtrl()->setCurrentItem(item);
    return TreeCtrl()->RunCommand(command);
}

void TreeFixture::MakeProjectSavable() {
    hub->SetProjectPath(dir.path());
    // Call this once per test: the exchange saves whichever hook is installed at that moment.
    savedInstructionHook = std::exchange(theApp.GetProjectHooks().loadInstructionLists, [] { return true; });
    hookReplaced = true;
}
