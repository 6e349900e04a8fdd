// The new-unit, properties and interrupt dialogs over a project of a real model: their naming rules, and
// the roads from the project tree through them.

#include "unitproject.h"
#include "widgetdriver.h"

#include "ladrion/workspace/editordlg.h"
#include "ladrion/workspace/filepropdlg.h"
#include "ladrion/workspace/intlistdlg.h"
#include "ladrion/workspace/sortlist.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/projcenter.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using platform::IDNO;
using platform::IDOK;

// Each test starts with a new MR918 project open. The dialogs under test mostly live on the stack
// and are never shown; only those opened by a button or tree command run modally, answered by a
// closure queued beforehand.
class UnitDialogsTest : public UnitProjectTest {
protected:
    void SetUp() override {
        UnitProjectTest::SetUp();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use the
        // project without checking that it opened.
        ASSERT_TRUE(OpenProject(u"Units"_qs, u"MR918"_qs));
    }

    // Types the name and presses OK; whether the dialog accepted it.
    bool Confirm(QDialog& dialog, const QString& name) {
        Control<QLineEdit>(&dialog, 1052)->setText(name);
        // A refused accept() leaves result() as it was, and that starts as Rejected. On a dialog
        // used twice the refusal must therefore come first: after an acceptance, result() would go
        // on saying Accepted.
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    }
    // SetProjectInfo takes the whole record, so the current model, description and hardware file
    // are handed back and only the editor changes. The tests call this before constructing the
    // dialog whose preselection they check.
    static void SetDefaultEditor(int editor) {
        CProjCenter& centre = Centre();
        centre.SetProjectInfo(centre.GetModel(), centre.GetDescription(), centre.GetHardwareFile(), editor);
    }
    static CWorkSpaceTreeCtrl* Tree() {
        auto* bar =
            qobject_cast<CWorkspaceBar*>(theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane)->widget());
        return bar ? bar->GetTree() : nullptr;
    }
    // The event text the model gives the interrupt number.
    static QString EventOf(int number) {
        // A table value may be a text key or the text itself: when the lookup finds nothing, the
        // raw value is returned. A number the table lacks gives an empty string.
        QMap<int, QString> table;
        theApp.GetHardwareDobrin()->GetIntTable(table);
        const QString text = platform::LookupText(table.value(number));
        return text.isEmpty() ? table.value(number) : text;
    }
};

TEST_F(UnitDialogsTest, NewUnitRefusalsKeepTheDialogOpenWithTheText) {
    // This unit is there for the "sbr_taken" case below, which collides with it although the
    // letters differ and the new unit is an interrupt program, not a subroutine.
    AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"SBR_Taken"_qs);
    const QString nul = u"a"_qs + QChar(0) + u"b"_qs;
    // The length rule counts the stored name: 30 letters plus the three of "FB_" make 33, one over
    // the limit of 32, while a subroutine gets no prefix and needs 33 letters of its own to fail.
    // "main" is refused because the new project already has its main program.
    const struct {
        int kind;
        QString typed;
        const char* key;
    } cases[] = {
        {FILE_CATEGORY_SUB, u"fc_x"_qs, "210441"},
        {FILE_CATEGORY_INTERRUPT, u"Fb_Pump"_qs, "210441"},
        {FILE_CATEGORY_SUB, u"1abc"_qs, "210441"},
        // A unit's name becomes a file name: nothing that leaves the folder or cannot stand in a name.
        {FILE_CATEGORY_SUB, u"a/b"_qs, "210441"},
        {FILE_CATEGORY_SUB, u".."_qs, "210441"},
        {FILE_CATEGORY_SUB, nul, "210441"},
        {FILE_CATEGORY_SUB, u"a\tb"_qs, "210441"},
        {FILE_CATEGORY_SUB, u"   "_qs, "210630"},
        {FILE_CATEGORY_FB, QString(30, u'm'), "211114"},
        {FILE_CATEGORY_SUB, QString(33, u's'), "211114"},
        {FILE_CATEGORY_INTERRUPT, u"sbr_taken"_qs, "210442"},
        {FILE_CATEGORY_SUB, u"main"_qs, "210442"},
    };
    for (const auto& c : cases) {
        CEditorDlg dialog(c.kind);
        // The answer is queued first because the box is raised, and has to be answered, while
        // accept() is still running.
        Dialogs().ExpectBox(IDOK);
        EXPECT_FALSE(Confirm(dialog, c.typed)) << c.typed.toStdString();
        ASSERT_FALSE(Dialogs().Boxes().empty());
        EXPECT_EQ(Dialogs().Boxes().back().key, QString::fromLatin1(c.key)) << c.typed.toStdString();
        // The text must come back exactly as typed, blanks and control characters included, so the
        // person can correct it.
        EXPECT_EQ(Control<QLineEdit>(&dialog, 1052)->text(), c.typed);
    }
    // The limit is told with its number.
    for (const platform::MessageBoxRequest& box : Dialogs().Boxes()) {
        // The recorder still holds the boxes of every case above, so both over-long names are
        // checked here.
        if (box.key == u"211114") {
            EXPECT_TRUE(box.text.contains(u"32"_qs)) << box.text.toStdString();
        }
    }
}

TEST_F(UnitDialogsTest, NewUnitNamesGetTheirPrefixAndLanguage) {
    // A typed prefix counts in any letter case and is replaced, not doubled: "Fc_scale" becomes
    // "FC_scale". Outer blanks are dropped before the prefix goes on, the rest keeps its letters,
    // and a subroutine's name gets no prefix.
    const struct {
        int kind;
        const char* typed;
        const char* stored;
    } cases[] = {{FILE_CATEGORY_FB, "fb_motor", "FB_motor"},
                 {FILE_CATEGORY_FB, "motor", "FB_motor"},
                 {FILE_CATEGORY_FC, "Fc_scale", "FC_scale"},
                 {FILE_CATEGORY_FB, "  Motor  ", "FB_Motor"},
                 {FILE_CATEGORY_SUB, "Fill", "Fill"}};
    for (const auto& c : cases) {
        CEditorDlg dialog(c.kind);
        EXPECT_TRUE(Confirm(dialog, QString::fromLatin1(c.typed))) << c.typed;
        EXPECT_EQ(dialog.GetName(), QString::fromLatin1(c.stored));
    }
    // The proposal is the first free name of the kind's prefix, shown selected.
    AddUnit(FILE_CATEGORY_INTERRUPT, FILE_TYPE_IL, u"int_03"_qs);
    const QStringList used = {u"INT_01"_qs, u"INT_02"_qs, u"INT_03"_qs};
    for (const QString& name : used) {
        // CheckFileName gives 0 for a free name. INT_03 is already taken by "int_03", and any name
        // the project came with is skipped too, so after the loop all three are in use and INT_04
        // is the first free one.
        if (Centre().CheckFileName(name) == 0)
            AddUnit(FILE_CATEGORY_INTERRUPT, FILE_TYPE_IL, name);
    }
    CEditorDlg proposed(FILE_CATEGORY_INTERRUPT);
    EXPECT_EQ(Control<QLineEdit>(&proposed, 1052)->text(), u"INT_04"_qs);
    EXPECT_EQ(Control<QLineEdit>(&proposed, 1052)->selectedText(), u"INT_04"_qs);

    // The model has ST; there is no SFC entry, so an SFC default selects the ladder entry.
    SetDefaultEditor(2);
    CEditorDlg dialog(FILE_CATEGORY_SUB);
    auto* editors = Control<QComboBox>(&dialog, 1046);
    ASSERT_EQ(editors->count(), 3);
    // An entry's data is its editor number, not its position: the last of the three entries, at
    // index 2, carries 3. Default 2 therefore matches no entry, and the selection falls to index
    // 0.
    EXPECT_EQ(editors->itemData(2).toInt(), 3);
    EXPECT_EQ(editors->currentIndex(), 0);
    EXPECT_TRUE(Confirm(dialog, u"Fill"_qs));
    EXPECT_EQ(dialog.GetFileType(), std::uint32_t(FILE_TYPE_LD));
    SetDefaultEditor(1);
    CEditorDlg il(FILE_CATEGORY_SUB);
    EXPECT_EQ(Control<QComboBox>(&il, 1046)->currentData().toInt(), 1);
    // Changing the entry by hand overrides the project's default: index 2 carries editor 3, and
    // the unit's type becomes ST.
    Control<QComboBox>(&il, 1046)->setCurrentIndex(2);
    EXPECT_TRUE(Confirm(il, u"Fill"_qs));
    EXPECT_EQ(il.GetFileType(), std::uint32_t(FILE_TYPE_ST));
}

TEST_F(UnitDialogsTest, NewFolderMayBearAUnitsNameButNotABadOne) {
    CEditorDlg dialog(CEditorDlg::KIND_FOLDER);
    dialog.SetName(u"Folder_01"_qs);
    EXPECT_EQ(Control<QLineEdit>(&dialog, 1052)->text(), u"Folder_01"_qs);
    // isHidden() is asked because the dialog is never shown: isVisible() would be false for every
    // control in it.
    EXPECT_TRUE(Control<QComboBox>(&dialog, 1046)->isHidden());
    Dialogs().ExpectBox(IDOK);
    EXPECT_FALSE(Confirm(dialog, u"a/b"_qs));
    EXPECT_EQ(Dialogs().Keys().back(), u"210441"_qs);
    // The same name is refused as taken for a subroutine; a folder is spared that check but not
    // the one on characters.
    EXPECT_TRUE(Confirm(dialog, u"MAIN"_qs));
    EXPECT_EQ(dialog.GetName(), u"MAIN"_qs);
}

TEST_F(UnitDialogsTest, PropertiesCheckTheNameAgainstTheOtherUnits) {
    const std::uint32_t fill = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Drain"_qs);
    const std::uint32_t fb = AddUnit(FILE_CATEGORY_FB, FILE_TYPE_IL, u"FB_Motor"_qs);

    CFilePropDlg own(Entry(fill), true);
    EXPECT_EQ(own.windowTitle(), u"Fill"_qs);
    EXPECT_EQ(Control<QLineEdit>(&own, 1058), nullptr) << "only an interrupt program has an event";
    Control<QLineEdit>(&own, 1056)->setText(u"Ann"_qs);
    // The unit itself is left out of the search for duplicates, so a change of letter case alone
    // is accepted and stored.
    EXPECT_TRUE(Confirm(own, u"FILL"_qs)) << "its own name in other letters";
    EXPECT_EQ(own.GetName(), u"FILL"_qs);
    EXPECT_EQ(own.GetAuthor(), u"Ann"_qs);

    const struct {
        const char* typed;
        // "drain" collides with Drain whatever its letters, and a subroutine may not take a
        // function block's prefix. A blank name has another message here than in the new-unit
        // dialog.
        const char* key;
    } refusals[] = {{"drain", "210442"}, {" ", "210440"}, {"FB_x", "210441"}};
    for (const auto& r : refusals) {
        CFilePropDlg dialog(Entry(fill), true);
        Dialogs().ExpectBox(IDOK);
        EXPECT_FALSE(Confirm(dialog, QString::fromLatin1(r.typed))) << r.typed;
        EXPECT_EQ(Dialogs().Keys().back(), QString::fromLatin1(r.key)) << r.typed;
    }

    // A function block shows its name without the prefix and gets it back.
    CFilePropDlg block(Entry(fb), true);
    EXPECT_EQ(Control<QLineEdit>(&block, 1052)->text(), u"Motor"_qs);
    EXPECT_EQ(Control<QLineEdit>(&block, 1052)->maxLength(), 32);
    EXPECT_TRUE(Confirm(block, u"Pump"_qs));
    EXPECT_EQ(block.GetName(), u"FB_Pump"_qs);
    Dialogs().ExpectBox(IDOK);
    CFilePropDlg longBlock(Entry(fb), true);
    // The field's own limit of 32 lets these 30 letters in; it is OK that counts the prefix as
    // well, 30 + 3 = 33, and refuses.
    EXPECT_FALSE(Confirm(longBlock, QString(30, u'p')));
    EXPECT_EQ(Dialogs().Keys().back(), u"211114"_qs);

    // Without the right to edit, OK does nothing.
    CFilePropDlg locked(Entry(fill), false);
    EXPECT_FALSE(Control<QPushButton>(&locked, 1)->isEnabled());
    // Confirm calls accept() directly, past the disabled button, so this shows that accept()
    // itself refuses. No box is expected.
    EXPECT_FALSE(Confirm(locked, u"Other"_qs));
    // The main program's name cannot be edited.
    CFilePropDlg main(Entry(1), true);
    EXPECT_FALSE(Control<QLineEdit>(&main, 1052)->isEnabled());
}

TEST_F(UnitDialogsTest, InterruptEventIsPickedFromTheFreeEvents) {
    const std::uint32_t other = AddUnit(FILE_CATEGORY_INTERRUPT, FILE_TYPE_IL, u"INT_Other"_qs);
    const std::uint32_t own = AddUnit(FILE_CATEGORY_INTERRUPT, FILE_TYPE_IL, u"INT_Own"_qs);
    // The events are assigned before the dialog is made, because it is given a copy of the unit's
    // entry.
    SetNumber(other, 5);
    SetNumber(own, 7);
    CFilePropDlg dialog(Entry(own), true);
    auto* event = Control<QLineEdit>(&dialog, 1058);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->text(), platform::FormatText(platform::LookupText(u"210444"_qs), EventOf(7), 7));

    // The closure is queued before the click that opens the list: that click returns only once the
    // modal dialog has closed, so the work inside has to be waiting already.
    AnswerNextModal([&](QWidget* modal) {
        auto* list = qobject_cast<CIntListDlg*>(modal);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->windowTitle(), u"INT_Own"_qs);
        EXPECT_EQ(Control<QLineEdit>(list, 1052)->text(), u"7"_qs);
        CSortList* free = Control<CSortList>(list, 1221);
        CSortList* assigned = Control<CSortList>(list, 1222);
        ASSERT_GT(free->topLevelItemCount(), 2);
        // The first row stands for no event. Its -1 keeps it ahead of the real numbers in
        // ascending order.
        EXPECT_EQ(free->topLevelItem(0)->text(0), u"-1"_qs);
        EXPECT_EQ(free->topLevelItem(0)->text(1), platform::LookupText(u"210443"_qs));
        QList<int> freeNumbers;
        for (int i = 0; i < free->topLevelItemCount(); ++i)
            freeNumbers.append(CSortList::GetItemData(free->topLevelItem(i)));
        EXPECT_FALSE(freeNumbers.contains(5));
        EXPECT_FALSE(freeNumbers.contains(7));
        EXPECT_TRUE(std::is_sorted(freeNumbers.begin(), freeNumbers.end()));
        // The assigned list includes the unit being edited, with its present event 7, next to the
        // other unit's 5.
        ASSERT_EQ(assigned->topLevelItemCount(), 2);
        EXPECT_EQ(assigned->topLevelItem(0)->text(0), u"INT_Other"_qs);
        EXPECT_EQ(assigned->topLevelItem(1)->text(1), u"7"_qs);

        // The number column's header flips the order; the others do nothing.
        QTest::mouseClick(assigned->header()->viewport(), Qt::LeftButton, {},
                          QPoint(assigned->header()->sectionViewportPosition(0) + 5, 5));
        // The rows stood as 5, 7 and now stand as 7, 5. Section 0 of this list holds the unit
        // names; the numbers are in column 1, whose click leaves the order alone.
        EXPECT_EQ(assigned->topLevelItem(0)->text(0), u"INT_Own"_qs);
        assigned->OnColumnClick(1);
        EXPECT_EQ(assigned->topLevelItem(0)->text(0), u"INT_Own"_qs);

        QTreeWidgetItem* three = nullptr;
        for (int i = 0; i < free->topLevelItemCount(); ++i)
            three = CSortList::GetItemData(free->topLevelItem(i)) == 3 ? free->topLevelItem(i) : three;
        ASSERT_NE(three, nullptr);
        // An item outside the visible part has no place in the viewport to click, so it is
        // scrolled into view before its rectangle is taken.
        free->scrollToItem(three);
        QTest::mouseClick(free->viewport(), Qt::LeftButton, {}, free->visualItemRect(three).center());
        EXPECT_EQ(Control<QLineEdit>(list, 1052)->text(), u"3"_qs);
        EXPECT_TRUE(Control<QLabel>(list, 2388)->text().endsWith(EventOf(3)));
        QTest::mouseClick(Control<QPushButton>(list, 1), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(&dialog, 1054), Qt::LeftButton);
    EXPECT_TRUE(event->text().contains(u"(3)"_qs));
    EXPECT_TRUE(Confirm(dialog, u"INT_Own"_qs));
    EXPECT_EQ(dialog.GetNumber(), 3);
}

TEST_F(UnitDialogsTest, TreeAddsAndRenamesAFunctionBlockThroughTheDialogs) {
    CWorkSpaceTreeCtrl* tree = Tree();
    ASSERT_NE(tree, nullptr);
    theApp.GetMainFrame()->show();
    AnswerNextModal([](QWidget* dialog) {
        auto* name = Control<QLineEdit>(dialog, 1052);
        // Selecting everything makes the typed keys replace the proposed name instead of adding to
        // it.
        name->selectAll();
        QTest::keyClicks(name, u"motor"_qs);
        auto* editors = Control<QComboBox>(dialog, 1046);
        // The entry is found by its editor number, 1 for IL, so the test does not depend on its
        // position.
        editors->setCurrentIndex(editors->findData(1));
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    // The test program has no IL editor to show the new unit in.
    Dialogs().ExpectBox(IDOK);
    // The command works from the tree's current item, so the function block root is made current
    // first.
    tree->setCurrentItem(tree->GetCategoryItem(CWorkSpaceTreeCtrl::FB_ROOT));
    ASSERT_TRUE(tree->RunCommand(treecmd::kNewFunction));
    // The count is kept so that the check after the rename sees only the boxes raised from here
    // on.
    const int boxes = Dialogs().Keys().size();
    tagFileProp entry;
    ASSERT_TRUE(Centre().FindFileByName(u"FB_motor"_qs, entry));
    EXPECT_EQ(entry.dwType, std::uint32_t(FILE_TYPE_IL));
    EXPECT_TRUE(QFile::exists(entry.strPath));
    QTreeWidgetItem* item = tree->FindFileItem(qint32(entry.dwFileId));
    ASSERT_NE(item, nullptr);

    // Its properties rename it: the prefix stays, the file follows; no call is renamed.
    AnswerNextModal([](QWidget* dialog) {
        auto* name = Control<QLineEdit>(dialog, 1052);
        EXPECT_EQ(name->text(), u"motor"_qs);
        name->selectAll();
        QTest::keyClicks(name, u"pump"_qs);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    Dialogs().ExpectBox(IDNO);
    tree->setCurrentItem(item);
    ASSERT_TRUE(tree->RunCommand(treecmd::kProperties));
    EXPECT_EQ(Dialogs().Keys().mid(boxes), QStringList{u"211098"_qs});
    // The entry is read again by its id, which survives the rename; the old copy still has the
    // former name and path.
    ASSERT_TRUE(theApp.GetFileProp(entry.dwFileId, entry));
    EXPECT_EQ(entry.strName, u"FB_pump"_qs);
    EXPECT_TRUE(QFile::exists(entry.strPath));
    EXPECT_TRUE(entry.strPath.contains(u"FB_pump"_qs));
}

} // namespace
