// The user variable table in the project compare (two aligned sets side by side, read-only, in step) and
// its export for an HMI, which needs the compiled addresses.
#include "customvartestsupport.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/filedialogs.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

// Puts two views over aligned sets next to each other, and runs the HMI export of an ordinary
// table against the compiled variables. In compare mode each view takes over its set and knows the
// other view, so that a step in one moves the current row in both. For the export the test fills
// the compiled set by hand, first without one of the table's variables and then completely.
class CustomVarCompareTest : public CustomVarFixture {};

std::unique_ptr<CCustomVarData> MakeSet(const QList<std::pair<QString, QString>>& vars) {
    auto set = std::make_unique<CCustomVarData>();
    // EXPECT is used since an ASSERT cannot stand in a function that returns a value.
    for (const auto& [name, type] : vars)
        EXPECT_TRUE(set->AddVar(name)->SetDataTypeByStr(type));
    return set;
}

TEST_F(CustomVarCompareTest, BothSidesShowAlignedMarkedRowsAndStepTogether) {
    auto own = MakeSet({{u"Same"_qs, u"INT"_qs}, {u"Changed"_qs, u"INT"_qs}, {u"Mine"_qs, u"BOOL"_qs}});
    auto other = MakeSet({{u"Same"_qs, u"INT"_qs}, {u"Changed"_qs, u"DINT"_qs}, {u"Theirs"_qs, u"REAL"_qs}});
    // This has to come before the sets are moved into the views, as both pointers are empty
    // afterwards.
    own->UpdateCompareData(*other);
    CCustomVarView left, right;
    left.SetCompareMode(std::move(own), &right);
    right.SetCompareMode(std::move(other), &left);
    left.OnInitialUpdate();
    right.OnInitialUpdate();
    CVSFlexGrid* l = left.GetGrid();
    CVSFlexGrid* r = right.GetGrid();
    // Mine and Theirs exist on one side each, and the alignment still gives both grids the same
    // number of rows.
    ASSERT_EQ(l->Rows(), r->Rows());
    EXPECT_EQ(l->GetSelectionMode(), CVSFlexGrid::SelectionByRow);
    // Changed is an INT on one side and a DINT on the other, hence red; Same is equal and stays
    // black.
    EXPECT_EQ(l->CellForeColor(2, C::COL_NAME), QColor(255, 0, 0));
    EXPECT_EQ(l->CellForeColor(1, C::COL_NAME), QColor(0, 0, 0));
    // A placeholder row shows nothing but its number.
    right.GetVarData()->GetAt(2)->m_cCompareMark = 0x80 | 2;
    // The mark was changed directly in the set, so the grid has to be rebuilt to show it.
    right.Reload();
    EXPECT_EQ(r->TextMatrix(3, C::COL_NAME), QString());
    EXPECT_EQ(r->TextMatrix(3, C::COL_ROW), u"3"_qs);
    // Nothing edits in compare mode.
    for (int col = C::COL_NAME; col < C::COL_COUNT; ++col) {
        // Editable answers for the current cell, so each column is made current in turn.
        l->SetRow(2);
        l->SetCol(col);
        EXPECT_EQ(l->Editable(), CVSFlexGrid::EditNone) << col;
    }
    EXPECT_FALSE(left.IsEditable());

    l->SetRow(1);
    ASSERT_TRUE(left.StepToDifference(true));
    EXPECT_EQ(l->Row(), 2);
    EXPECT_EQ(r->Row(), 2);
    ASSERT_TRUE(left.StepToDifference(true));
    EXPECT_GT(l->Row(), 2);
    EXPECT_EQ(r->Row(), l->Row());
    ASSERT_TRUE(left.StepToDifference(false));
    EXPECT_EQ(l->Row(), 2);
    l->SetRow(1);
    // Row 1 is equal and has nothing before it, so the step back reports that it found no
    // difference.
    EXPECT_FALSE(left.StepToDifference(false));
}

TEST_F(CustomVarCompareTest, HmiExportNeedsEveryCompiledAddress) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Level"_qs, u"INT"_qs);
    AddVar(u"Speed"_qs, u"REAL"_qs);
    CCustomVarData* compiled = theApp.GetDataCenter()->GetVarCompileData();
    ASSERT_NE(compiled, nullptr);
    // Emptied and given only Level, the compiled set lacks Speed, which is the name the message
    // must contain.
    compiled->Release();
    compiled->AddVar(u"Level"_qs)->SetDataTypeByStr(u"INT"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_EXPORT_HMI);
    EXPECT_EQ(Boxes(), QStringList{u"84"_qs});
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"Speed"_qs));

    CVarItem* speed = compiled->AddVar(u"Speed"_qs);
    speed->SetDataTypeByStr(u"REAL"_qs);
    // Speed now has a compiled address, D200, and the same command goes through.
    speed->UpdateAddrNew(CVarItem::GetAddrByElem(u"D"_qs, 200, 0));
    const QString path = QDir(Folder().SubFolder(u"hmi"_qs)).filePath(u"HMI.csv"_qs);
    Dialogs().ExpectPrompt({true, path, {}, CsvFileFilters()[1].first});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(C::ID_EXPORT_HMI);
    // Boxes accumulate over the test, so the first refusal is still at the front.
    EXPECT_EQ(Boxes(), (QStringList{u"84"_qs, u"210916"_qs}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Speed"));
    EXPECT_TRUE(text.contains("Level"));
}

} // namespace
