// The PDO, start-up parameter and I/O panes of a slave document on our device files, with the object
// picker and the element input dialog, driven through their widgets.

#include "ethercatfixture.h"
#include "widgetdriver.h"

#include "baslet/widgets/multibasespin.h"
#include "ladrion/ethercat/elementinputdlg.h"
#include "ladrion/ethercat/ethercataddpdodlg.h"
#include "ladrion/ethercat/pdolists.h"
#include "ladrion/ethercat/slaveiopane.h"
#include "ladrion/ethercat/slavepdopane.h"
#include "ladrion/ethercat/startuppane.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspaceids.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/fieldbus/iotargetname.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace processdatatest {

using namespace treeid;
using pdolist::CellText;
using pdolist::PictureOf;

// Rows of the document's item list that OpenPane clicks to bring up the matching pane.
enum : int { ROW_PDO = 2, ROW_STARTUP = 3, ROW_IO = 4 };

// Clicks the middle of a cell as a user would. The row is scrolled into view first because
// visualRect is relative to the visible area, and the event goes to the viewport, which is where
// item views receive the mouse.
void ClickCell(QTableWidget* list, int row, int col, Qt::KeyboardModifiers modifiers = {}) {
    list->scrollTo(list->model()->index(row, col));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualRect(list->model()->index(row, col)).center());
}

// Unlike ClickCell this does not scroll, so the row must already be visible.
QPoint CellPoint(QTableWidget* list, int row) {
    return list->visualRect(list->model()->index(row, 1)).center();
}

// setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
// signal is sent by hand for handlers that listen to it.
void Choose(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Counts only rows that are selected across their whole width. The model may return them in the
// order of selection, so they are sorted for comparison.
QList<int> SelectedRows(QTableWidget* list) {
    QList<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Sub-index, value and target keep their defaults; tests set them afterwards where they matter.
tagStartParam Entry(quint16 index, quint16 bits, const char* name) {
    tagStartParam entry;
    entry.wIndex = index;
    entry.wBitSize = bits;
    entry.strComment = QString::fromLatin1(name);
    return entry;
}

// Builds an unassigned PDO. The exclude list holds the indices that may not be assigned together
// with it, and sync manager 3 is what the list shows once the PDO is assigned.
tagGroupPDO Group(quint16 index, QList<quint16> exclude, QList<tagStartParam> entries = {}) {
    tagGroupPDO group;
    group.wIndex = index;
    group.wSm = 3;
    // Width 4 and base 16 turn 0x1A00 into the name PDO 1a00.
    group.strName = u"PDO %1"_qs.arg(index, 4, 16);
    group.arrExclude = std::move(exclude);
    group.lstEntry = std::move(entries);
    return group;
}

// Builds a 16-bit object with default value 5. In the mapping, 1 allows receive PDOs, 2 transmit
// PDOs, 3 both and 0 neither.
tagEtherCATItem Item(quint32 index, quint32 sub, quint32 mapping, const char* access = "RW") {
    tagEtherCATItem item;
    item.dwIndex = index;
    item.dwSub = sub;
    item.dwBitSize = 16;
    item.strName = u"Object %1.%2"_qs.arg(index, 4, 16).arg(sub);
    item.strText = u"UINT"_qs;
    item.dwPdoMapping = mapping;
    item.strAccess = QString::fromLatin1(access);
    item.dwDefault = 5;
    return item;
}

// Opens a slave document on one pane and drives it through its widgets. OpenPane must succeed
// before a test touches the document member, which is why the tests first assert the returned
// pane.
class ProcessDataPanesTest : public EtherCATFixture {
protected:
    // The drive's document (its slave changed first) on the pane of the item row.
    template <typename Pane>
    Pane* OpenPane(int itemRow, const std::function<void(tagEtherCATSlave&)>& change = {},
                   quint32 product = kDriveProduct) {
        // The change is applied before the document opens, so the pane is filled from the altered
        // slave from the start.
        tagEtherCATSlave& slave = AddSlave(product);
        if (change)
            change(slave);
        document = Open(kSlaveDocument);
        // EXPECT is used with an explicit return because ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_NE(document, nullptr);
        if (!document)
            return nullptr;
        ClickItem(document->GetView(), itemRow);
        // The cast gives null when the clicked row brought up a different kind of pane.
        auto* pane =
            dynamic_cast<Pane*>(document->GetView()->GetPaneWnd(document->GetView()->GetCurrentPane()));
        EXPECT_NE(pane, nullptr);
        return pane;
    }
    IHardwareDobrin* Model() const { return theApp.GetHardwareDobrin(); }
    // Returns the first and last element number that the project's model allows for a device
    // letter, so tests can work at the limit without fixing its value.
    std::pair<int, int> Range(const char* letter) const {
        int first = 0, last = 0, base = 10;
        EXPECT_TRUE(Model()->GetSoftElementRange(QString::fromLatin1(letter), 10, first, last, base));
        return {first, last};
    }

    // Null until OpenPane has opened a document.
    CEtherCATDoc* document = nullptr;
};

// The drive's TxPDOs as the exclusion cases need them: 0x1A00 excludes 0x1A01 and 0x1A02, 0x1A01 names
// 0x1A00, 0x1A03 stands alone.
void ExclusionPdos(QList<tagGroupPDO>& list) {
    list = {Group(0x1A00, {0x1A01, 0x1A02}, {Entry(0x6041, 16, "Statusword")}),
            Group(0x1A01, {0x1A00}, {Entry(0x6064, 32, "Position")}), Group(0x1A02, {}), Group(0x1A03, {})};
}

TEST_F(ProcessDataPanesTest, PdoListFiltersAndCollapses) {
    auto* pane = OpenPane<CEtherCATSlavePdoDlg>(ROW_PDO);
    ASSERT_NE(pane, nullptr);
    CTipListCtrl* list = pane->GetList();
    const tagEtherCATSlave& slave = *document->GetSlave();
    // Entry rows leave column 1 empty, so only the PDO rows are collected, each as its direction
    // followed by its index.
    const auto groupRows = [&] {
        QStringList rows;
        for (int row = 0; row < list->rowCount(); ++row)
            if (!CellText(list, row, 1).isEmpty())
                rows << CellText(list, row, 1) + u' ' + CellText(list, row, 3);
        return rows;
    };
    const QString rx = Text("210935");
    const QString tx = Text("210934");
    EXPECT_EQ(groupRows(), (QStringList{rx + u" 0x1600"_qs, rx + u" 0x1601"_qs, tx + u" 0x1A00"_qs}));
    // Three PDO rows plus their 4, 4 and 8 entries. The second PDO therefore sits at row 5.
    EXPECT_EQ(list->rowCount(), 3 + 4 + 4 + 8);
    EXPECT_EQ(CellText(list, 1, 2), u"Controlword"_qs);
    EXPECT_EQ(CellText(list, 1, 8), u"UINT"_qs);
    EXPECT_EQ(CellText(list, 0, 6), Text("210946")); // fixed
    EXPECT_EQ(CellText(list, 5, 6), Text("210940"));
    // The sync manager number appears only while the PDO is assigned.
    EXPECT_EQ(CellText(list, 0, 7), slave.arrRxPdo[0].byAssigned ? u"2"_qs : QString());
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), tx + u"/"_qs + rx);

    auto* filter = pane->GetClient()->findChild<QComboBox*>(u"1775"_qs);
    Choose(filter, CEtherCATSlavePdoDlg::FILTER_TX);
    EXPECT_EQ(groupRows(), QStringList{tx + u" 0x1A00"_qs});
    Choose(filter, CEtherCATSlavePdoDlg::FILTER_RX);
    EXPECT_EQ(groupRows(), (QStringList{rx + u" 0x1600"_qs, rx + u" 0x1601"_qs}));

    // This button collapses the PDOs, leaving one row for each of the two receive PDOs.
    QTest::mouseClick(pane->GetClient()->findChild<QPushButton*>(u"1765"_qs), Qt::LeftButton);
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(CellText(list, 0, 5), u"72"_qs) << "16 + 32 + 8 + 16 bits, also when collapsed";
    EXPECT_EQ(PictureOf(list, 0, 0), pdolist::PICTURE_PLUS);
    ClickCell(list, 1, 0);
    // Opening the second PDO adds its four entries below it: 2 + 4 = 6.
    EXPECT_EQ(list->rowCount(), 6);
    EXPECT_EQ(PictureOf(list, 1, 0), pdolist::PICTURE_MINUS);
    ClickCell(list, 1, 0);
    EXPECT_EQ(list->rowCount(), 2);
    // Shown again, the pane keeps its filter and collapsed state.
    ClickItem(document->GetView(), 0);
    ClickItem(document->GetView(), ROW_PDO);
    EXPECT_EQ(list->rowCount(), 2);
    EXPECT_EQ(filter->currentIndex(), CEtherCATSlavePdoDlg::FILTER_RX);
    // Filtering and collapsing change only the view and must not mark the document as modified.
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ProcessDataPanesTest, AssignmentRespectsExclusionsBothWays) {
    auto* pane = OpenPane<CEtherCATSlavePdoDlg>(ROW_PDO);
    ASSERT_NE(pane, nullptr);
    ExclusionPdos(document->GetSlave()->arrTxPdo);
    // The slave and its description get the same PDOs, so their indices and exclusions agree.
    ExclusionPdos(document->GetDescription()->arrTxPdo);
    // Refers to the live list, so each click below can be checked directly in the slave.
    QList<tagGroupPDO>& tx = document->GetSlave()->arrTxPdo;
    tx[2].byAssigned = 1;
    CTipListCtrl* list = pane->GetList();
    Choose(pane->GetClient()->findChild<QComboBox*>(u"1775"_qs), CEtherCATSlavePdoDlg::FILTER_TX);
    // With the transmit filter on and everything collapsed, row n of the list is tx[n].
    QTest::mouseClick(pane->GetClient()->findChild<QPushButton*>(u"1765"_qs), Qt::LeftButton);
    ASSERT_EQ(list->rowCount(), 4);
    // Boxes are counted from here, so earlier ones do not disturb the checks.
    const size_t boxes = Dialogs().Boxes().size();

    Dialogs().ExpectBox(platform::IDOK);
    // 0x1A00 excludes 0x1A02, which is assigned, so the tick is refused. The message names the PDO
    // followed by its whole exclusion list, including 0x1A01, which is not assigned.
    ClickCell(list, 0, 1);
    ASSERT_EQ(Dialogs().Boxes().size(), boxes + 1);
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210926"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"0x1A00,0x1A01,0x1A02"_qs))
        << Dialogs().Boxes().back().text.toStdString();
    EXPECT_FALSE(tx[0].byAssigned);
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(PictureOf(list, 0, 1), pdolist::PICTURE_EMPTY_BOX);

    // Unassigned, 0x1A02 no longer stands in the way; 0x1A01 names 0x1A00 but is not assigned.
    ClickCell(list, 2, 1);
    EXPECT_FALSE(tx[2].byAssigned);
    ClickCell(list, 0, 1);
    EXPECT_TRUE(tx[0].byAssigned);
    EXPECT_EQ(PictureOf(list, 0, 1), pdolist::PICTURE_TICKED_BOX);
    // The number shown is the wSm that Group set.
    EXPECT_EQ(CellText(list, 0, 7), u"3"_qs);
    EXPECT_TRUE(document->IsModified());

    // 0x1A02 names nobody, but the assigned 0x1A00 excludes it.
    Dialogs().ExpectBox(platform::IDOK);
    ClickCell(list, 2, 1);
    ASSERT_EQ(Dialogs().Boxes().size(), boxes + 2);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"0x1A02,0x1A00"_qs))
        << Dialogs().Boxes().back().text.toStdString();
    EXPECT_FALSE(tx[2].byAssigned);
    // A PDO without relations is assigned beside it.
    ClickCell(list, 3, 1);
    EXPECT_TRUE(tx[3].byAssigned);
    // Fails if an expected box never appeared, so a refusal that went missing is noticed too.
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(ProcessDataPanesTest, EntriesAreAddedFromTheDictionaryAndDeleted) {
    auto* pane = OpenPane<CEtherCATSlavePdoDlg>(ROW_PDO);
    ASSERT_NE(pane, nullptr);
    CTipListCtrl* list = pane->GetList();
    auto* add = pane->GetClient()->findChild<QPushButton*>(u"1763"_qs);
    auto* remove = pane->GetClient()->findChild<QPushButton*>(u"1764"_qs);
    // Collapsed, rows 0 and 1 are the receive PDOs 0x1600 and 0x1601.
    QTest::mouseClick(pane->GetClient()->findChild<QPushButton*>(u"1765"_qs), Qt::LeftButton);
    // The fixed 0x1600 takes no entries; the free 0x1601 does.
    ClickCell(list, 0, 3);
    EXPECT_FALSE(add->isEnabled());
    ClickCell(list, 1, 3);
    EXPECT_TRUE(add->isEnabled());
    // A PDO row can take a new entry but is not itself an entry to delete.
    EXPECT_FALSE(remove->isEnabled());

    // Only prepares the answer; the click on Add that follows opens the picker. expectRefusal is
    // for texts the picker itself rejects. Where the pane rejects the chosen object, the picker
    // has already closed normally.
    const auto pick = [](const QString& index, const QString& sub, bool expectRefusal) {
        // The texts are captured by value because the callback runs after pick has returned and
        // its temporary arguments are gone.
        AnswerNextModal([=](QWidget* dialog) {
            auto* picker = static_cast<CEtherCATAddPdoDlg*>(dialog);
            // The RxPDO picker offers the drive's R objects only.
            EXPECT_EQ(CellText(picker->GetList(), 0, 0), u"0x6040"_qs);
            for (int row = 0; row < picker->GetList()->rowCount(); ++row)
                EXPECT_NE(CellText(picker->GetList(), row, 0), u"0x6041"_qs);
            ClickCell(picker->GetList(), 0, 2);
            EXPECT_EQ(Control<QLineEdit>(dialog, CEtherCATAddPdoDlg::IDC_NAME)->text(), u"Controlword"_qs);
            EXPECT_EQ(Control<QLineEdit>(dialog, CEtherCATAddPdoDlg::IDC_BITS)->text(), u"16"_qs);
            // A PDO entry has no value of its own, so the picker hides that field here.
            EXPECT_FALSE(Control<QLineEdit>(dialog, CEtherCATAddPdoDlg::IDC_VALUE)->isVisible());
            // Overwrites what the row click filled in, while the 16 bits from that click stay in
            // place.
            Control<QLineEdit>(dialog, CEtherCATAddPdoDlg::IDC_INDEX)->setText(index);
            Control<QLineEdit>(dialog, CEtherCATAddPdoDlg::IDC_SUB)->setText(sub);
            Press(dialog, CScrollDialog::IDOK);
            if (expectRefusal) {
                EXPECT_TRUE(dialog->isVisible()) << "a refused text keeps the picker open";
                // Without this Cancel the modal loop would never end.
                Press(dialog, CScrollDialog::IDCANCEL);
            }
        });
    };
    // Without "0x" the index is refused, not read from its third character.
    Dialogs().ExpectBox(platform::IDOK);
    pick(u"6040"_qs, u"0x00"_qs, true);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(Dialogs().Keys().last(), u"3983000"_qs);
    EXPECT_EQ(document->GetSlave()->arrRxPdo[1].lstEntry.size(), 4);
    // Already in the PDO.
    Dialogs().ExpectBox(platform::IDOK);
    // The picker accepts this text; the pane then refuses it because 0x1601 already contains
    // 0x6040:00.
    pick(u"0x6040"_qs, u"0x00"_qs, false);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(Dialogs().Keys().last(), u"211097"_qs);
    EXPECT_FALSE(document->IsModified());

    pick(u"0x6072"_qs, u"0x00"_qs, false);
    QTest::mouseClick(add, Qt::LeftButton);
    // Refers to the slave's own list, so the deletion further down shows through it as well.
    const QList<tagStartParam>& entries = document->GetSlave()->arrRxPdo[1].lstEntry;
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[4].wIndex, 0x6072);
    EXPECT_EQ(entries[4].wBitSize, 16);
    EXPECT_EQ(PictureOf(list, 1, 0), pdolist::PICTURE_MINUS) << "the collapsed PDO opened";
    // The opened PDO is at row 1 and its five entries fill rows 2 to 6, so the new one is last and
    // current.
    EXPECT_EQ(list->currentRow(), 6);
    EXPECT_EQ(CellText(list, 6, 3), u"0x6072"_qs);
    // The 72 bits from before plus the 16 of the new entry.
    EXPECT_EQ(CellText(list, 1, 5), u"88"_qs);
    EXPECT_TRUE(document->IsModified());

    // Deleting the second entry takes the second element.
    ClickCell(list, 3, 3);
    EXPECT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[1].wIndex, 0x6071);
    EXPECT_EQ(CellText(list, 3, 3), u"0x6071"_qs);
    // 88 bits minus the 32 of the deleted entry.
    EXPECT_EQ(CellText(list, 1, 5), u"56"_qs);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(ProcessDataPanesTest, PickerListsWhatTheModeAllows) {
    // A small dictionary with one object per case: 0x7000 for receive, 0x7001 for both directions
    // and 0x7004 for transmit only and read-only.
    tagEtherCATCfg description;
    for (const tagEtherCATItem& item : {Item(0x7000, 0, 1), Item(0x7001, 0, 3), Item(0x7004, 0, 2, "RO")})
        description.mapObjects[item.dwIndex].head = item;
    // The object itself cannot be mapped, but its sub-items can be received, which is enough to
    // list it for receive PDOs.
    tagEtherCATObject& none = description.mapObjects[0x7002];
    none.head = Item(0x7002, 0, 0);
    none.lstSubItems = {Item(0x7002, 1, 1), Item(0x7002, 2, 1)};
    // One sub-item for receive, one for both directions and one for transmit that is read-only, so
    // every mode shows a different set.
    tagEtherCATObject& mixed = description.mapObjects[0x7003];
    mixed.head = Item(0x7003, 0, 0);
    mixed.lstSubItems = {Item(0x7003, 1, 1), Item(0x7003, 2, 3, ""), Item(0x7003, 3, 2, "RO")};
    EtherCATObjectMap modules;
    modules[0x8000].head = Item(0x8000, 0, 0);
    modules[0x7000].head = Item(0x7000, 0, 2); // the description's own object wins

    struct Case {
        int mode;
        bool transmit;
        QStringList rows;       // index.sub of each row after opening 0x7003
        QStringList selectable; // rows with a value
    };
    // Opening 0x7003 shows its header plus two sub-items in each mode: 2 and 3 for transmit, 1 and
    // 2 for receive. Start parameters ignore the mapping but drop the read-only 0x7004 and
    // sub-item 3, keep sub-item 2 with its empty access, and add 0x8000 from the modules.
    const Case cases[] = {
        {CEtherCATAddPdoDlg::MODE_PDO_ENTRY,
         true,
         {u"0x7001"_qs, u"0x7003"_qs, u"0x7003"_qs, u"0x7003"_qs, u"0x7004"_qs},
         {}},
        {CEtherCATAddPdoDlg::MODE_PDO_ENTRY,
         false,
         {u"0x7000"_qs, u"0x7001"_qs, u"0x7002"_qs, u"0x7003"_qs, u"0x7003"_qs, u"0x7003"_qs},
         {}},
        {CEtherCATAddPdoDlg::MODE_START_PARAM,
         false,
         {u"0x7000"_qs, u"0x7001"_qs, u"0x7002"_qs, u"0x7003"_qs, u"0x7003"_qs, u"0x7003"_qs, u"0x8000"_qs},
         {}},
    };
    for (const Case& c : cases) {
        CEtherCATAddPdoDlg dialog(&description, c.mode, c.transmit);
        // Only start parameters draw on a second object map. The dialog receives its address, so
        // the map has to outlive it.
        if (c.mode == CEtherCATAddPdoDlg::MODE_START_PARAM)
            dialog.m_pSecondObjects = &modules;
        dialog.show();
        QCoreApplication::processEvents();
        CTipListCtrl* list = dialog.GetList();
        // Searched while the object is still closed, when its header is the only row with this
        // index.
        int header = -1;
        for (int row = 0; row < list->rowCount(); ++row)
            if (CellText(list, row, 0) == u"0x7003"_qs)
                header = row;
        ASSERT_GE(header, 0);
        EXPECT_EQ(PictureOf(list, header, 0), pdolist::PICTURE_PLUS);
        ClickCell(list, header, 0);
        QStringList rows;
        for (int row = 0; row < list->rowCount(); ++row)
            rows << CellText(list, row, 0);
        EXPECT_EQ(rows, c.rows) << c.mode << c.transmit;
        // The header's second click closes it again.
        const int opened = list->rowCount();
        // Closed and opened again, so that the row after the header is a sub-item for the next
        // click.
        dialog.ToggleObject(header);
        EXPECT_LT(list->rowCount(), opened);
        dialog.ToggleObject(header);
        // A sub-item row fills the edits.
        ClickCell(list, header + 1, 2);
        // Read from the list because the first sub-item differs by mode: 2 for transmit, 1
        // otherwise.
        const QString sub = CellText(list, header + 1, 1);
        EXPECT_EQ(Control<QLineEdit>(&dialog, CEtherCATAddPdoDlg::IDC_INDEX)->text(), u"0x7003"_qs);
        EXPECT_EQ(Control<QLineEdit>(&dialog, CEtherCATAddPdoDlg::IDC_SUB)->text(), sub);
        EXPECT_EQ(Control<QLineEdit>(&dialog, CEtherCATAddPdoDlg::IDC_VALUE)->text(), u"5"_qs);
        // The header of an object with sub-items is no choice of its own, so clicking it empties
        // the edits.
        ClickCell(list, header, 3);
        EXPECT_TRUE(Control<QLineEdit>(&dialog, CEtherCATAddPdoDlg::IDC_INDEX)->text().isEmpty());
        dialog.reject();
    }
}

TEST_F(ProcessDataPanesTest, PickerReadsItsNumberTexts) {
    struct Case {
        const char* index;
        const char* sub;
        const char* bits;
        const char* value;
        bool accepted;
    };
    // Index and sub-index need the 0x prefix and the index must fit 16 bits, so 0x16040 fails. The
    // size is plain decimal. The value may be decimal or 0x hexadecimal up to 32 bits, so
    // 4294967296, which is 2 to the 32nd, is one too large. Signs, fractions, exponents and a bare
    // 0x are refused, while a fully empty dialog passes.
    const Case cases[] = {
        {"0x6040", "0x00", "16", "255", true},     {"0x1a00", "0x1", "8", "0x1F", true},
        {"6040", "0x00", "16", "1", false},        {"0x6040", "00", "16", "1", false},
        {"0xG040", "0x00", "16", "1", false},      {"0x16040", "0x00", "16", "1", false},
        {"0x6040", "0x00", "sixteen", "1", false}, {"0x6040", "0x00", "16", "1.5", false},
        {"0x6040", "0x00", "16", "0x", false},     {"", "", "", "", true},
        {"0x6040", "0x00", "16", "1e3", false},    {"0x6040", "0x00", "1e1", "1", false},
        {"0x6040", "0x00", "16", "+5", false},     {"0x6040", "0x00", "16", "4294967296", false},
    };
    tagEtherCATCfg description;
    for (const Case& c : cases) {
        CEtherCATAddPdoDlg dialog(&description, CEtherCATAddPdoDlg::MODE_START_PARAM, false);
        dialog.show();
        QCoreApplication::processEvents();
        Control<QLineEdit>(&dialog, CEtherCATAddPdoDlg::IDC_INDEX)->setText(QString::fromLatin1(c.index));
        Control<QLineEdit>(&dialog, CEtherCATAddPdoDlg::IDC_SUB)->setText(QString::fromLatin1(c.sub));
        Control<QLineEdit>(&dialog, CEtherCATAddPdoDlg::IDC_BITS)->setText(QString::fromLatin1(c.bits));
        Control<QLineEdit>(&dialog, CEtherCATAddPdoDlg::IDC_VALUE)->setText(QString::fromLatin1(c.value));
        if (!c.accepted)
            Dialogs().ExpectBox(platform::IDOK);
        // UpdateData with true reads and checks the edits without closing the dialog, so no modal
        // answer is needed.
        EXPECT_EQ(dialog.UpdateData(true), c.accepted)
            << c.index << " " << c.sub << " " << c.bits << " " << c.value;
        dialog.reject();
    }
    EXPECT_TRUE(Dialogs().AllAnswered());
    EXPECT_EQ(pdolist::ReadValueText(u"255"_qs), 255u);
    EXPECT_EQ(pdolist::ReadValueText(u"0x1F"_qs), 0x1Fu);
    // Surrounding blanks are ignored.
    EXPECT_EQ(pdolist::ReadValueText(u" 1000 "_qs), 1000u);
    EXPECT_EQ(pdolist::ReadValueText(u"4294967295"_qs), 0xFFFFFFFFu);
    // An unreadable text gives no value at all, which keeps it apart from a valid 0.
    EXPECT_EQ(pdolist::ReadValueText(u"1e3"_qs), std::nullopt);
}

TEST_F(ProcessDataPanesTest, StartupRowsNumberOnAndEditTheUserList) {
    // Five user parameters from 0x2000 to 0x2004 replace the drive's own. Their values need more
    // than 16 bits, so that the cut in the display can be seen.
    auto* pane = OpenPane<CEtherCATStartPdoDlg>(ROW_STARTUP, [](tagEtherCATSlave& slave) {
        slave.lstStartParam.clear();
        for (quint16 i = 0; i < 5; ++i) {
            tagStartParam param = Entry(quint16(0x2000 + i), 16, "");
            param.dwValue = 0x12340u + i;
            slave.lstStartParam.append(param);
        }
    });
    ASSERT_NE(pane, nullptr);
    CTipListCtrl* list = pane->GetList();
    auto* hide = pane->GetClient()->findChild<QCheckBox*>(u"1768"_qs);
    auto* modify = pane->GetClient()->findChild<QPushButton*>(u"1767"_qs);
    auto* remove = pane->GetClient()->findChild<QPushButton*>(u"1764"_qs);
    // Once shown, the system rows come first, so user parameter n stands at row system + n.
    const int system = int(pane->GetSystemList().size());
    ASSERT_GT(system, 0);
    // The pane opens with the system rows hidden, and the user rows are then numbered from 1.
    EXPECT_TRUE(hide->isChecked());
    EXPECT_EQ(list->rowCount(), 5);
    EXPECT_EQ(CellText(list, 0, 0), u"1"_qs);

    QTest::mouseClick(hide, Qt::LeftButton);
    ASSERT_EQ(list->rowCount(), system + 5);
    EXPECT_EQ(CellText(list, system, 0), QString::number(system + 1));
    EXPECT_EQ(CellText(list, system, 2), u"0x2000"_qs);
    EXPECT_EQ(CellText(list, system, 5), u"0x2340"_qs) << "16 bits of 0x12340";
    // System rows cannot be changed.
    ClickCell(list, 0, 1);
    EXPECT_FALSE(modify->isEnabled());
    // Called directly, past the disabled button. No modal answer is armed, so the call must return
    // without opening a dialog for a system row.
    pane->OnModifyParam();
    ClickCell(list, system, 1);
    EXPECT_TRUE(modify->isEnabled());

    AnswerNextModal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), Text("211006"));
        // The editor shows the full stored value in decimal, 74560 for 0x12340, and not the 16
        // bits that the list displays.
        EXPECT_EQ(Control<QLineEdit>(dialog, CEtherCATAddPdoDlg::IDC_INDEX)->text(), u"0x2000"_qs);
        EXPECT_EQ(Control<QLineEdit>(dialog, CEtherCATAddPdoDlg::IDC_VALUE)->text(),
                  QString::number(0x12340));
        Control<QLineEdit>(dialog, CEtherCATAddPdoDlg::IDC_BITS)->setText(u"8"_qs);
        Control<QLineEdit>(dialog, CEtherCATAddPdoDlg::IDC_VALUE)->setText(u"255"_qs);
        Press(dialog, CScrollDialog::IDOK);
    });
    QTest::mouseClick(modify, Qt::LeftButton);
    // Refers to the slave's own list, so both the edit and the deletion below are seen through it.
    const QList<tagStartParam>& params = document->GetSlave()->lstStartParam;
    EXPECT_EQ(params[0].dwValue, 255u);
    EXPECT_EQ(params[0].wBitSize, 8);
    EXPECT_EQ(CellText(list, system, 5), u"0xFF"_qs);
    EXPECT_TRUE(document->IsModified());

    // User row 3 of 5 goes; the rows after it number on.
    ClickCell(list, system + 2, 1);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_EQ(params.size(), 4);
    // 0x2002 is gone and 0x2003 has moved up into its place.
    EXPECT_EQ(params[2].wIndex, 0x2003);
    EXPECT_EQ(CellText(list, system + 2, 0), QString::number(system + 3));
    EXPECT_EQ(CellText(list, system + 3, 0), QString::number(system + 4));

    // Shown again, the system rows hide again.
    ClickItem(document->GetView(), 0);
    ClickItem(document->GetView(), ROW_STARTUP);
    EXPECT_TRUE(hide->isChecked());
    EXPECT_EQ(list->rowCount(), 4);
}

TEST_F(ProcessDataPanesTest, StartupValuesAreCutToTheirSize) {
    // Only the low bits that fit the size are shown, so 0x1234 as 8 bits becomes 0x34. In the last
    // check the 0x100 in the size does not count, and 0x108 cuts like 8 bits.
    EXPECT_EQ(CEtherCATStartPdoDlg::FormatValue(0x1234, 8), u"0x34"_qs);
    EXPECT_EQ(CEtherCATStartPdoDlg::FormatValue(0x12345, 16), u"0x2345"_qs);
    EXPECT_EQ(CEtherCATStartPdoDlg::FormatValue(0x12345678, 32), u"0x12345678"_qs);
    EXPECT_EQ(CEtherCATStartPdoDlg::FormatValue(0x1234, 0x108), u"0x34"_qs);
}

TEST_F(ProcessDataPanesTest, StartupAddOffersSlotModuleObjectsAndRefreshFollowsThePdos) {
    auto* pane = OpenPane<CEtherCATStartPdoDlg>(ROW_STARTUP, {}, kCouplerProduct);
    ASSERT_NE(pane, nullptr);
    // Every module of the coupler brings an object 0x8000; slot 1 holds one.
    tagEtherCATSlave& slave = *document->GetSlave();
    ASSERT_TRUE(slave.bSlots);
    for (tagEtherCATModule& module : slave.lstModules.arrModules) {
        tagEtherCATObject object;
        object.head = Item(0x8000, 0, 0);
        object.head.strName = u"Module setting"_qs;
        module.mapObjects[0x8000] = object;
    }
    // The slot table may be empty, and slot 1 needs an element to write to.
    if (slave.adwSlotIdent.isEmpty())
        slave.adwSlotIdent.resize(1);
    slave.adwSlotIdent[0] = 0x00001001;
    // Makes sure that the object can be found only by way of the module in the slot.
    ASSERT_FALSE(document->GetDescription()->mapObjects.contains(0x8000));
    EtherCATObjectMap collected;
    pane->CollectModuleObjects(collected);
    EXPECT_TRUE(collected.contains(0x8000));

    const int before = int(document->GetSlave()->lstStartParam.size());
    AnswerNextModal([](QWidget* dialog) {
        auto* picker = static_cast<CEtherCATAddPdoDlg*>(dialog);
        int row = -1;
        for (int r = 0; r < picker->GetList()->rowCount(); ++r)
            if (CellText(picker->GetList(), r, 0) == u"0x8000"_qs)
                row = r;
        // EXPECT and a manual Cancel are used here, because an ASSERT would leave the lambda with
        // the picker still open and the modal loop running.
        EXPECT_GE(row, 0);
        if (row < 0) {
            Press(dialog, CScrollDialog::IDCANCEL);
            return;
        }
        // The click fills in index, size and name; only the value is replaced.
        ClickCell(picker->GetList(), row, 2);
        Control<QLineEdit>(dialog, CEtherCATAddPdoDlg::IDC_VALUE)->setText(u"0x10"_qs);
        Press(dialog, CScrollDialog::IDOK);
    });
    QTest::mouseClick(pane->GetClient()->findChild<QPushButton*>(u"1763"_qs), Qt::LeftButton);
    const QList<tagStartParam>& params = document->GetSlave()->lstStartParam;
    ASSERT_EQ(params.size(), before + 1);
    EXPECT_EQ(params.last().wIndex, 0x8000);
    EXPECT_EQ(params.last().dwValue, 0x10u);
    // The object's name becomes the comment of the new parameter.
    EXPECT_EQ(params.last().strComment, u"Module setting"_qs);
    // User rows come last, so the added one is the last row, and it becomes the current one.
    EXPECT_EQ(pane->GetList()->currentRow(), pane->GetList()->rowCount() - 1);

    // A PDO assigned elsewhere reaches the system list when the document refreshes the showing pane.
    QList<tagStartParam> expected;
    tagGroupPDO added = Group(0x1605, {}, {Entry(0x7000, 8, "Output")});
    added.byAssigned = 1;
    document->GetSlave()->arrRxPdo.append(added);
    // Computed straight from the slave, as the reference for what the pane should show.
    document->GetSlave()->GetSysStartParamList(expected);
    // Changing the slave directly does not reach the pane, which keeps its old list until the
    // document refreshes it.
    EXPECT_NE(pane->GetSystemList(), expected);
    document->RefreshStartupPane();
    EXPECT_EQ(pane->GetSystemList(), expected);
}

// Adds a drive with known assignments and targets to the pane tests. The list shows only entries
// of assigned PDOs, so the row numbers used here depend on what OpenIo assigns.
class SlaveIoPaneTest : public ProcessDataPanesTest {
protected:
    // The drive with its outputs 0x1600 unassigned, 0x1601 and the inputs assigned.
    CEtherCATSlaveIoDlg* OpenIo() {
        // With 0x1600 unassigned, rows 0 to 3 are the entries of 0x1601 and rows 4 to 11 those of
        // the transmit PDO.
        auto* pane = OpenPane<CEtherCATSlaveIoDlg>(ROW_IO, [](tagEtherCATSlave& slave) {
            slave.arrRxPdo[0].byAssigned = 0;
            slave.arrRxPdo[1].byAssigned = 1;
            slave.arrTxPdo[0].byAssigned = 1;
            // wMapA holds the kind of target and wMapB its number: M100 for the first entry, item
            // 20 of axis 0 for the second.
            slave.arrRxPdo[1].lstEntry[0].wMapA = IO_TARGET_M;
            slave.arrRxPdo[1].lstEntry[0].wMapB = 100;
            slave.arrRxPdo[1].lstEntry[1].wMapA = IO_TARGET_AXIS;
            slave.arrRxPdo[1].lstEntry[1].wMapB = 20;
        });
        if (pane)
            list = pane->GetList();
        return pane;
    }
    // Entry i of 0x1601, shown at row i.
    tagStartParam& Rx(int i) { return document->GetSlave()->arrRxPdo[1].lstEntry[i]; }
    // Entry i of the transmit PDO, shown at row 4 + i.
    tagStartParam& Tx(int i) { return document->GetSlave()->arrTxPdo[0].lstEntry[i]; }
    // Clears the selection and then adds rows with Ctrl and a click. That click toggles, so a row
    // given twice would end up unselected.
    void Select(std::initializer_list<int> rows) {
        list->clearSelection();
        for (int row : rows)
            ClickCell(list, row, 1, Qt::ControlModifier);
    }
    // The pane's list, set by OpenIo and null before that.
    CTipListCtrl* list = nullptr;
};

TEST_F(SlaveIoPaneTest, RowsAreTheAssignedEntriesWithTheirTargets) {
    CEtherCATSlaveIoDlg* pane = OpenIo();
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(list->rowCount(), 4 + 8);
    EXPECT_EQ(CellText(list, 0, 0), u"M100"_qs);
    EXPECT_EQ(CellText(list, 1, 0), u"Axis[0]-20"_qs);
    EXPECT_EQ(CellText(list, 2, 0), u"None"_qs);
    EXPECT_EQ(CellText(list, 1, 1), u"Target velocity"_qs);
    EXPECT_EQ(CellText(list, 4, 2), u"0x6041"_qs);
    EXPECT_EQ(CellText(list, 4, 3), u"0x00"_qs);
    EXPECT_EQ(CellText(list, 4, 4), u"UINT"_qs);
    tagGroupPDO* group = nullptr;
    int position = -1;
    // Row 5 lies past the four receive entries, so it is position 5 - 4 = 1 of the transmit PDO.
    // The unassigned 0x1600 takes no part in the count.
    ASSERT_TRUE(pane->LocateEntry(5, group, position));
    EXPECT_EQ(group, &document->GetSlave()->arrTxPdo[0]);
    EXPECT_EQ(position, 1);
    // Rows run from 0 to 11, so 12 is the first without an entry.
    EXPECT_FALSE(pane->LocateEntry(12, group, position));

    // A double click past the unassigned group edits the right entry.
    AnswerNextModal([](QWidget* dialog) {
        // The entry has no target yet, so the dialog starts on None with the element fields
        // disabled.
        EXPECT_TRUE(Control<QRadioButton>(dialog, CEtherCATElemInputDlg::IDC_NONE)->isChecked());
        EXPECT_FALSE(Control<QComboBox>(dialog, CEtherCATElemInputDlg::IDC_KIND)->isEnabled());
        // The click aims near the left edge, as a radio button reacts only on its indicator and
        // label and the middle of a wide one may miss both.
        QTest::mouseClick(Control<QRadioButton>(dialog, CEtherCATElemInputDlg::IDC_ELEMENT), Qt::LeftButton,
                          {}, QPoint(6, 6));
        EXPECT_TRUE(Control<QComboBox>(dialog, CEtherCATElemInputDlg::IDC_KIND)->isEnabled());
        Control<QComboBox>(dialog, CEtherCATElemInputDlg::IDC_KIND)->setCurrentIndex(0);
        Control<CMultiBaseSpin>(dialog, CEtherCATElemInputDlg::IDC_NUMBER)->setValue(100);
        Press(dialog, CScrollDialog::IDOK);
    });
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CellPoint(list, 5));
    EXPECT_EQ(Tx(1).wMapA, IO_TARGET_D);
    EXPECT_EQ(Tx(1).wMapB, 100);
    EXPECT_EQ(CellText(list, 5, 0), u"D100"_qs);
    EXPECT_TRUE(document->IsModified());
}

TEST_F(SlaveIoPaneTest, ElementDialogChecksTheRangeAndNumbersXInOctal) {
    const auto [first, last] = Range("D");
    // 32 bits need two words, and the second would lie past the last D register.
    CEtherCATElemInputDlg refused(IO_TARGET_D, quint16(last), 32);
    refused.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Control<CMultiBaseSpin>(&refused, CEtherCATElemInputDlg::IDC_NUMBER)->value(), last);
    EXPECT_TRUE(Control<QLabel>(&refused, CEtherCATElemInputDlg::IDC_RANGE)->text().startsWith(u"("_qs));
    Dialogs().ExpectBox(platform::IDOK);
    Press(&refused, CScrollDialog::IDOK);
    EXPECT_EQ(Dialogs().Keys().last(), u"1020"_qs);
    EXPECT_TRUE(refused.isVisible());
    // Sixteen bits fit in the last word.
    CEtherCATElemInputDlg fits(IO_TARGET_D, quint16(last), 16);
    fits.show();
    QCoreApplication::processEvents();
    Press(&fits, CScrollDialog::IDOK);
    EXPECT_EQ(fits.GetIndex(), last);
    // The refused dialog is still open and is closed here by hand.
    refused.reject();

    // X elements are numbered in octal: element 8 is shown as 10, and typing 17 gives 1 * 8 + 7 =
    // 15.
    CEtherCATElemInputDlg octal(IO_TARGET_X, 8, 1);
    octal.show();
    QCoreApplication::processEvents();
    auto* number = Control<CMultiBaseSpin>(&octal, CEtherCATElemInputDlg::IDC_NUMBER);
    EXPECT_EQ(number->text(), u"10"_qs);
    auto* numberText = number->findChild<QLineEdit*>();
    // Selecting the old text first makes the typed digits replace it instead of adding to it.
    numberText->selectAll();
    QTest::keyClicks(numberText, u"17"_qs);
    Press(&octal, CScrollDialog::IDOK);
    EXPECT_EQ(octal.GetKind(), IO_TARGET_X);
    EXPECT_EQ(octal.GetIndex(), 15);

    // An axis target is stored as IO_TARGET_AXIS plus the axis number, and the index is the item
    // within that axis.
    CEtherCATElemInputDlg axis(quint16(IO_TARGET_AXIS + 3), 7, 16);
    axis.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(Control<QRadioButton>(&axis, CEtherCATElemInputDlg::IDC_AXIS_RADIO)->isChecked());
    EXPECT_EQ(Control<QComboBox>(&axis, CEtherCATElemInputDlg::IDC_AXIS)->currentText(), u"Axis3"_qs);
    EXPECT_EQ(Control<QComboBox>(&axis, CEtherCATElemInputDlg::IDC_ITEM)->currentText(), Text("945"));
    Control<QComboBox>(&axis, CEtherCATElemInputDlg::IDC_ITEM)->setCurrentIndex(20);
    Press(&axis, CScrollDialog::IDOK);
    EXPECT_EQ(axis.GetKind(), IO_TARGET_AXIS + 3);
    EXPECT_EQ(axis.GetIndex(), 20);
}

TEST_F(SlaveIoPaneTest, AutomaticAssignmentPacksTheSelectedEntries) {
    CEtherCATSlaveIoDlg* pane = OpenIo();
    ASSERT_NE(pane, nullptr);
    // Fewer than two rows: nothing.
    Select({2});
    pane->AutoAssignTargets();
    EXPECT_FALSE(document->IsModified());
    // A base on an axis item: nothing.
    Select({1, 2});
    pane->AutoAssignTargets();
    EXPECT_FALSE(document->IsModified());

    // 32 bits at D100 occupy D100 and D101.
    Rx(1).wMapA = IO_TARGET_D;
    Rx(1).wMapB = 100;
    // The first selected row is the base and keeps its target; the other rows are placed after it
    // in list order, across both PDOs.
    Select({1, 2, 4});
    pane->AutoAssignTargets();
    EXPECT_EQ(FormatIoTargetName(Rx(2).wMapA, Rx(2).wMapB), u"D102"_qs);
    EXPECT_EQ(FormatIoTargetName(Tx(0).wMapA, Tx(0).wMapB), u"D103"_qs);
    EXPECT_EQ(CellText(list, 4, 0), u"D103"_qs);
    EXPECT_TRUE(document->IsModified());

    // Bits: 8 at X0, then a 16-bit entry from X10 (element 8).
    Rx(3).wMapA = IO_TARGET_X;
    Rx(3).wMapB = 0;
    Select({3, 4, 5});
    pane->AutoAssignTargets();
    // The 8 bits of the base fill elements 0 to 7, so the 16-bit entry starts at 8, octal 10. It
    // ends at 23, and the next one starts at 24, octal 30.
    EXPECT_EQ(FormatIoTargetName(Tx(0).wMapA, Tx(0).wMapB), u"X10"_qs);
    EXPECT_EQ(FormatIoTargetName(Tx(1).wMapA, Tx(1).wMapB), u"X30"_qs);

    // Past the last element the run stops; earlier rows keep their new targets.
    const int last = Range("D").second;
    Rx(3).wMapA = IO_TARGET_D;
    // The 8-bit base still takes a whole word at last - 2, so the 16-bit entry gets last - 1 and
    // the 32-bit one would need last and last + 1.
    Rx(3).wMapB = quint16(last - 2);
    // Cleared beforehand to show that the run ends at the entry that does not fit, rather than
    // skipping it and going on with this one.
    Tx(2).wMapA = IO_TARGET_NONE;
    Select({3, 4, 5, 6});
    pane->AutoAssignTargets();
    EXPECT_EQ(Tx(0).wMapB, last - 1) << "16 bits fit";
    EXPECT_EQ(Tx(0).wMapA, IO_TARGET_D);
    EXPECT_EQ(Tx(1).wMapA, IO_TARGET_X) << "32 bits do not fit: unchanged";
    EXPECT_EQ(Tx(2).wMapA, IO_TARGET_NONE);

    // A base without target clears the others.
    Select({2, 4, 5});
    Rx(2).wMapA = IO_TARGET_NONE;
    pane->AutoAssignTargets();
    // Both entries still had targets from the steps before, so None here is a real change.
    EXPECT_EQ(Tx(0).wMapA, IO_TARGET_NONE);
    EXPECT_EQ(Tx(1).wMapA, IO_TARGET_NONE);
    EXPECT_EQ(CellText(list, 5, 0), u"None"_qs);
}

TEST_F(SlaveIoPaneTest, MouseSelectionAndContextCommand) {
    CEtherCATSlaveIoDlg* pane = OpenIo();
    ASSERT_NE(pane, nullptr);
    ClickCell(list, 3, 1);
    EXPECT_EQ(SelectedRows(list), QList<int>{3});
    ClickCell(list, 6, 1, Qt::ControlModifier);
    ClickCell(list, 8, 1, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(list), (QList<int>{3, 6, 8}));
    // A second Ctrl click on a selected row takes it out again.
    ClickCell(list, 6, 1, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(list), (QList<int>{3, 8}));

    // A drag from row 5 up to row 2.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, CellPoint(list, 5));
    for (int row : {4, 3, 2}) {
        // The move events are built by hand so that they report the left button as held, with no
        // button as their cause, as in a real drag.
        QMouseEvent move(QEvent::MouseMove, CellPoint(list, row),
                         list->viewport()->mapToGlobal(CellPoint(list, row)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
    }
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, CellPoint(list, 2));
    EXPECT_EQ(SelectedRows(list), (QList<int>{2, 3, 4, 5}));

    // The right button offers the one command, which packs the selection.
    Rx(2).wMapA = IO_TARGET_W;
    Rx(2).wMapB = 10;
    QList<int> offered;
    // Stands in for the popup: it records the commands on offer and returns the first one, as if
    // the user had chosen it.
    const ContextMenuShower previous = SetContextMenuShower([&offered](QMenu& menu, const QPoint&, QWidget*) {
        for (QAction* item : menu.actions())
            offered << item->data().toInt();
        return menu.actions().value(0);
    });
    QTest::mousePress(list->viewport(), Qt::RightButton, {}, CellPoint(list, 3));
    // The shower must be put back, because it would otherwise keep a reference to the local list
    // after the test has ended.
    SetContextMenuShower(previous);
    EXPECT_EQ(offered, QList<int>{CEtherCATSlaveIoDlg::ID_AUTO_ASSIGN});
    EXPECT_EQ(SelectedRows(list), (QList<int>{2, 3, 4, 5})) << "the right button leaves the selection";
    // Row 2 is the topmost selected row and so the base at W10. Rows 3 and 4 take one word each,
    // even though the entry in row 3 has only 8 bits.
    EXPECT_EQ(CellText(list, 3, 0), u"W11"_qs);
    EXPECT_EQ(CellText(list, 4, 0), u"W12"_qs);
}

} // namespace processdatatest
