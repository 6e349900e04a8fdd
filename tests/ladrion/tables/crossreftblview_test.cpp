// The cross-reference table over a real project: what its rows show, sorting, opening a use, the symbol
// switch, and what it refuses.

#include "crossrefproject.h"

#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/menus.h"
#include "ladrion/tables/crossreftbldoc.h"
#include "ladrion/tables/crossreftblview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/lddata.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/formatter.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>

namespace {

// Makes an entry without a project or a builder. The defaults of -1 and the empty name describe a
// use outside any chart.
CCrossRefInfo Use(const char* element, const char* file, int row, int col, int sfcRow = -1, int sfcCol = -1,
                  const char* sfcName = "") {
    CCrossRefInfo info;
    info.SetElemName(QString::fromLatin1(element));
    info.SetFileName(QString::fromLatin1(file));
    info.SetSFCName(QString::fromLatin1(sfcName));
    info.m_nRow = row;
    info.m_nCol = col;
    info.m_nSFCRow = sfcRow;
    info.m_nSFCCol = sfcCol;
    return info;
}

// Starts at 1 because row 0 is the header, so index 0 of the list is grid row 1.
QStringList Column(const CVSFlexGrid& grid, int col) {
    QStringList texts;
    for (int row = 1; row < grid.Rows(); ++row)
        texts << grid.TextMatrix(row, col);
    return texts;
}

class CrossRefTblViewTest : public CrossRefProject {
protected:
    static CCrossRefData& Refs() { return *theApp.GetDataCenter()->GetCrossRefData(); }
    // Lists the project's own entries in their array order as "element@file", the form in which
    // the sort test collects the grid rows.
    static QStringList Elements() {
        QStringList names;
        for (const CCrossRefInfo* info : *Refs().GetCrossRefArray())
            names << info->GetElemName() + u'@' + info->GetFileName();
        return names;
    }
};

TEST_F(CrossRefTblViewTest, PositionTextsAndKeys) {
    // Expected texts are built from the same language strings the view uses, so the test does not
    // depend on the wording. The check below stops an empty pattern from making the comparisons
    // meaningless.
    const QString rowCol = g_language.GetString(u"210281"_qs);
    const QString inChart = g_language.GetString(u"210282"_qs);
    ASSERT_FALSE(rowCol.isEmpty());
    // The key is SFC row, SFC column, row, column and chart name, each number raised by one so
    // that -1 becomes 0. Y0 at 0,5 in the step at 4,1 gives "5,2,1,6,S20". A jump has no ladder
    // cell, so its text falls back to the chart position 8,2. A hidden row shows as "***", but its
    // key keeps the shifted number.
    const struct {
        CCrossRefInfo info;
        QString text;
        QString key;
    } cases[] = {
        {Use("X10", "Main.LD", 3, 2), platform::FormatText(rowCol, 4, 3), u"0,0,4,3,"_qs},
        {Use("Y0", "Chart.SFC", 0, 5, 4, 1, "S20"), platform::FormatText(inChart, u"S20"_qs, 5, 2, 1, 6),
         u"5,2,1,6,S20"_qs},
        {Use("S30", "Chart.SFC", -1, -1, 7, 1), platform::FormatText(rowCol, 8, 2), u"8,2,0,0,"_qs},
        {Use("D0", "Dose.IL", 7, -1), platform::FormatText(rowCol, 8, 0), u"0,0,8,0,"_qs},
        {Use("D100", "MODBUS", CCrossRefInfo::kCryptOffset, -1), u"***"_qs, u"0,0,251658241,0,"_qs},
    };
    // The element name is added to the message, since all cases run through the same two lines.
    for (const auto& c : cases) {
        EXPECT_EQ(CCrossRefTblView::PositionText(c.info), c.text) << c.info.GetElemName().toStdString();
        EXPECT_EQ(CCrossRefTblView::PositionKey(c.info), c.key) << c.info.GetElemName().toStdString();
    }
    EXPECT_FALSE(CCrossRefTblView::OpenCrossRefEntry(Use("D100", "MODBUS", CCrossRefInfo::kCryptOffset, -1)))
        << "a configuration use has no place to open";
}

// The table is a view of data built from the units, so neither the cells nor the rows can be
// edited by hand.
TEST_F(CrossRefTblViewTest, LoadsEveryUseReadOnlyAndNeverAsksToSave) {
    AddFourUnits();
    auto* view = OpenTable<CCrossRefTblView>(FILE_TYPE_CROSSREF);
    ASSERT_NE(view, nullptr);
    CVSFlexGrid& grid = *view->GetGrid();
    EXPECT_EQ(grid.Cols(), CCrossRefTblView::COLUMNS);
    EXPECT_TRUE(grid.ColHidden(CCrossRefTblView::COL_KEY));
    // One row for each entry, plus the header.
    EXPECT_EQ(grid.Rows(), Refs().GetCrossRefArray()->size() + 1);
    EXPECT_TRUE(Column(grid, CCrossRefTblView::COL_ELEMENT).contains(u"X10"_qs));
    EXPECT_TRUE(Column(grid, CCrossRefTblView::COL_ELEMENT).contains(u"Y0"_qs)) << "the step's action ladder";
    EXPECT_TRUE(Column(grid, CCrossRefTblView::COL_ELEMENT).contains(u"D31"_qs)) << "the ST unit";
    EXPECT_FALSE(view->CanEditCell(1, CCrossRefTblView::COL_ELEMENT));
    EXPECT_FALSE(view->CanChangeRows());
    auto* doc = qobject_cast<CCrossRefTblDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsEditLocked());
    // The document ignores the flag. SaveModified then returns true, which lets the window close
    // without a question.
    doc->SetModifiedFlag();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->SaveModified()) << "closing asks nothing";
}

// A step's own row names no chart element; only the uses inside its ladder do, shown and saved alike.
TEST_F(CrossRefTblViewTest, AStepsOwnRowNamesNoChartElement) {
    AddFourUnits();
    auto* view = OpenTable<CCrossRefTblView>(FILE_TYPE_CROSSREF);
    ASSERT_NE(view, nullptr);
    const CVSFlexGrid& grid = *view->GetGrid();
    const QStringList elements = Column(grid, CCrossRefTblView::COL_ELEMENT);
    const QStringList keys = Column(grid, CCrossRefTblView::COL_KEY);
    // Must hold before the lookups below: indexOf gives -1 for a missing element, and value(-1)
    // would quietly return an empty text.
    ASSERT_TRUE(elements.contains(u"S20"_qs));
    // The step's own row has 0,0 as ladder cell and nothing after the last comma, while Y0 from
    // its action ladder ends in S20. Both share the chart position 5,2.
    EXPECT_EQ(keys.value(elements.indexOf(u"S20"_qs)), u"5,2,0,0,"_qs);
    EXPECT_EQ(keys.value(elements.indexOf(u"Y0"_qs)), u"5,2,1,6,S20"_qs);

    // The entries go through a file into a fresh object, so the names compared are those that were
    // really stored.
    const QString path = Folder().SubFolder(u"saved"_qs) + u"/crossref.dat"_qs;
    ASSERT_TRUE(Refs().SaveFile(path));
    CCrossRefData saved;
    ASSERT_TRUE(saved.OpenFile(path));
    QStringList chartNames;
    for (const CCrossRefInfo* info : *saved.GetCrossRefArray()) {
        // Both names occur once in the four units, so two lines are enough to cover the step's own
        // row and the use inside it.
        if (info->GetElemName() == u"S20" || info->GetElemName() == u"Y0")
            chartNames << info->GetElemName() + u'@' + info->GetSFCName();
    }
    chartNames.sort();
    EXPECT_EQ(chartNames, (QStringList{u"S20@"_qs, u"Y0@S20"_qs}));
}

// Sorting has to move the project's entries along with the grid rows, because a row must still
// open its own use afterwards.
TEST_F(CrossRefTblViewTest, SortingReordersTheProjectsEntriesAndRowsStillOpenTheirUse) {
    AddFourUnits();
    auto* view = OpenTable<CCrossRefTblView>(FILE_TYPE_CROSSREF);
    ASSERT_NE(view, nullptr);
    CVSFlexGrid& grid = *view->GetGrid();
    const QStringList before = Column(grid, CCrossRefTblView::COL_POSITION);
    // The rows stay as they are, but the sort direction is turned all the same, which affects the
    // next sort.
    view->SortByColumn(CCrossRefTblView::COL_POSITION);
    EXPECT_EQ(Column(grid, CCrossRefTblView::COL_POSITION), before) << "positions are not sorted";

    view->SortByColumn(CCrossRefTblView::COL_FILE);
    QStringList files = Column(grid, CCrossRefTblView::COL_FILE);
    QStringList sorted = files;
    // Each sort turns the direction: after the position column this one runs descending.
    const bool ascending = view->GetSortDirection() == CTableView::SORT_ASCENDING;
    // Compares without regard to case and in the direction the view reports. Equal names count as
    // not less either way, as std::sort requires. Their order among themselves does not matter, as
    // only the names are compared.
    std::sort(sorted.begin(), sorted.end(), [ascending](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return ascending ? order < 0 : order > 0;
    });
    EXPECT_EQ(files, sorted);
    QStringList shown;
    // Columns 1 and 2 are the element and the file, joined in the same form as Elements().
    for (int row = 1; row < grid.Rows(); ++row)
        shown << grid.TextMatrix(row, 1) + u'@' + grid.TextMatrix(row, 2);
    EXPECT_EQ(Elements(), shown) << "the project's entries follow the grid";

    // 0 is the header row and so serves as "not found", which the assertion after the loop
    // catches.
    int pressRow = 0;
    for (int row = 1; row < grid.Rows() && pressRow == 0; ++row) {
        if (grid.TextMatrix(row, 1) == u"X10")
            pressRow = row;
    }
    ASSERT_GT(pressRow, 0);
    // Opens the unit by way of the sorted row. X10 stands only in Press at 3,2, so the cursor
    // shows whether the right use was reached.
    ASSERT_TRUE(view->OpenRow(pressRow));
    auto* ladder = qobject_cast<CLDView*>(GetDocManager().GetActiveView());
    ASSERT_NE(ladder, nullptr) << "the unit of the row opened";
    EXPECT_EQ(ladder->GetCursor().nRow, 3);
    EXPECT_EQ(ladder->GetCursor().nCol, 2);

    // The third sort turns the direction back to ascending, hence D0 before D10 before D20. D0 is
    // used by two units, and indexOf takes the first of its rows.
    view->SortByColumn(CCrossRefTblView::COL_ELEMENT);
    const QStringList elements = Column(grid, CCrossRefTblView::COL_ELEMENT);
    EXPECT_LT(elements.indexOf(u"D10"_qs), elements.indexOf(u"D20"_qs));
    EXPECT_LT(elements.indexOf(u"D0"_qs), elements.indexOf(u"D10"_qs));
}

// The table outlives the files it names, so opening has to cope with a unit that has disappeared
// since the rows were loaded.
TEST_F(CrossRefTblViewTest, RowsThatCannotOpenOpenNothing) {
    const std::uint32_t gone = AddText(FILE_TYPE_IL, u"Gone"_qs, u"MOV D1 D2\n"_qs);
    auto* view = OpenTable<CCrossRefTblView>(FILE_TYPE_CROSSREF);
    ASSERT_NE(view, nullptr);
    // Removed only after the table was loaded. Done earlier, the unit could not have been read and
    // there would be no row to try.
    QFile::remove(Entry(gone).strPath);
    CMDIChildFrame* table = GetDocManager().GetActiveFrame();
    ASSERT_GT(view->GetGrid()->Rows(), 1);
    // A missing file gives the editor's notice and nothing opens.
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(view->OpenRow(1));
    // The table is still the active window, so the failed attempt left no empty editor behind.
    EXPECT_EQ(GetDocManager().GetActiveFrame(), table);
    // An entry names its unit by a bare file name. Names with a folder part, upwards or downwards,
    // are refused without a notice.
    EXPECT_FALSE(CCrossRefTblView::OpenCrossRefEntry(Use("D1", "../Gone.IL", 0, -1)));
    EXPECT_FALSE(CCrossRefTblView::OpenCrossRefEntry(Use("D1", "sub/Gone.IL", 0, -1)));
}

// Way 1 shows global symbols in place of addresses, way 0 the addresses again. D20 turns into
// Level and back, so the change to the entries must be reversible.
TEST_F(CrossRefTblViewTest, SymbolSwitchRewritesTheElementsAndReloads) {
    AddText(FILE_TYPE_IL, u"Dose"_qs, u"MOV D0 D20\n"_qs);
    // The symbol is added before the table opens, so it is known when the switch looks for names.
    theApp.GetDataCenter()->GetGVTList()->Add(std::make_unique<CGVTItem>("Level", "D20"));
    auto* view = OpenTable<CCrossRefTblView>(FILE_TYPE_CROSSREF);
    ASSERT_NE(view, nullptr);
    auto* doc = qobject_cast<CCrossRefTblDoc*>(view->GetDocument());
    doc->SetAddressingWay(1);
    EXPECT_TRUE(Column(*view->GetGrid(), CCrossRefTblView::COL_ELEMENT).contains(u"Level"_qs));
    doc->SetAddressingWay(0);
    EXPECT_FALSE(Column(*view->GetGrid(), CCrossRefTblView::COL_ELEMENT).contains(u"Level"_qs));
}

TEST_F(CrossRefTblViewTest, ContextMenuGoesToTheUseOfTheCurrentRow) {
    AddLadder(u"Alarm"_qs, [](CLDData& ladder) { Put(ladder, CLDElement::ContactOn, u"X10"_qs, 3, 2); });
    auto* view = OpenTable<CCrossRefTblView>(FILE_TYPE_CROSSREF);
    ASSERT_NE(view, nullptr);
    CVSFlexGrid& grid = *view->GetGrid();
    // One use and the header, so row 1 can only be the contact in Alarm.
    ASSERT_EQ(grid.Rows(), 2);
    QStringList offered;
    // Each action is noted as its command number with + for enabled or - for disabled. The
    // function refers to the local list, so the previous one must be put back before the test
    // ends.
    const ContextMenuShower previous = SetContextMenuShower([&](QMenu& menu, const QPoint&, QWidget*) {
        for (QAction* action : menu.actions())
            offered << QString::number(action->data().toInt()) + (action->isEnabled() ? u'+' : u'-');
        return menu.actions().value(0);
    });
    // The command takes its use from the current row, which is why a cell is selected before the
    // menu event is sent.
    grid.Select(1, CCrossRefTblView::COL_CONTEXT);
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
    // Sent directly and not posted, so the menu has been handled and the unit opened by the time
    // this returns.
    QCoreApplication::sendEvent(view, &click);
    SetContextMenuShower(previous);
    EXPECT_EQ(offered, QStringList{u"32983+"_qs});
    auto* ladder = qobject_cast<CLDView*>(GetDocManager().GetActiveView());
    ASSERT_NE(ladder, nullptr);
    EXPECT_EQ(ladder->GetCursor().nRow, 3);
}

} // namespace
