// The interrupt priority page in the sheet: the rows of the described interrupts inside the section, what
// OK, Default and Cancel leave in the section, and the tree's child that opens the sheet on it.

#include "optionalpagesfixture.h"

#include "ladrion/shell/sheetseam.h"
#include "ladrion/sysblock/intprioritypage.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/widgets/flexgrid.h"

#include <QComboBox>

namespace {

class IntPriorityPageTest : public OptionalPagesFixture {
protected:
    void SetUp() override {
        OptionalPagesFixture::SetUp();
        high = Text("210498");
        low = Text("210499");
        UseModel({{"IntPriSupport", 1}});
        model.intTable = {{0, u"3970000"_qs}, {1, u"3970001"_qs}, {3, u"3970002"_qs}, {7, u"3970003"_qs}};
        model.intPriority = QByteArray("\x01\x01\x00\x00\x00\x00\x00\x01", 8);
        Info().IntPriority = QByteArray("\x00\x01\x05\x00\x06\x07\x08\x00", 8);
    }
    CIntPriorityPage* OpenPage() {
        Open();
        return Show<CIntPriorityPage>(SysBlockPage::IntPriority);
    }
    QString high;
    QString low;
};

TEST_F(IntPriorityPageTest, RowsOfTheDescribedNumbersAndOkSetsOnlyTheirBytes) {
    CIntPriorityPage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    CVSFlexGrid* grid = page->GetGrid();
    EXPECT_EQ(Column(grid, 0), (QStringList{u"0"_qs, u"1"_qs, u"3"_qs, u"7"_qs}));
    EXPECT_EQ(Column(grid, 1),
              (QStringList{Text("3970000"), Text("3970001"), Text("3970002"), Text("3970003")}));
    EXPECT_EQ(Column(grid, 2), (QStringList{low, high, low, low}));
    EXPECT_EQ(grid->ColComboList(2), high + u'|' + low);
    EXPECT_EQ(grid->TextMatrix(0, 2), Text("210500").split(u'|').value(2));
    SaveWindowPicture("LADRION_INTPRIORITY_PICTURE", sheet.get());

    // Typing into the number or the description is refused; the priority offers the two texts.
    for (int col : {0, 1}) {
        grid->Select(3, col);
        grid->EditCell();
        EXPECT_FALSE(grid->IsEditing()) << col;
    }
    grid->Select(3, 2);
    grid->EditCell();
    auto* list = qobject_cast<QComboBox*>(grid->indexWidget(grid->currentIndex()));
    if (!list)
        list = grid->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    list->setCurrentText(high);
    grid->FinishEditing();
    EXPECT_EQ(grid->TextMatrix(3, 2), high);

    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().IntPriority, QByteArray("\x00\x01\x05\x01\x06\x07\x08\x00", 8));
}

TEST_F(IntPriorityPageTest, DefaultRefillsFromTheModelAndCancelKeepsTheSection) {
    const QByteArray before = Info().IntPriority;
    Press(OpenPage(), CIntPriorityPage::IDC_DEFAULT);
    EXPECT_EQ(Column(Show<CIntPriorityPage>(SysBlockPage::IntPriority)->GetGrid(), 2),
              (QStringList{high, high, low, high}));
    Press(sheet.get(), 2);
    EXPECT_EQ(Info().IntPriority, before);

    Press(OpenPage(), CIntPriorityPage::IDC_DEFAULT);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().IntPriority, QByteArray("\x01\x01\x05\x00\x06\x07\x08\x01", 8));
}

TEST_F(IntPriorityPageTest, NumbersPastTheSectionAreNeitherShownNorWritten) {
    // A block written under another description: the section is shorter than the described numbers, and
    // the model's default array is longer than the section.
    Info().IntPriority = QByteArray("\x01\x00\x00\x01", 4);
    CIntPriorityPage* page = OpenPage();
    EXPECT_EQ(Column(page->GetGrid(), 0), (QStringList{u"0"_qs, u"1"_qs, u"3"_qs}));
    Press(page, CIntPriorityPage::IDC_DEFAULT);
    EXPECT_EQ(Column(page->GetGrid(), 0), (QStringList{u"0"_qs, u"1"_qs, u"3"_qs}));
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().IntPriority, QByteArray("\x01\x01\x00\x00", 4));
}

TEST_F(IntPriorityPageTest, APageNeverOpenedKeepsTheSectionAndTheTreeChildOpensIt) {
    const QByteArray before = Info().IntPriority;
    Open();
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().IntPriority, before);

    // The tree's child opens the sheet on the page.
    // The project's file list names its system block, which numbers the tree's children by page.
    const std::uint32_t block = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"BLOCK"_qs);
    SetEntry(block, [](tagFileProp& entry) { entry.dwType = FILE_TYPE_SYSBLOCK; });
    CWorkSpaceTreeCtrl tree(nullptr);
    tree.BuildTree();
    tree.RefreshProjectItems();
    QTreeWidgetItem* node = tree.GetCategoryItem(CWorkSpaceTreeCtrl::SYS_BLOCK);
    QTreeWidgetItem* child = nullptr;
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == Text("210782"))
            child = node->child(i);
    ASSERT_NE(child, nullptr);
    bool shown = false;
    const SheetOpener previous = SetSheetOpener([&](const SheetRequest& request) {
        CSystemBlockDlg opened(Text("210050"), *request.settings, *hub, nullptr, request.startPage);
        opened.show();
        shown = opened.GetActivePage() == opened.GetRowPage(SysBlockPage::IntPriority);
        return int(platform::IDCANCEL);
    });
    tree.OpenItem(child);
    SetSheetOpener(previous);
    EXPECT_TRUE(shown);
}

} // namespace
