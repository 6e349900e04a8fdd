// The instruction palette on a model with small, known instruction groups, the public library of a temp
// folder, and keys typed into the filter box and the tree.
#include "treefixture.h"

#include "ladrion/workspace/instructionbar.h"
#include "ladrion/workspace/instructiontree.h"

#include "ladrion/shell/libraryunits.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/ildata.h"
#include "baslet/core/projcenter.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace {

using PTree = CInstructionTreeCtrl;

// Only the name and the side differ between test modules; the side decides which group of the
// module list the entry goes under.
FakeModule Module(const QString& name, bool left) {
    FakeModule module;
    module.strName = name;
    module.bLeft = left;
    return module;
}

// The LD and the IL palette both read their groups from this key; ST and SFC have keys of their
// own.
const QString kGroups = u"//INSTRUCTION_DESC/INSTRUCTTYPE/instruct"_qs;

// Each test runs a real palette widget against a fake model whose groups are set here. SetUp fills
// the model, opens the project and empties the public folder; a test then picks a kind with
// SetPaletteKind, which rebuilds the tree, and compares the result through Items.
class PaletteTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        FakeInstructionDobrin& model = factory.instruction;
        // Each group is a number, a caption and its entries. Group 0 must stay out of the LD list,
        // so its entry is called NEVER. LD20 and LD21 carry comparison codes, while CRC16 has the
        // same shape but must keep its digits.
        model.groups[kGroups] = {
            {u"0"_qs, u"Hidden"_qs, {u"NEVER"_qs}},
            {u"1"_qs,
             u"Contacts"_qs,
             {u"LD (Load)"_qs, u"LD20 (Load when equal)"_qs, u"LD21"_qs, u"CRC16 (Check)"_qs}},
            {u"2"_qs, u"60613"_qs, {u"MOV (Move)"_qs, u"SECRET"_qs}},
        };
        // An image counts from 0 in the model and from 1 in the tree, so 5 shows as 6. The value
        // 9999 keeps SECRET out of the LD palette but not out of the IL one.
        model.entryImages = {{u"MOV (Move)"_qs, 5}, {u"SECRET"_qs, 9999}};
        model.groups[u"//INSTRUCTION_DESC/STINSTRUCTTYPE/instruct"_qs] = {
            {u"0"_qs, u"Assign"_qs, {u"FUZHI (assignment)"_qs, u"ABS"_qs}},
            {u"2"_qs, u"Math"_qs, {u"ADD (Add)"_qs}},
        };
        model.groups[u"//INSTRUCTION_DESC/SFCINSTRUCTTYPE/instruct"_qs] = {
            {u"0"_qs, u"Steps"_qs, {u"STEP"_qs, u"TRAN"_qs, u"JUMP"_qs}},
        };
        // Both modules are on the other side, so the list of left modules starts empty; one test
        // adds a left module later.
        factory.specModal.modules = {Module(u"EXT_AD4"_qs, false), Module(u"EXT_DA2"_qs, false)};
        ASSERT_TRUE(theApp.CreateModelDobrins(u"FAKE"_qs));
        UseModel({{"SupportCustomVar", 1}});
        centre.SetProjectInfo(u"PX3"_qs, {}, u"FAKE.so"_qs, 0);
        publicFolder = CTamberlinApp::GetPublicPath();
        // Files left by an interrupted run would appear in the library group and upset the exact
        // lists, so the folder is emptied before each test as well as after it.
        QDir(publicFolder).removeRecursively();
        palette = std::make_unique<CInstructionBar>(theApp.GetMainFrame());
        palette->resize(220, 400);
    }
    void TearDown() override {
        // The palette goes first, while the model it was filled from still exists.
        palette.reset();
        theApp.ReleaseModelDobrins();
        QDir(publicFolder).removeRecursively();
        TreeFixture::TearDown();
    }

    PTree* Palette() const { return palette->GetTree(); }

    // "text/image" of the items below parent (null: the roots).
    QStringList Items(QTreeWidgetItem* parent = nullptr) const {
        QStringList items;
        // A group shows image 0 and an entry 1 or more, so the number after the slash also tells
        // the two apart in the expected lists.
        const int count = parent ? parent->childCount() : Palette()->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* item = parent ? parent->child(i) : Palette()->topLevelItem(i);
            items << item->text(0) + u'/' + QString::number(PTree::GetItemImage(item));
        }
        return items;
    }

    // A library function block file of the public folder (a system FB unless told otherwise).
    QString WriteLibrary(const QString& folder, const QString& name, bool systemFb = true) {
        CILData data;
        data.SetLibPrgProp(FILE_CATEGORY_FB, FILE_TYPE_IL, u"Calculates"_qs);
        data.SetSysFb(systemFb);
        // The kind is written twice, in the library properties and in the variable table, and both
        // must agree on a function block.
        data.m_LVTList.m_nPOUType = FILE_CATEGORY_FB;
        data.SetLibOprMod(1);
        QDir().mkpath(folder);
        const QString path = folder + u'/' + name + u".EXP"_qs;
        // A failed save is reported here but does not end the test, so the path comes back either
        // way.
        EXPECT_TRUE(data.SaveFile(path));
        return path;
    }

    FakeDobrinFactory factory;
    std::unique_ptr<CInstructionBar> palette;
    QString publicFolder;
};

TEST_F(PaletteTest, BuildsEachKindFromTheModelGroups) {
    palette->SetPaletteKind(PTree::KIND_LD);
    // Group 0 is missing, and the library group stands last even though the public folder is
    // empty.
    EXPECT_EQ(Items(), QStringList({u"Contacts/0"_qs, Text("60613") + u"/0"_qs, Text("211081") + u"/0"_qs}))
        << "a caption that is a language key shows its text";
    EXPECT_EQ(
        Items(Palette()->topLevelItem(0)),
        QStringList({u"LD (Load)/1"_qs, u"LD>= (Load when equal)/2"_qs, u"LD></3"_qs, u"CRC16 (Check)/4"_qs}))
        << "comparison digits as symbols, numeric mnemonics kept; image index + 1";
    EXPECT_EQ(Items(Palette()->topLevelItem(1)), QStringList({u"MOV (Move)/6"_qs}))
        << "image 9999 never shows";

    // IL uses the same groups, but every entry shown has the plain image 1, so the 9999 that hid
    // SECRET before has no effect.
    palette->SetPaletteKind(PTree::KIND_IL);
    EXPECT_EQ(Items(Palette()->topLevelItem(1)), QStringList({u"MOV (Move)/1"_qs, u"SECRET/1"_qs}));

    palette->SetPaletteKind(PTree::KIND_ST);
    // Only the first two roots are compared, which leaves whatever follows the model's groups out
    // of this check.
    EXPECT_EQ(Items().mid(0, 2), QStringList({u"Assign/0"_qs, u"Math/0"_qs})) << "group 0 included";
    // FUZHI is shown as the assignment sign, and the text to insert is that sign without the
    // bracketed description.
    EXPECT_EQ(Items(Palette()->topLevelItem(0)), QStringList({u":= (assignment)/1"_qs, u"ABS/1"_qs}));
    EXPECT_EQ(PTree::InsertText(Palette()->topLevelItem(0)->child(0)), u":="_qs);

    palette->SetPaletteKind(PTree::KIND_SFC);
    // The SFC palette has no library group, and its single group is opened at once.
    EXPECT_EQ(Items(), QStringList({u"Steps/0"_qs}));
    EXPECT_EQ(Items(Palette()->topLevelItem(0)), QStringList({u"STEP/1"_qs, u"TRAN/2"_qs, u"JUMP/3"_qs}));
    EXPECT_TRUE(Palette()->topLevelItem(0)->isExpanded());
    EXPECT_EQ(palette->GetPaletteKind(), PTree::KIND_SFC);

    // Clearing also resets the kind to 0, so the palette no longer reports the one it last showed.
    palette->ClearTree();
    EXPECT_EQ(Palette()->topLevelItemCount(), 0);
    EXPECT_EQ(palette->GetPaletteKind(), 0);
}

TEST_F(PaletteTest, FilterListsMatchingEntriesAndLibraryUnitsAtTheRoot) {
    WriteLibrary(publicFolder, u"FB_LD2CALC"_qs);
    WriteLibrary(publicFolder, u"FB_RAMP"_qs);
    // The files must be registered with the project before the palette is filled, or the library
    // group would not list them.
    ImportLibraryUnits();
    palette->SetPaletteKind(PTree::KIND_LD);
    QTest::keyClicks(palette->findChild<QLineEdit*>(u"2124"_qs), u"ld2"_qs);
    EXPECT_EQ(palette->GetFilterText(), u"LD2"_qs);
    EXPECT_TRUE(Palette()->IsFiltered());
    const QString library = u"FB_LD2CALC ("_qs + u"Calculates"_qs + u")/6"_qs;
    // The filter is turned to upper case and compared with the model's own names: LD20 and LD21
    // contain LD2 although they are shown as LD>= and LD><. A match inside a name counts too, as
    // in FB_LD2CALC, while FB_RAMP drops out.
    EXPECT_EQ(Items(), QStringList({u"LD>= (Load when equal)/2"_qs, u"LD></3"_qs, library}));
    QStringList inserts;
    for (int i = 0; i < Palette()->topLevelItemCount(); ++i) {
        EXPECT_TRUE(Palette()->IsEntry(Palette()->topLevelItem(i)));
        inserts << PTree::InsertText(Palette()->topLevelItem(i));
    }
    // What goes into the program is the shown name without its description; a function block gets
    // CALL in front.
    EXPECT_EQ(inserts, QStringList({u"LD>="_qs, u"LD><"_qs, u"CALL FB_LD2CALC"_qs}));

    // The filter does not apply to the SFC palette; emptied, the groups come back.
    palette->SetPaletteKind(PTree::KIND_SFC);
    EXPECT_FALSE(Palette()->IsFiltered());
    palette->SetPaletteKind(PTree::KIND_LD);
    palette->findChild<QLineEdit*>(u"2124"_qs)->clear();
    // The three roots are the two visible model groups and the library group; a group is not an
    // entry, unlike the roots of a filtered list.
    EXPECT_EQ(Items().size(), 3);
    EXPECT_FALSE(Palette()->IsEntry(Palette()->topLevelItem(0)));
    EXPECT_EQ(Items(Palette()->GetLibraryGroup()), QStringList({library, u"FB_RAMP (Calculates)/6"_qs}));
}

TEST_F(PaletteTest, ArrowKeysWrapAndEnterTogglesGroups) {
    palette->SetPaletteKind(PTree::KIND_IL);
    PTree* tree = Palette();
    QTreeWidgetItem* first = tree->topLevelItem(0);
    QTreeWidgetItem* library = tree->GetLibraryGroup();
    // The library group has no children here, so it is the last visible item and the far end for
    // wrapping.
    tree->setCurrentItem(first);
    QTest::keyClick(tree, Qt::Key_Up);
    EXPECT_EQ(tree->currentItem(), library) << "up from the top: the last visible item";
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentItem(), first) << "down from the bottom: the first";
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_TRUE(first->isExpanded());
    // With the group open, Down enters it instead of going to the next root.
    QTest::keyClick(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentItem(), first->child(0));
    tree->setCurrentItem(first);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_FALSE(first->isExpanded());
}

TEST_F(PaletteTest, ModuleListShowsLeftModulesOnlyWhenSupportedAndPresent) {
    palette->SetPaletteKind(PTree::KIND_MODULES);
    EXPECT_EQ(Items(), QStringList({Text("56") + u"/0"_qs}));
    EXPECT_EQ(Items(Palette()->topLevelItem(0)), QStringList({u"EXT_AD4/1"_qs, u"EXT_DA2/1"_qs}));

    UseModel({{"SupportCustomVar", 1}, {"SupportLeftExtend", 1}});
    // Setting the kind already shown still rebuilds the tree, which is how the changed model gets
    // into the list.
    palette->SetPaletteKind(PTree::KIND_MODULES);
    EXPECT_EQ(Items().size(), 1) << "supported, but the model has no left modules";

    factory.specModal.modules.append(Module(u"LEFT_COM"_qs, true));
    palette->SetPaletteKind(PTree::KIND_MODULES);
    // The left modules come first, and their group is opened.
    EXPECT_EQ(Items(), QStringList({Text("55") + u"/0"_qs, Text("56") + u"/0"_qs}));
    EXPECT_TRUE(Palette()->topLevelItem(0)->isExpanded());
}

TEST_F(PaletteTest, WithoutModelOnlyTheLibraryGroup) {
    theApp.ReleaseModelDobrins();
    for (const int kind : {PTree::KIND_LD, PTree::KIND_IL, PTree::KIND_ST}) {
        palette->SetPaletteKind(kind);
        EXPECT_EQ(Items(), QStringList({Text("211081") + u"/0"_qs})) << kind;
    }
    palette->SetPaletteKind(PTree::KIND_SFC);
    // SFC never has the library group, so without a model nothing remains.
    EXPECT_EQ(Palette()->topLevelItemCount(), 0);
    UseModel({{"SupportCustomVar", 2}});
    palette->SetPaletteKind(PTree::KIND_LD);
    EXPECT_EQ(Palette()->topLevelItemCount(), 0) << "value 2: no public library";
}

TEST_F(PaletteTest, LibraryImportAndDelete) {
    QTemporaryDir source;
    const QString good = WriteLibrary(source.path(), u"FB_NEW"_qs);
    const QString user = WriteLibrary(source.path(), u"FB_USER"_qs, false);
    palette->SetPaletteKind(PTree::KIND_LD);
    PTree* tree = Palette();

    // Answers are queued before the call that needs them: first the file picked in the prompt,
    // then OK for the message that refuses a block not marked as a system one.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, user, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    tree->ImportLibrary();
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210384"_qs}));
    EXPECT_FALSE(QFile::exists(publicFolder + u"/FB_USER.EXP"_qs));

    Dialogs().ExpectPrompt(platform::PromptAnswer{true, good, {}, {}});
    // No box is queued, since a successful import says nothing.
    tree->ImportLibrary();
    EXPECT_TRUE(QFile::exists(publicFolder + u"/FB_NEW.EXP"_qs));
    EXPECT_EQ(Items(tree->GetLibraryGroup()), QStringList({u"FB_NEW (Calculates)/6"_qs}));
    EXPECT_EQ(tree->currentItem(), tree->GetLibraryGroup());

    // Again: the file exists; No keeps it.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, good, {}, {}});
    Dialogs().ExpectBox(platform::IDNO);
    tree->ImportLibrary();
    EXPECT_EQ(Dialogs().Keys().last(), u"210170"_qs);

    // An instruction entry is no library unit: nothing is deleted and nothing asked.
    const int boxes = int(Dialogs().Boxes().size());
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    tree->DeleteLibraryEntry();
    EXPECT_EQ(int(Dialogs().Boxes().size()), boxes);
    tree->setCurrentItem(tree->GetLibraryGroup());
    EXPECT_FALSE(tree->CanDeleteLibraryEntry());

    tree->setCurrentItem(tree->GetLibraryGroup()->child(0));
    Dialogs().ExpectBox(platform::IDOK);
    tree->DeleteLibraryEntry();
    EXPECT_EQ(Dialogs().Keys().last(), u"210173"_qs);
    EXPECT_FALSE(QFile::exists(publicFolder + u"/FB_NEW.EXP"_qs));
    EXPECT_EQ(tree->GetLibraryGroup()->childCount(), 0);

    // A public folder that cannot be made stops the import.
    QDir(publicFolder).removeRecursively();
    // A plain file at the folder's path keeps the folder from being created.
    QFile blocker(publicFolder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, good, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    tree->ImportLibrary();
    EXPECT_EQ(Dialogs().Keys().last(), u"210775"_qs);
    // Removing a folder does not remove a plain file of that name, so the blocker is deleted here
    // and not left to TearDown.
    QFile::remove(publicFolder);
}

} // namespace
