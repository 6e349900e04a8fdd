// The element memory table: the cell rules as plain functions, and the dialog over a real image file of a
// temp project, edited, imported, exported, uploaded and saved through its widgets.

#include "idefixture.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/elemmemorydlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "fakedobrin.h"
#include "platform/codepage.h"
#include "platform/formatter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using elemmemory::CellText;
using AREA = CElemMemoryData::EnumArea;

// Takes the D size first, while InitData wants M before D. Image(data, 20) gives D0 to D19 and
// leaves M, R and W with size 0.
CElemMemoryData& Image(CElemMemoryData& data, int d, int m = 0, int r = 0, int w = 0) {
    data.InitData(m, d, r, w, 1);
    return data;
}

// The defaults are decimal display, low word first and pairs starting at even elements.
ElemMemoryView View(int area, int type, bool hex = false, bool lowFirst = true, bool odd = false) {
    ElemMemoryView view;
    view.area = area;
    view.dataType = type;
    view.hex = hex;
    view.lowWordFirst = lowFirst;
    view.oddAlign = odd;
    return view;
}

// Typed values as the words they store at element 0 and back as the cell shows them.
TEST(ElemMemoryCellsTest, TypedValuesStoreTheirWords) {
    // first and second are the words expected at elements 0 and 1 after the store; shown is the
    // text of the cell afterwards.
    struct Case {
        ElemMemoryView view;
        const char16_t* typed;
        quint16 first, second;
        const char16_t* shown;
    };
    // -2 in 32 bits is 0xFFFFFFFE: low word first puts 0xFFFE into element 0 and 0xFFFF into
    // element 1, high word first the reverse. 1.5 as a float is 0x3FC00000, which splits the same
    // way. An empty text counts as 0 in hexadecimal, though RefusedTexts shows decimal INT
    // rejecting it.
    const Case cases[] = {
        {View(AREA::AREA_D, ElemMemoryView::DINT), u"-2", 0xFFFE, 0xFFFF, u"-2"},
        {View(AREA::AREA_D, ElemMemoryView::DINT, false, false), u"-2", 0xFFFF, 0xFFFE, u"-2"},
        {View(AREA::AREA_R, ElemMemoryView::REAL), u"1.5", 0x0000, 0x3FC0, u"1.500000"},
        {View(AREA::AREA_R, ElemMemoryView::REAL, false, false), u" -1.5 ", 0xBFC0, 0x0000, u"-1.500000"},
        {View(AREA::AREA_D, ElemMemoryView::INT, true), u"7fff", 0x7FFF, 0, u"7FFF"},
        {View(AREA::AREA_D, ElemMemoryView::INT), u"-32768", 0x8000, 0, u"-32768"},
        {View(AREA::AREA_D, ElemMemoryView::DINT), u"2147483647", 0xFFFF, 0x7FFF, u"2147483647"},
        {View(AREA::AREA_D, ElemMemoryView::INT), u"-1", 0xFFFF, 0, u"-1"},
        {View(AREA::AREA_W, ElemMemoryView::DINT, true), u"FFFFFFFF", 0xFFFF, 0xFFFF, u"FFFFFFFF"},
        {View(AREA::AREA_W, ElemMemoryView::DINT, true), u"", 0, 0, u"00000000"},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        CElemMemoryData data;
        // A fresh image for each case: the expected 0 in element 1 then shows that a 16-bit store
        // leaves the neighbour alone.
        Image(data, 20, 20, 20, 20);
        quint32 value = 0;
        // One quint32 carries the parsed value of every type; the same view must go to StoreValue,
        // which decides from it how many words to write and in which order.
        ASSERT_EQ(elemmemory::ParseValue(c.view, typed, value), elemmemory::ValueError::None)
            << typed.toStdString();
        elemmemory::StoreValue(c.view, data, 0, value);
        EXPECT_EQ(data.GetWord(c.view.area, 0), c.first) << typed.toStdString();
        EXPECT_EQ(data.GetWord(c.view.area, 1), c.second) << typed.toStdString();
        // Row 0 and column 0 are headings, so element 0 is shown in cell 1, 1.
        EXPECT_EQ(CellText(c.view, data, 1, 1), QString::fromUtf16(c.shown)) << typed.toStdString();
    }
    // Eight F digits in hexadecimal read as -1 in the decimal display.
    CElemMemoryData data;
    Image(data, 20);
    data.SetWord(AREA::AREA_D, 0, 0xFFFF);
    data.SetWord(AREA::AREA_D, 1, 0xFFFF);
    EXPECT_EQ(CellText(View(AREA::AREA_D, ElemMemoryView::DINT), data, 1, 1), u"-1"_qs);
}

TEST(ElemMemoryCellsTest, RefusedTexts) {
    // Hexadecimal input has one error for any bad character, a minus sign included. In decimal,
    // Number means the text has the wrong form and Range means a whole number just too large for
    // the type, such as 32768 for INT. A digit string as long as the one with 23 nines is reported
    // as Number, not Range, and a REAL takes no exponent.
    const struct {
        ElemMemoryView view;
        const char16_t* typed;
        elemmemory::ValueError error;
    } cases[] = {
        {View(AREA::AREA_D, ElemMemoryView::INT, true), u"12G", elemmemory::ValueError::Hex},
        {View(AREA::AREA_D, ElemMemoryView::DINT, true), u"-1", elemmemory::ValueError::Hex},
        {View(AREA::AREA_D, ElemMemoryView::INT), u"1.5", elemmemory::ValueError::Number},
        {View(AREA::AREA_D, ElemMemoryView::INT), u"", elemmemory::ValueError::Number},
        {View(AREA::AREA_D, ElemMemoryView::DINT), u"--3", elemmemory::ValueError::Number},
        {View(AREA::AREA_D, ElemMemoryView::INT), u"99999999999999999999999", elemmemory::ValueError::Number},
        {View(AREA::AREA_D, ElemMemoryView::REAL), u"1.2.3", elemmemory::ValueError::Number},
        {View(AREA::AREA_D, ElemMemoryView::REAL), u"1e5", elemmemory::ValueError::Number},
        {View(AREA::AREA_D, ElemMemoryView::INT), u"99999", elemmemory::ValueError::Range},
        {View(AREA::AREA_D, ElemMemoryView::INT), u"32768", elemmemory::ValueError::Range},
        {View(AREA::AREA_D, ElemMemoryView::INT), u"-32769", elemmemory::ValueError::Range},
        {View(AREA::AREA_D, ElemMemoryView::DINT), u"2147483648", elemmemory::ValueError::Range},
        {View(AREA::AREA_D, ElemMemoryView::DINT), u"-2147483649", elemmemory::ValueError::Range},
    };
    for (const auto& c : cases) {
        quint32 value = 0;
        EXPECT_EQ(elemmemory::ParseValue(c.view, QString::fromUtf16(c.typed), value), c.error)
            << QString::fromUtf16(c.typed).toStdString();
    }
}

// Odd alignment shifts the pairs by one; a pair whose second element lies past the area is shown empty and
// nothing is written there, while the 16-bit view still shows and edits its first element.
TEST(ElemMemoryCellsTest, PairsAlignmentAndTheAreaEnd) {
    CElemMemoryData data;
    Image(data, 5);
    // D0 to D4 hold 1 to 5, so each value is its element number plus one.
    for (int e = 0; e < 5; ++e)
        data.SetWord(AREA::AREA_D, e, quint16(e + 1));
    const ElemMemoryView odd = View(AREA::AREA_D, ElemMemoryView::DINT, true, true, true);
    EXPECT_EQ(elemmemory::CellElement(odd, 1, 1), 1);
    // The first odd pair is D1 = 2 and D2 = 3. The low word comes first in memory, so the 3
    // becomes the upper half of the text.
    EXPECT_EQ(CellText(odd, data, 1, 1), u"00030002"_qs);
    // Column 3 starts at element 1 + 2 * 2 = 5.
    EXPECT_EQ(CellText(odd, data, 1, 3), QString()) << "elements 5 and 6 lie past D4";
    const ElemMemoryView even = View(AREA::AREA_D, ElemMemoryView::DINT, true);
    // Column 3 starts at element 4, which exists, but the pair needs both of its halves.
    EXPECT_EQ(CellText(even, data, 1, 3), QString()) << "element 5 lies past D4";
    EXPECT_FALSE(elemmemory::CellInArea(even, data, 1, 3));
    // The store is dropped as a whole: D4 keeps its 5 instead of taking the low word, and the area
    // does not grow to make room.
    elemmemory::StoreValue(even, data, 4, 0x12345678);
    EXPECT_EQ(data.GetWord(AREA::AREA_D, 4), 5);
    EXPECT_EQ(data.GetAreaSize(AREA::AREA_D), 5);
    const ElemMemoryView narrow = View(AREA::AREA_D, ElemMemoryView::INT);
    EXPECT_TRUE(elemmemory::CellInArea(narrow, data, 1, 5));
    EXPECT_EQ(CellText(narrow, data, 1, 5), u"5"_qs);
    // Column 6 is element 5, one past the end.
    EXPECT_EQ(CellText(narrow, data, 1, 6), QString());
    // Column 0 gives the number of the row's first element.
    EXPECT_EQ(CellText(narrow, data, 1, 0), u"0"_qs);
}

TEST(ElemMemoryCellsTest, TextPacking) {
    // The first character goes into the low byte: A is 0x41 and B is 0x42, which gives 0x4241.
    EXPECT_EQ(elemmemory::PackText(u"AB"_qs, 20), QList<quint16>{0x4241});
    // An odd character count leaves the last high byte zero.
    EXPECT_EQ(elemmemory::PackText(u"ABC"_qs, 20), (QList<quint16>{0x4241, 0x0043}));
    // The second argument limits the characters, not the words: with 4 the E is dropped and two
    // words remain.
    EXPECT_EQ(elemmemory::PackText(u"ABCDE"_qs, 4), (QList<quint16>{0x4241, 0x4443}));
    EXPECT_EQ(elemmemory::WordToCharText(0x4241), u"AB"_qs);
    // A zero byte shows nothing, a byte that is no printable character the placeholder.
    EXPECT_EQ(elemmemory::WordToCharText(0x0041), u"A"_qs);
    EXPECT_EQ(elemmemory::WordToCharText(0x4100), u"A"_qs);
    EXPECT_EQ(elemmemory::WordToCharText(0), QString());
    // The low byte 0x41 reads as A, the high byte 0x07 is a control character.
    EXPECT_EQ(elemmemory::WordToCharText(0x0741), QString(u'A') + elemmemory::kUnprintable);
    EXPECT_EQ(elemmemory::WordToCharText(0x7F1B), QString(2, elemmemory::kUnprintable));

    CElemMemoryData data;
    Image(data, 25);
    // 0x3030 is two zero digits, so every word adds two characters to the row's text.
    for (int e = 0; e < 25; ++e)
        data.SetWord(AREA::AREA_D, e, 0x3030);
    const ElemMemoryView view = View(AREA::AREA_D, ElemMemoryView::INT);
    // Rows hold ten elements, so row 3 starts at element 20 and only 20 to 24 exist: five words,
    // ten characters. Column 11 is the text column of the 16-bit view.
    EXPECT_EQ(CellText(view, data, 3, 11), u"0000000000"_qs) << "the last row shows its five words";
    // Ten words from element 20 would reach element 29; those beyond 24 are dropped.
    elemmemory::StoreWords(data, AREA::AREA_D, 20, QList<quint16>(10, 0));
    EXPECT_EQ(data.GetAreaSize(AREA::AREA_D), 25) << "nothing is written past the area";
    EXPECT_EQ(data.GetWord(AREA::AREA_D, 19), 0x3030);
    EXPECT_EQ(CellText(View(AREA::AREA_M, ElemMemoryView::INT), data, 1, 11), QString());
}

TEST(ElemMemoryCellsTest, JumpCells) {
    // Element 25 in the 16-bit view is row 25 / 10 + 1 = 3 and column 25 % 10 + 1 = 6. In pairs
    // the 5 left over is halved, giving column 5 / 2 + 1 = 3. Odd alignment first takes one off:
    // 21 becomes 20, which is row 3, column 1. Element 0 lies before the first odd pair and goes
    // to the first cell. M is not shown in pairs, so DINT changes nothing there.
    const struct {
        ElemMemoryView view;
        int n;
        QPoint cell; // column, row
    } cases[] = {
        {View(AREA::AREA_D, ElemMemoryView::INT), 25, {6, 3}},
        {View(AREA::AREA_D, ElemMemoryView::DINT), 25, {3, 3}},
        {View(AREA::AREA_D, ElemMemoryView::DINT, false, true, true), 25, {3, 3}},
        {View(AREA::AREA_D, ElemMemoryView::DINT, false, true, true), 21, {1, 3}},
        {View(AREA::AREA_D, ElemMemoryView::DINT, false, true, true), 0, {1, 1}},
        {View(AREA::AREA_M, ElemMemoryView::DINT), 25, {6, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(elemmemory::JumpCell(c.view, c.n), c.cell) << c.n;
}

// Every value survives an export and an import in both encodings; rows the table cannot place are left out.
TEST(ElemMemoryCellsTest, CsvRoundTripAndIgnoredRows) {
    QTemporaryDir dir;
    CElemMemoryData source;
    Image(source, 30, 16, 12, 7);
    // The factor spreads the values over the whole 16-bit range and the cast wraps them. From
    // element 9 on, values pass 32767, so words with the top bit set take part in the round trip,
    // and the area term makes equal elements of different areas differ.
    for (int area : {AREA::AREA_D, AREA::AREA_R, AREA::AREA_W})
        for (int e = 0; e < source.GetAreaSize(area); ++e)
            source.SetWord(area, e, quint16(e * 4099 + area * 7 - 20));
    // M elements hold bits, so they get only 0 or 1.
    for (int e = 0; e < 16; e += 3)
        source.SetWord(AREA::AREA_M, e, 1);
    const QList<tagCsvData> rows = elemmemory::ExportRows(source, 3, u"Element"_qs, u"Value"_qs);
    // One heading row, then one row for each element of D, M, R and W.
    ASSERT_EQ(rows.size(), 1 + 30 + 16 + 12 + 7);
    EXPECT_EQ(rows[0].arrData, (QStringList{u"Element"_qs, u"Value"_qs}));
    // Row 0 is the heading and rows 1 to 30 are D0 to D29, so M begins at row 31.
    EXPECT_EQ(rows[31].arrData, (QStringList{u"M0"_qs, u"1"_qs}));
    for (int ansi : {1, 0}) {
        const QString path = dir.filePath(QStringLiteral("Element%1.csv").arg(ansi));
        ASSERT_TRUE(CCsvDataManager::SaveData(rows, path, ansi));
        QList<tagCsvData> read;
        // LoadData is not told the encoding, so it has to cope with either file by itself.
        ASSERT_TRUE(CCsvDataManager::LoadData(read, path));
        CElemMemoryData target;
        Image(target, 30, 16, 12, 7);
        // The result counts the rows that were stored; the heading is the one row left out.
        EXPECT_EQ(elemmemory::ImportRows(target, read), rows.size() - 1);
        // CompareData returns 1 for equal images.
        EXPECT_EQ(target.CompareData(source), 1) << ansi;
    }
    // Without R and W in the model only D and M go out.
    EXPECT_EQ(elemmemory::ExportRows(source, 1, {}, {}).size(), 1 + 30 + 16);

    CElemMemoryData target;
    Image(target, 10, 10);
    // A known value, so that a rejected row can be told from one that stored 0.
    target.SetWord(AREA::AREA_D, 3, 77);
    // The rows fail in different ways: D10 is one past the area, X1 names no area, D has no
    // number, D1 has no value, D-1 is negative, abc is no number and 1e400 is too large for a
    // double. Only m2 and d4 are stored, which also shows that small letters are accepted.
    const QList<tagCsvData> odd = {
        {{u"header"_qs}},          {{u"d3"_qs, u"abc"_qs}}, {{u"D10"_qs, u"5"_qs}},
        {{u"X1"_qs, u"5"_qs}},     {{u"D"_qs, u"5"_qs}},    {{u"D1"_qs}},
        {{u"D-1"_qs, u"5"_qs}},    {{u"m2"_qs, u"-7"_qs}},  {{u"d4"_qs, u"70000"_qs}},
        {{u"D5"_qs, u"1e400"_qs}},
    };
    EXPECT_EQ(elemmemory::ImportRows(target, odd), 2);
    EXPECT_EQ(target.GetWord(AREA::AREA_D, 3), 77) << "a value that is no number keeps the stored one";
    // In M any value other than 0 would have to become ON; here -7 is stored as 1.
    EXPECT_EQ(target.GetWord(AREA::AREA_M, 2), 1);
    // 70000 - 65536 = 4464: the import keeps the low 16 bits, where typing such a number into an
    // INT cell is refused with a message.
    EXPECT_EQ(target.GetWord(AREA::AREA_D, 4), 4464);
    EXPECT_EQ(target.GetAreaSize(AREA::AREA_D), 10);
}

// The dialog over a temp project of a fake model: element memory type 3 (D 0-7999, M 0-99, R 0-49,
// W 0-19) with the word order option.
class ElemMemoryDlgTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        model.hardware.ranges = {
            {u"M"_qs, {0, 99}}, {u"D"_qs, {0, 7999}}, {u"R"_qs, {0, 49}}, {u"W"_qs, {0, 19}}};
        model.hardware.character.ElemMemoryType = 3;
        model.hardware.character.SupportEndMode = 1;
        ASSERT_TRUE(StartIde());
        ASSERT_TRUE(theApp.CreateModelDobrins(u"FAKE"_qs));
        // Needs the hardware object that CreateModelDobrins has just made, so it cannot come
        // earlier.
        hub.SetHardwareFile(u"FAKE.so"_qs, theApp.GetHardwareDobrin(), 0);
        hub.SetProjectPath(dir.path());
        theApp.SetDataCenter(&hub);
        // Only a name so far: no table file exists until a dialog saves one.
        path = dir.filePath(u"ELEM.elem"_qs);
    }
    // theApp holds a plain pointer to the fixture's hub, so it is cleared before the fixture goes
    // away.
    void TearDown() override {
        theApp.SetDataCenter(nullptr);
        theApp.ReleaseModelDobrins();
        IdeFixture::TearDown();
    }
    // Calls OnInitDialog directly and runs no modal loop. The dialog's result therefore stays 0
    // until OnOK or OnCancel closes it, which the tests use to tell whether it is still open.
    std::unique_ptr<CElemMemoryDlg> Open() {
        auto dialog = std::make_unique<CElemMemoryDlg>(path);
        EXPECT_TRUE(dialog->OnInitDialog());
        return dialog;
    }
    // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
    // signal is sent by hand.
    static void Choose(CElemMemoryDlg& dialog, int id, int index) {
        auto* list = Control<QComboBox>(&dialog, id);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    static void Press(CElemMemoryDlg& dialog, int id) {
        QTest::mouseClick(Control<QPushButton>(&dialog, id), Qt::LeftButton);
    }
    // A click toggles the box: a second Tick on the same dialog turns the option off again.
    static void Tick(CElemMemoryDlg& dialog, int id) {
        QTest::mouseClick(Control<QCheckBox>(&dialog, id), Qt::LeftButton);
    }
    // Reads the table from disk into a new object, so it shows what was saved and not what a
    // dialog holds in memory.
    std::unique_ptr<CElemMemoryData> Saved() {
        auto data = std::make_unique<CElemMemoryData>();
        EXPECT_TRUE(data->OpenElemMemory(path));
        return data;
    }

    FakeDobrinFactory model;
    CDataManageCenter hub;
    QTemporaryDir dir;
    QString path;
};

TEST_F(ElemMemoryDlgTest, AreasRangesAndTheBitArea) {
    auto dialog = Open();
    CVSFlexGrid* grid = dialog->Grid();
    EXPECT_EQ(Control<QComboBox>(dialog.get(), CElemMemoryDlg::IDC_AREA)->count(), 4);
    EXPECT_EQ(Control<QLineEdit>(dialog.get(), CElemMemoryDlg::IDC_RANGE)->text(), u"D0 - D7999"_qs);
    // 8000 elements at ten to a row make 800 rows, plus the heading row.
    EXPECT_EQ(grid->Rows(), 801);
    // The element number, ten values and the text column.
    EXPECT_EQ(grid->Cols(), 12);

    Choose(*dialog, CElemMemoryDlg::IDC_AREA, 1);
    EXPECT_EQ(Control<QLineEdit>(dialog.get(), CElemMemoryDlg::IDC_RANGE)->text(), u"M0 - M99"_qs);
    EXPECT_FALSE(Control<QComboBox>(dialog.get(), CElemMemoryDlg::IDC_DATA_TYPE)->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(dialog.get(), CElemMemoryDlg::IDC_DISPLAY)->isEnabled());
    EXPECT_EQ(grid->Row(), 1) << "an area change goes to element 0";
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->TextMatrix(0, 0), u"M"_qs);
    // The choice list belongs to the grid, not to a cell, so the cell has to be entered before the
    // list is read.
    EnterCell(*grid, 1, 3);
    EXPECT_EQ(grid->ComboList(), u"ON|OFF"_qs);
    EditCellText(*grid, 1, 3, u"ON"_qs);
    // Column 3 is element 2, as column 1 is element 0.
    EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_M, 2), 1);
    EditCellText(*grid, 1, 3, u"OFF"_qs);
    EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_M, 2), 0);
    Tick(*dialog, CElemMemoryDlg::IDC_STRING_INPUT);
    EnterCell(*grid, 1, 11);
    EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone) << "M has no text column to edit";
    EXPECT_TRUE(dialog->IsModified());
}

TEST_F(ElemMemoryDlgTest, EditsTextAndRefusals) {
    hub.GetSysBlockInfoPtr()->AdvanceSetting.wValue = 0x20; // big-endian data: high word first
    auto dialog = Open();
    CVSFlexGrid* grid = dialog->Grid();
    Choose(*dialog, CElemMemoryDlg::IDC_DATA_TYPE, ElemMemoryView::DINT);
    // The element number, five pairs and the text column.
    EXPECT_EQ(grid->Cols(), 7);
    EditCellText(*grid, 1, 1, u"-2"_qs);
    // -2 is 0xFFFFFFFE, and its high word now goes into the lower element.
    EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_D, 0), 0xFFFF);
    EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_D, 1), 0xFFFE);

    Choose(*dialog, CElemMemoryDlg::IDC_DATA_TYPE, ElemMemoryView::INT);
    Choose(*dialog, CElemMemoryDlg::IDC_DISPLAY, 1);
    // The answer has to be queued before the edit, because the message opens while EditCellText is
    // still running.
    Dialogs().ExpectBox(platform::IDOK);
    EditCellText(*grid, 1, 3, u"12G"_qs);
    EXPECT_EQ(Dialogs().Keys().last(), u"210861"_qs);
    EXPECT_EQ(grid->TextMatrix(1, 3), u"0000"_qs) << "the stored value shows again";
    Choose(*dialog, CElemMemoryDlg::IDC_DISPLAY, 0);
    Dialogs().ExpectBox(platform::IDOK);
    EditCellText(*grid, 1, 3, u"x1"_qs);
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210290"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"x1"_qs));
    EXPECT_EQ(grid->TextMatrix(1, 3), u"0"_qs);
    // A number the INT cell cannot hold is refused with the type's range, the cell keeps its value.
    Dialogs().ExpectBox(platform::IDOK);
    EditCellText(*grid, 1, 3, u"99999"_qs);
    EXPECT_EQ(Dialogs().Keys().last(), u"210429"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"32767"_qs));
    EXPECT_EQ(grid->TextMatrix(1, 3), u"0"_qs);
    EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_D, 2), 0);

    // Text: only with string input, the row's first element takes "AB"; a cleared text zeroes that row.
    EnterCell(*grid, 2, 11);
    EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone);
    Tick(*dialog, CElemMemoryDlg::IDC_STRING_INPUT);
    // Fills the elements with a value other than 0, so that a cleared word and an untouched one
    // can be told apart below.
    for (int e = 0; e < 30; ++e)
        dialog->m_ElemData.SetWord(AREA::AREA_D, e, 7);
    // Row 2 covers elements 10 to 19. Two characters fill one word, so element 11 keeps its 7.
    EditCellText(*grid, 2, 11, u"AB"_qs);
    EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_D, 10), 0x4241);
    EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_D, 11), 7);
    EditCellText(*grid, 2, 11, QString());
    // Starts one element before the row and ends one after it, to catch a clear that runs over
    // either edge.
    for (int e = 9; e <= 20; ++e)
        EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_D, e), e >= 10 && e < 20 ? 0 : 7) << e;

    // The jump: element 25 in a 32-bit view with odd alignment is row 3, column 3.
    Choose(*dialog, CElemMemoryDlg::IDC_DATA_TYPE, ElemMemoryView::DINT);
    // With odd alignment, 25 - 1 = 24 gives row 24 / 10 + 1 = 3 and column 4 / 2 + 1 = 3.
    Tick(*dialog, CElemMemoryDlg::IDC_ODD_ALIGN);
    auto* jump = Control<QLineEdit>(dialog.get(), CElemMemoryDlg::IDC_JUMP);
    jump->clear();
    QTest::keyClicks(jump, u"25"_qs);
    QTest::keyClick(jump, Qt::Key_Return);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(dialog->result(), 0) << "Enter does not close the dialog";
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(ElemMemoryDlgTest, CancelAsksAndOkSavesTheViewSettings) {
    {
        auto dialog = Open();
        EditCellText(*dialog->Grid(), 1, 1, u"12"_qs);
        Dialogs().ExpectBox(platform::IDCANCEL);
        dialog->OnCancel();
        EXPECT_EQ(dialog->result(), 0) << "Cancel on the question stays";
        // The same dialog is asked a second time, since the first answer left it open.
        Dialogs().ExpectBox(platform::IDNO);
        dialog->OnCancel();
        EXPECT_FALSE(QFile::exists(path)) << "No discards";
    }
    {
        auto dialog = Open();
        EditCellText(*dialog->Grid(), 1, 2, u"34"_qs);
        // Yes saves and closes as OK would, so the result is IDOK although OnCancel was called.
        Dialogs().ExpectBox(platform::IDYES);
        dialog->OnCancel();
        EXPECT_EQ(dialog->result(), CScrollDialog::IDOK);
        EXPECT_EQ(Saved()->GetWord(AREA::AREA_D, 1), 34);
    }
    auto dialog = Open();
    EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_D, 1), 34);
    // No cell is edited from here on: only view settings change, and OnOK has to write them all
    // the same. List index 2 is R.
    Choose(*dialog, CElemMemoryDlg::IDC_AREA, 2);
    Choose(*dialog, CElemMemoryDlg::IDC_DATA_TYPE, ElemMemoryView::REAL);
    Choose(*dialog, CElemMemoryDlg::IDC_DISPLAY, 1);
    Tick(*dialog, CElemMemoryDlg::IDC_ODD_ALIGN);
    Tick(*dialog, CElemMemoryDlg::IDC_STRING_INPUT);
    dialog->OnOK();
    const auto saved = Saved();
    EXPECT_EQ(saved->m_nAreaIndex, 2u);
    EXPECT_EQ(saved->m_nDataType, 2u);
    EXPECT_EQ(saved->m_nFormat, 1u);
    EXPECT_EQ(saved->m_bOddAlign, 1u);
    EXPECT_EQ(saved->m_bStringInput, 1u);
    EXPECT_EQ(saved->GetAreaSize(AREA::AREA_R), 50);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(ElemMemoryDlgTest, ExportImportAndUnreadableFiles) {
    auto dialog = Open();
    // The last element of D and, below, of W, to catch an export or import that stops short.
    // 0x8000 has the top bit set and appears in the file as -32768.
    dialog->m_ElemData.SetWord(AREA::AREA_D, 7999, 0x8000);
    dialog->m_ElemData.SetWord(AREA::AREA_W, 19, 5);
    const QString csv = dir.filePath(u"Element.csv"_qs);
    // The file prompt and the message box are answered from queues, so both answers are set before
    // the button is pressed.
    Dialogs().ExpectPrompt({true, csv, {}, CsvFileFilters()[0].first});
    Dialogs().ExpectBox(platform::IDOK);
    Press(*dialog, CElemMemoryDlg::IDC_EXPORT);
    EXPECT_EQ(Dialogs().Keys().last(), u"3996604"_qs);
    // The file types read as words and name the code page.
    EXPECT_EQ(Dialogs().Prompts().back().filter,
              platform::FormatText(g_language.GetString(u"3996602"_qs),
                                   QString::fromLatin1(platform::LegacyCodePage())) +
                  u";;"_qs + g_language.GetString(u"3996603"_qs));
    QList<tagCsvData> rows;
    ASSERT_TRUE(CCsvDataManager::LoadData(rows, csv));
    EXPECT_EQ(rows[0].arrData,
              (QStringList{platform::LookupText(u"210936"_qs), platform::LookupText(u"210942"_qs)}));
    EXPECT_TRUE(rows.contains(tagCsvData{{u"D7999"_qs, u"-32768"_qs}}));

    // Clears the element, so that the value checked after the import can only have come from the
    // file.
    dialog->m_ElemData.SetWord(AREA::AREA_D, 7999, 0);
    Dialogs().ExpectPrompt({true, csv, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Press(*dialog, CElemMemoryDlg::IDC_IMPORT);
    EXPECT_EQ(Dialogs().Keys().last(), u"3996605"_qs);
    EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_D, 7999), 0x8000);
    EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_W, 19), 5);

    const QString empty = dir.filePath(u"empty.csv"_qs);
    // Creates a file of zero bytes, which the import reports instead of changing the table.
    QFile(empty).open(QIODevice::WriteOnly);
    Dialogs().ExpectPrompt({true, empty, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Press(*dialog, CElemMemoryDlg::IDC_IMPORT);
    EXPECT_EQ(Dialogs().Keys().last(), u"211024"_qs);

    // csv is an existing file, so a path that uses it as a folder cannot be opened and the save
    // fails.
    Dialogs().ExpectPrompt({true, csv + u"/E.csv"_qs, {}, CsvFileFilters()[1].first});
    Dialogs().ExpectBox(platform::IDOK);
    Press(*dialog, CElemMemoryDlg::IDC_EXPORT);
    EXPECT_EQ(Dialogs().Keys().last(), u"211023"_qs);

    // A damaged table file is reported and kept until the person saves.
    QFile damaged(path);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a table");
    damaged.close();
    // Queued before Open, because the message about the damaged file appears while the dialog is
    // being opened.
    Dialogs().ExpectBox(platform::IDOK);
    auto reopened = Open();
    EXPECT_EQ(Dialogs().Keys().last(), u"3966002"_qs);
    // Nothing was edited, so no question is queued for this Cancel, and the file must keep its
    // bytes.
    reopened->OnCancel();
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not a table"));
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// The upload through the link: refused without the element memory flag or on a failed read, the table
// then unchanged; otherwise the image file fills the table and is deleted.
TEST_F(ElemMemoryDlgTest, UploadThroughTheLink) {
    auto dialog = Open();
    // The value that must survive each failed upload; the controller's image holds 1234 in the
    // same element.
    dialog->m_ElemData.SetWord(AREA::AREA_D, 3, 33);
    const QString image = dir.filePath(u"Temp/PLCELEM.elem"_qs);
    int written = 0;
    bool writeImage = false;
    // Plays the controller's part of the upload. The lambda captures writeImage by reference, so
    // each case below switches it without installing the hook again.
    Link().elemMemoryImage = [&](const tagElemMemoryFlag& flag) {
        if (!writeImage)
            return;
        // The request must name the file in the project's Temp folder and carry the model's
        // ranges: nLast is the last element, areaSizes the count, so D ends at 7999 and R has 50.
        EXPECT_EQ(flag.strFilePath, image);
        EXPECT_TRUE(flag.areas[AREA::AREA_W].bEnabled);
        EXPECT_EQ(flag.areas[AREA::AREA_D].nLast, 7999u);
        EXPECT_EQ(flag.areaSizes[AREA::AREA_R], 50u);
        CElemMemoryData controller;
        controller.InitData(100, 8000, 50, 20, 1);
        controller.SetWord(AREA::AREA_D, 3, 1234);
        written = controller.SaveElemMemory(flag.strFilePath);
    };
    // The first two cases must end before the upload call, the third makes the call but gets no
    // file, and only the fourth fills the table. The number in the expected call also follows the
    // flags: 70 for 0x8000 and 158 for 0x8200.
    const struct {
        quint16 flags;
        int result;
        bool image;
        const char* call; // nullptr: no upload
        const char* key;
    } cases[] = {
        {0x4000, 1, true, nullptr, "3996308"},                    // no element memory in the controller
        {0x8000, 3, true, nullptr, "3996309"},                    // the information read gets no answer
        {0x8000, 1, false, "UploadElemMemoryWait 70", "3996310"}, // no image arrives
        {0x8200, 1, true, "UploadElemMemoryWait 158", "210811"},
    };
    for (const auto& c : cases) {
        Link().info.wMember38 = c.flags;
        Link().result = c.result;
        writeImage = c.image;
        Link().calls.clear();
        // Two boxes for each case: the question before the upload, answered with Yes, then the
        // message with the outcome.
        Dialogs().ExpectBox(platform::IDYES);
        Dialogs().ExpectBox(platform::IDOK);
        Press(*dialog, CElemMemoryDlg::IDC_UPLOAD);
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(c.key));
        // The outcome is the last key, so the question is the one before it.
        EXPECT_EQ(Dialogs().Keys().value(Dialogs().Keys().size() - 2), u"3996307"_qs)
            << "says what it continues";
        if (c.result == COMM_RESULT_NO_REPLY) {
            const QString why =
                platform::FormatText(g_language.GetString(u"W2003"_qs), g_language.GetString(u"3996311"_qs));
            EXPECT_TRUE(Dialogs().Boxes().back().text.endsWith(why))
                << Dialogs().Boxes().back().text.toStdString();
        }
        // Without an expected call, the search is for a dash, which is no call's text; contains is
        // then false and matches the null pointer.
        EXPECT_EQ(Link().calls.contains(QString::fromLatin1(c.call ? c.call : "-")), c.call != nullptr);
        if (QString::fromLatin1(c.key) != u"210811"_qs) {
            EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_D, 3), 33) << c.flags;
        }
    }
    // Holds the result of SaveElemMemory, where 1 means the image was written; it is not a count
    // of uploads.
    EXPECT_EQ(written, 1);
    EXPECT_EQ(dialog->Data().GetWord(AREA::AREA_D, 3), 1234);
    // Column 4 of row 1 is element 3, so the grid was refreshed along with the data.
    EXPECT_EQ(dialog->Grid()->TextMatrix(1, 4), u"1234"_qs);
    EXPECT_FALSE(QFile::exists(image));
    EXPECT_TRUE(dialog->IsModified());
    // With No, only the question appears: no second box is queued, and AllAnswered confirms that
    // this one was used.
    Dialogs().ExpectBox(platform::IDNO);
    Press(*dialog, CElemMemoryDlg::IDC_UPLOAD);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
