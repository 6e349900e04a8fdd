// The slave sheet's object entry dialog, axis page, PDO page with its properties dialog and start-up SDO
// page, driven through their widgets; and the road from the network window to the saved project.
#include "binfolder.h"
#include "canopenwindow.h"

#include "ladrion/canopen/canopenslaveaddsdodlg.h"
#include "ladrion/canopen/canopenslaveaxisdlg.h"
#include "ladrion/canopen/canopenslavedlg.h"
#include "ladrion/canopen/canopenslavepdoobjectdlg.h"
#include "ladrion/canopen/canopenslavepdoprodlg.h"
#include "ladrion/canopen/canopenslavepdosettingdlg.h"
#include "ladrion/canopen/canopentext.h"
#include "ladrion/shell/controls/customlistctrl.h"

#include "baslet/core/filehelpers.h"
#include "baslet/core/projcenter.h"
#include "baslet/fieldbus/canopeneds.h"
#include "baslet/fieldbus/canopenstartup.h"
#include "baslet/sysblock/sysblockdata.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>

namespace {

using PdoPage = CCanopenSlavePdoSettingDlg;
using EntryDlg = CCanopenSlaveAddSdoDlg;
using StartupPage = CCanopenSlavePdoObjectDlg;
using AxisPage = CCanopenSlaveAxisDlg;

// Clicks the middle of a cell as a user would. The row must exist: take it from RowWithText and
// check it for -1 first.
void ClickListCell(QTreeWidget* list, int row, int column, bool twice = false) {
    // Scroll before asking for the rectangle: visualRect gives viewport coordinates for the
    // current scroll position, so a row out of sight would yield a point outside the viewport.
    list->scrollToItem(list->topLevelItem(row));
    const QRect cell = list->visualRect(list->model()->index(row, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// Returns the first row at or after `from` whose cell text matches exactly, or -1. The entries of
// an opened group or PDO are top-level rows too, so a row number found earlier goes stale once
// rows above it are added, removed or folded.
int RowWithText(QTreeWidget* list, int column, const QString& text, int from = 0) {
    for (int row = from; row < list->topLevelItemCount(); ++row)
        if (list->topLevelItem(row)->text(column) == text)
            return row;
    return -1;
}

// Whether the list draws the lines between its cells: the grid colour on a cell's right and bottom edge.
bool DrawsGridLines(QTreeWidget* list, int row, int column) {
    const QRect cell = list->visualRect(list->model()->index(row, column));
    // Reads the pixels that were really painted. The cell must be in view, and its coordinates are
    // used on the image unscaled, so this counts on a device pixel ratio of 1. QRect::right() and
    // bottom() are the last pixels inside the cell, which is where the lines are expected.
    const QImage image = list->viewport()->grab().toImage();
    const QColor line = QColor::fromRgb(CCustomListCtrl::kGridLine);
    return image.pixelColor(cell.right(), cell.center().y()) == line &&
           image.pixelColor(cell.center().x(), cell.bottom()) == line;
}

// Reads the field as displayed, so the tests compare formatted text such as "0x2102" and not the
// stored number.
QString FieldText(QWidget* dialog, int id) {
    return Control<QLineEdit>(dialog, id)->text();
}

// Drives the slave sheet against a network held by the test itself, with one slave at index 0. The
// sheet edits a working copy, so `network` shows the result only after Run has returned from an
// OK.
class CanopenSlavePagesTest : public CanopenWindowFixture {
protected:
    void SetUp() override {
        CanopenWindowFixture::SetUp();
        OpenProject(u"MR935"_qs);
        // The EDS file has to be in the public folder before InitSlaveFromEds and BuildStartupSdos
        // run, since both are given that folder to work from.
        CopyFixture(u"pagedrive402.eds"_qs, u"pagedrive402.eds"_qs);
        network.byNodeId = 1;
        tagCanSlave slave;
        // The node number is set before the slave is initialised because the default COB-IDs
        // follow from it: for node 2 the second receive PDO gets 0x300 + 2 = 0x302, which the PDO
        // test reads back.
        slave.byNodeId = 2;
        slave.strEdsFile = u"pagedrive402.eds"_qs;
        InitSlaveFromEds(slave, theApp.GetPublicPath(), network);
        BuildStartupSdos(slave, theApp.GetPublicPath(), false);
        network.lstSlaves.push_back(slave);
        // Taken last, so that NewBoxes leaves out whatever was shown during the set-up.
        mark = Dialogs().Keys().size();
    }
    // Opens the sheet on slave 0 and runs `act` while it is up, then returns the sheet's result.
    // `act` has to end the sheet itself, with Ok or with button 2 (Cancel).
    int Run(std::function<void(CCanopenSlaveDlg&)> act) {
        CCanopenSlaveDlg sheet(u"Slave"_qs);
        sheet.SetNetwork(&network, 0);
        sheet.SetNextPdoAddresses(network.GetNextPdoAddress(true), network.GetNextPdoAddress(false));
        // The answer is registered before DoModal because DoModal does not return until the sheet
        // is closed. Capturing by reference is fine here: the sheet and `act` both outlive that
        // call.
        AnswerNextModal([&](QWidget*) { act(sheet); });
        return sheet.DoModal();
    }
    static void Ok(CCanopenSlaveDlg& sheet) { QTest::mouseClick(sheet.GetButton(1), Qt::LeftButton); }
    // The keys of the message boxes since SetUp, oldest first, so a test can check both which
    // boxes came and that no others did.
    QStringList NewBoxes() { return Dialogs().Keys().mid(mark); }
    QString EdsPath() const { return QDir(theApp.GetPublicPath()).filePath(u"pagedrive402.eds"_qs); }

    CanopenData network;
    qsizetype mark = 0;
};

// Picks the object into the open object entry dialog and presses its OK.
void PickObject(QWidget* dialog, const QString& index) {
    // Works on the dialog that is already open. In a dialog with an add target it can be called
    // several times in a row, as each OK leaves the dialog up; without a target the first OK
    // closes it.
    auto* list = Control<QTreeWidget>(dialog, EntryDlg::IDC_LIST);
    const int row = RowWithText(list, 0, index);
    // A failed ASSERT leaves this helper only; the calling test carries on with the dialog still
    // open.
    ASSERT_GE(row, 0) << index.toStdString();
    // Column 2 and not column 0, because a single click in column 0 opens or closes a group
    // instead of just selecting the row.
    ClickListCell(list, row, 2);
    Press(dialog, 1);
}

// Covers the dialog's two uses: first picking one object for a caller that reads the result from
// m_strIndex, then handing objects one after another to an add target.
TEST_F(CanopenSlavePagesTest, ObjectEntryDialogOpensGroupsFillsItsFieldsAndAddsOnlyEntries) {
    {
        EntryDlg dialog(EdsPath(), true, false, false);
        dialog.m_strIndex = u"0x2104"_qs;
        AnswerNextModal([&](QWidget* d) {
            EXPECT_EQ(d->windowTitle(), g_language.GetString(u"211006"_qs));
            EXPECT_EQ(Control<QPushButton>(d, 1)->text(), g_language.GetString(u"211006"_qs));
            EXPECT_EQ(Control<QLabel>(d, 2388)->text(), u"Name:"_qs);
            EXPECT_TRUE(Control<QLineEdit>(d, EntryDlg::IDC_VALUE)->isVisible());
            EXPECT_EQ(FieldText(d, EntryDlg::IDC_INDEX), u"0x2104"_qs) << "the caller's preset";
            QTreeWidget* list = dialog.GetList();
            const int group = RowWithText(list, 0, u"2102"_qs);
            ASSERT_GE(group, 0);
            // A single click in column 0 opens the group. Its entries follow as rows of their own,
            // with sub-index n at row group + n, so sub-index 5 is expected at group + 5.
            ClickListCell(list, group, 0);
            EXPECT_EQ(list->topLevelItem(group + 5)->text(1), u"5"_qs) << "opened in sub-index order";
            EXPECT_TRUE(FieldText(d, EntryDlg::IDC_INDEX).isEmpty()) << "a group row empties the fields";
            ClickListCell(list, group + 1, 3);
            EXPECT_EQ(FieldText(d, EntryDlg::IDC_INDEX), u"0x2102"_qs);
            EXPECT_EQ(FieldText(d, EntryDlg::IDC_SUB_INDEX), u"0x1"_qs);
            EXPECT_EQ(FieldText(d, EntryDlg::IDC_BITS), u"8"_qs);
            EXPECT_EQ(FieldText(d, EntryDlg::IDC_TYPE), u"Unsigned 8"_qs);
            EXPECT_EQ(FieldText(d, EntryDlg::IDC_VALUE), u"0x01"_qs);
            // The same click closes the group, and the row after it then belongs to another
            // object, which is why its index text must differ from 2102.
            ClickListCell(list, group, 0);
            EXPECT_NE(list->topLevelItem(group + 1)->text(0), u"2102"_qs) << "closed again";
            ClickListCell(list, group, 2, true); // a double click elsewhere opens it too
            EXPECT_EQ(list->topLevelItem(group + 1)->text(0), u"2102"_qs);
            // Selects the group row again, so that OK is pressed with empty fields.
            ClickListCell(list, group, 2);
            Press(d, 1);
        });
        // The result is IDOK although nothing was chosen, and the preset 0x2104 is gone as well. A
        // caller therefore has to test m_strIndex for empty and cannot go by the result alone.
        ASSERT_EQ(dialog.DoModal(), EntryDlg::IDOK);
        EXPECT_TRUE(dialog.m_strIndex.isEmpty()) << "OK on a group: nothing chosen";
    }

    // Stands in for the PDO page: it records the entries the dialog hands over, in the order they
    // were picked.
    struct Target : CMappingTarget {
        void AddMappingEntry(const tagCanMapping& entry) override { added.push_back(entry); }
        std::vector<tagCanMapping> added;
    } target;
    EntryDlg dialog(EdsPath(), false, false, true);
    dialog.SetAddTarget(&target);
    AnswerNextModal([&](QWidget* d) {
        EXPECT_EQ(d->windowTitle(), g_language.GetString(u"211005"_qs));
        EXPECT_FALSE(Control<QWidget>(d, EntryDlg::IDC_VALUE)->isVisible());
        EXPECT_FALSE(Control<QWidget>(d, EntryDlg::IDC_VALUE_LABEL)->isVisible());
        QTreeWidget* list = dialog.GetList();
        // The object is clicked by hand here because OK must have no effect: nothing reaches the
        // target and the dialog stays.
        ClickListCell(list, RowWithText(list, 0, u"2101"_qs), 2);
        Press(d, 1);
        EXPECT_TRUE(target.added.empty());
        EXPECT_TRUE(d->isVisible());
        PickObject(d, u"607A"_qs);
        PickObject(d, u"6060"_qs);
        EXPECT_TRUE(d->isVisible()) << "stays open for the next object";
        Press(d, 2);
    });
    // With a target the dialog is left through Cancel, so IDCANCEL does not mean that nothing was
    // added; both entries have already been delivered by then.
    EXPECT_EQ(dialog.DoModal(), EntryDlg::IDCANCEL);
    ASSERT_EQ(target.added.size(), 2u);
    // The dialog passes entries on in picking order, 32 bits and then 8. Sorting by size is the
    // page's work, not the dialog's.
    EXPECT_EQ(target.added[0].wIndex, 0x607A);
    EXPECT_EQ(target.added[0].dwBits, 32u);
    EXPECT_EQ(target.added[0].str1, u"Target position"_qs);
    EXPECT_EQ(target.added[1].dwBits, 8u);
}

// One long run over receive PDO 2, each step building on the mapping the previous one left: two
// objects, then four, then three after a delete. Moving a step changes the row numbers and
// registers expected further down.
TEST_F(CanopenSlavePagesTest, PdoPageMapsSwitchesAndEditsPdos) {
    // With automatic assignment off and the first register set to 100 below, the register texts
    // are predictable: the PDO starts at D100.
    network.master.bAutoAssign = 0;
    tagCanSlave& stored = network.lstSlaves[0];
    // Must hold before element 1 is touched on the next line.
    ASSERT_EQ(stored.lstRxPdo.size(), 4u);
    stored.lstRxPdo[1].wFirstReg = 100;
    ASSERT_EQ(Run([&](CCanopenSlaveDlg& sheet) {
                  PdoPage& page = sheet.GetPdoPage();
                  ASSERT_TRUE(sheet.SetActivePage(&page));
                  CCustomListCtrl* list = page.GetList();
                  EXPECT_TRUE(DrawsGridLines(list, 1, PdoPage::ColIndex));
                  // RPDO 1 maps 6040 by default; RPDO 2 maps nothing.
                  const int rpdo2 = RowWithText(list, PdoPage::ColIndex, u"1401"_qs);
                  ASSERT_GE(rpdo2, 0);
                  EXPECT_EQ(list->topLevelItem(rpdo2)->text(PdoPage::ColCobId), u"302"_qs);
                  // A click in this column switches a PDO on or off, but only one that maps
                  // something. The COB-ID staying at 0x302, without bit 31, shows that the click
                  // was ignored.
                  ClickListCell(list, rpdo2, PdoPage::ColKind);
                  EXPECT_EQ(sheet.GetWorkingCopy().lstRxPdo[1].dwCobId, 0x302u) << "maps nothing: no switch";
                  EXPECT_FALSE(page.Item(PdoPage::IDC_DELETE)->isEnabled());
                  EXPECT_TRUE(page.Item(PdoPage::IDC_PROPERTIES)->isEnabled());

                  // Registered before the Add button is pressed, since that press runs the dialog
                  // and returns after it has closed.
                  AnswerNextModal([&](QWidget* d) {
                      PickObject(d, u"6060"_qs);
                      PickObject(d, u"6040"_qs);
                      Press(d, 2);
                  });
                  Press(&page, PdoPage::IDC_ADD);
                  // A reference into the sheet's working copy, so the later checks see each edit
                  // at once, before OK has written anything to `network`.
                  const tagCanPdo& pdo = sheet.GetWorkingCopy().lstRxPdo[1];
                  ASSERT_EQ(pdo.arrMapping.size(), 2u);
                  // 6060 was picked first but has 8 bits, so the page puts the 16-bit 6040 ahead
                  // of it. 6040 then fills D100, 6060 takes the low byte of D101, and the sum is
                  // 16 + 8 = 24 bits.
                  EXPECT_EQ(pdo.arrMapping[0].wIndex, 0x6040) << "16 bits before 8";
                  EXPECT_EQ(list->topLevelItem(rpdo2 + 1)->text(PdoPage::ColRegister), u"D100"_qs);
                  EXPECT_EQ(list->topLevelItem(rpdo2 + 2)->text(PdoPage::ColRegister), u"D101_L"_qs);
                  EXPECT_EQ(list->topLevelItem(rpdo2)->text(PdoPage::ColBits), u"24"_qs);
                  EXPECT_EQ(list->currentItem(), list->topLevelItem(rpdo2 + 1)) << "the new entry focused";

                  // The mapping object without HighLimit takes four objects.
                  AnswerNextModal([&](QWidget* d) {
                      PickObject(d, u"6060"_qs);
                      PickObject(d, u"6060"_qs);
                      // Two objects were mapped and two more are accepted, so the third pick here
                      // would be the fifth and is refused with box 210858. Size is not the reason:
                      // 16 + 3 * 8 = 40 bits is well below the 64 a PDO can carry. The expectation
                      // must stand before the pick that raises the box.
                      Dialogs().ExpectBox(platform::IDOK);
                      PickObject(d, u"6060"_qs);
                      Press(d, 2);
                  });
                  Press(&page, PdoPage::IDC_ADD);
                  EXPECT_EQ(pdo.arrMapping.size(), 4u);
                  EXPECT_EQ(NewBoxes(), QStringList{u"210858"_qs});

                  // Switching off sets bit 31; the list still shows the low bits.
                  ClickListCell(list, rpdo2, PdoPage::ColKind);
                  EXPECT_EQ(pdo.dwCobId, 0x80000302u);
                  EXPECT_EQ(list->topLevelItem(rpdo2)->text(PdoPage::ColCobId), u"302"_qs);

                  // Delete on an entry row; on a PDO row nothing.
                  ClickListCell(list, rpdo2 + 1, PdoPage::ColName);
                  QTest::keyClick(list, Qt::Key_Delete);
                  EXPECT_EQ(pdo.arrMapping.size(), 3u);
                  EXPECT_EQ(list->topLevelItem(rpdo2 + 1)->text(PdoPage::ColRegister), u"D100_L"_qs);
                  ClickListCell(list, rpdo2, PdoPage::ColName);
                  QTest::keyClick(list, Qt::Key_Delete);
                  EXPECT_EQ(pdo.arrMapping.size(), 3u);

                  // Collapse and expand.
                  ClickListCell(list, rpdo2, PdoPage::ColExpand);
                  EXPECT_FALSE(list->topLevelItem(rpdo2 + 1)->text(PdoPage::ColKind).isEmpty());
                  ClickListCell(list, rpdo2, PdoPage::ColExpand);
                  EXPECT_TRUE(list->topLevelItem(rpdo2 + 1)->text(PdoPage::ColKind).isEmpty());

                  // Properties: typed COB-ID keeps the high bits; the times follow the type.
                  ClickListCell(list, rpdo2, PdoPage::ColName);
                  AnswerNextModal([&](QWidget* d) {
                      auto* type = Control<QComboBox>(d, CCanopenSlavePdoProDlg::IDC_TRANS_TYPE);
                      // 245 choices cannot cover all 256 byte values, so index and transmission
                      // type part ways towards the end: the last index, 244, stands for type 255.
                      EXPECT_EQ(type->count(), 245);
                      EXPECT_EQ(type->currentIndex(), 244) << "type 255";
                      auto* inhibit = Control<QLineEdit>(d, CCanopenSlavePdoProDlg::IDC_INHIBIT);
                      EXPECT_TRUE(inhibit->isEnabled());
                      type->setCurrentIndex(1);
                      // setCurrentIndex does not emit activated, which Qt keeps for a choice made
                      // by the user, so the test emits it by hand to make the dialog react.
                      emit type->activated(1);
                      EXPECT_FALSE(inhibit->isEnabled());
                      EXPECT_EQ(inhibit->text(), u"0"_qs);
                      type->setCurrentIndex(244);
                      emit type->activated(244);
                      auto* cobId = Control<QLineEdit>(d, CCanopenSlavePdoProDlg::IDC_COB_ID);
                      EXPECT_EQ(cobId->text(), u"302"_qs);
                      // One text that is no hexadecimal number and one that is a number but not
                      // allowed. Each raises a box of its own and leaves the dialog open.
                      for (const char* bad : {"xyz", "0"}) {
                          cobId->setText(QString::fromLatin1(bad));
                          Dialogs().ExpectBox(platform::IDOK);
                          Press(d, 1);
                          EXPECT_TRUE(d->isVisible()) << bad;
                      }
                      // The COB-ID is valid from here on, so the next refusal can only come from
                      // the inhibit time: 70000 is above 65535, the most a 16-bit value holds.
                      cobId->setText(u"181"_qs);
                      inhibit->setText(u"70000"_qs);
                      Dialogs().ExpectBox(platform::IDOK);
                      Press(d, 1);
                      EXPECT_TRUE(d->isVisible());
                      inhibit->setText(u"5"_qs);
                      Press(d, 1);
                  });
                  Press(&page, PdoPage::IDC_PROPERTIES);
                  // 0x181 was typed, and the bit set by switching the PDO off is kept: 0x80000000
                  // + 0x181. Properties must not switch a PDO on by accident.
                  EXPECT_EQ(pdo.dwCobId, 0x80000181u);
                  EXPECT_EQ(pdo.wInhibit, 5);
                  EXPECT_EQ(pdo.byTransType, 255);
                  EXPECT_EQ(list->topLevelItem(rpdo2)->text(PdoPage::ColCobId), u"181"_qs);
                  Ok(sheet);
              }),
              CCanopenSlaveDlg::IDOK);
    // The first box, 210858, was checked above. The rest are the two refused COB-IDs and the
    // refused inhibit time, in that order.
    EXPECT_EQ(NewBoxes().mid(1), (QStringList{u"3977001"_qs, u"3977001"_qs, u"210365"_qs}));
    // OK rebuilt the start-up list from the new mapping: the PDO's mapped objects are written.
    const tagCanSlave& slave = network.lstSlaves[0];
    // 0x1601 is the mapping object of receive PDO 2 (0x1600 + 1). Its sub-index 0 holds the number
    // of mapped objects and is left out, so the three remaining objects give sub-indexes 1 to 3.
    int mapped = 0;
    for (const tagCanSdo& sdo : slave.arrSdo)
        mapped += sdo.wIndex == 0x1601 && sdo.bySubIndex >= 1 && sdo.bySubIndex <= 3;
    EXPECT_EQ(mapped, 3);
}

// The counterpart of the register check above: with bTakenOver set, an 8-bit object gets a whole
// word instead of a low byte.
TEST_F(CanopenSlavePagesTest, WithTheModuleMasterEachObjectHasItsWordAndTheCobIdIsFixed) {
    network.bTakenOver = 1;
    network.master.bAutoAssign = 0;
    network.lstSlaves[0].lstRxPdo[1].wFirstReg = 100;
    Run([&](CCanopenSlaveDlg& sheet) {
        PdoPage& page = sheet.GetPdoPage();
        ASSERT_TRUE(sheet.SetActivePage(&page));
        CCustomListCtrl* list = page.GetList();
        const int rpdo2 = RowWithText(list, PdoPage::ColIndex, u"1401"_qs);
        ClickListCell(list, rpdo2, PdoPage::ColName);
        AnswerNextModal([&](QWidget* d) {
            PickObject(d, u"6060"_qs);
            PickObject(d, u"6060"_qs);
            PickObject(d, u"607A"_qs);
            Press(d, 2);
        });
        Press(&page, PdoPage::IDC_ADD);
        QStringList texts;
        for (int row = rpdo2 + 1; row <= rpdo2 + 3; ++row)
            texts << list->topLevelItem(row)->text(PdoPage::ColRegister);
        // Sorted by size, the 32-bit 607A comes first and takes two words, D100 and D101; the two
        // 8-bit 6060 entries follow with one word each.
        EXPECT_EQ(texts, (QStringList{u"D100,D101"_qs, u"D102"_qs, u"D103"_qs}));
        ClickListCell(list, rpdo2, PdoPage::ColName);
        AnswerNextModal([](QWidget* d) {
            EXPECT_FALSE(Control<QLineEdit>(d, CCanopenSlavePdoProDlg::IDC_COB_ID)->isEnabled());
            Press(d, 2);
        });
        Press(&page, PdoPage::IDC_PROPERTIES);
        // Button 2 cancels, so the three entries live and die in the working copy.
        QTest::mouseClick(sheet.GetButton(2), Qt::LeftButton);
    });
    EXPECT_TRUE(network.lstSlaves[0].lstRxPdo[1].arrMapping.empty()) << "Cancel keeps the document's slave";
}

TEST_F(CanopenSlavePagesTest, StartupPageShowsBandsAndEditsAddedAndDefaultEntries) {
    tagCanSlave& stored = network.lstSlaves[0];
    // SetUp built the list without this flag and with `false` as the last argument. It is built
    // again here, and the three asserts below make sure that each band of the page has rows to
    // test.
    stored.bCreateAllSdos = 1;
    BuildStartupSdos(stored, theApp.GetPublicPath(), true);
    // The counts double as row numbers: generated entries fill the rows from 0, added ones start
    // at `generated`, and EDS defaults start at `generated + added`.
    int generated = 0, added = 0, defaults = 0;
    for (const tagCanSdo& sdo : stored.arrSdo) {
        generated += sdo.byKind == tagCanSdo::KIND_PLAIN;
        added += sdo.byKind == tagCanSdo::KIND_ADDED;
        defaults += sdo.byKind == tagCanSdo::KIND_EDS_DEFAULT;
    }
    ASSERT_GT(generated, 0);
    ASSERT_GT(added, 0);
    ASSERT_GT(defaults, 0);
    // A copy, because OK writes a new list into the slave that `stored` refers to.
    const std::vector<tagCanSdo> before = stored.arrSdo;
    ASSERT_EQ(Run([&](CCanopenSlaveDlg& sheet) {
                  StartupPage& page = sheet.GetStartupPage();
                  ASSERT_TRUE(sheet.SetActivePage(&page));
                  CCustomListCtrl* list = page.GetList();
                  ASSERT_EQ(list->topLevelItemCount(), generated + added + defaults);
                  EXPECT_TRUE(DrawsGridLines(list, 1, 3));
                  EXPECT_EQ(list->topLevelItem(0)->background(0).color(), QColor(221, 221, 221));
                  EXPECT_EQ(list->topLevelItem(generated)->background(0).color(), QColor(32, 203, 212));
                  EXPECT_EQ(list->topLevelItem(generated + added)->background(0).color(),
                            QColor(241, 181, 81));
                  // Row 0 is a generated entry, which may be neither changed nor deleted by hand.
                  ClickListCell(list, 0, 3);
                  EXPECT_FALSE(page.Item(StartupPage::IDC_CHANGE)->isEnabled());
                  EXPECT_FALSE(page.Item(StartupPage::IDC_DELETE)->isEnabled());

                  // Leaving without a change writes nothing back.
                  ASSERT_TRUE(sheet.SetActivePage(&sheet.GetPdoPage()));
                  ASSERT_TRUE(sheet.SetActivePage(&page));

                  AnswerNextModal([&](QWidget* d) {
                      PickObject(d, u"2104"_qs);
                      // No add target this time, so the first OK already closes the dialog.
                      EXPECT_FALSE(d->isVisible());
                  });
                  Press(&page, StartupPage::IDC_ADD);
                  // A new entry goes to the end of the added band, the row where the first EDS
                  // default stood until now. The defaults move down by one, and column 0 is
                  // renumbered from 1 to match.
                  const int row = generated + added;
                  EXPECT_EQ(list->topLevelItem(row)->text(1), u"2104"_qs);
                  EXPECT_EQ(list->topLevelItem(row)->text(0), QString::number(row + 1));
                  EXPECT_EQ(list->topLevelItem(row + 1)->text(0), QString::number(row + 2));
                  EXPECT_EQ(list->topLevelItem(row)->background(0).color(), QColor(32, 203, 212));
                  // Enabled without another click: the new row is selected, so the Change press
                  // below applies to it.
                  EXPECT_TRUE(page.Item(StartupPage::IDC_CHANGE)->isEnabled());
                  AnswerNextModal([&](QWidget* d) {
                      EXPECT_EQ(FieldText(d, EntryDlg::IDC_INDEX), u"0x2104"_qs);
                      EXPECT_EQ(FieldText(d, EntryDlg::IDC_VALUE), u"0xA"_qs);
                      Control<QLineEdit>(d, EntryDlg::IDC_VALUE)->setText(u"-5"_qs);
                      Press(d, 1);
                  });
                  Press(&page, StartupPage::IDC_CHANGE);
                  // The minus sign is accepted and the value is kept as 32 bits in two's
                  // complement, so -5 becomes 0xFFFFFFFB.
                  EXPECT_EQ(page.GetBands().Rows()[size_t(row)].dwValue, quint32(-5));

                  // The homing method entry moves the axis page's method.
                  const int homing = RowWithText(list, 1, u"6098"_qs);
                  ASSERT_GE(homing, 0);
                  // The axis stores the method number less one, so 35 gives 34. There is no choice
                  // for 36, and the axis stays at 34. The order of the pairs matters, since the
                  // second expects what the first left behind.
                  for (const auto& [typed, method] : {std::pair{"35", 34}, std::pair{"36", 34}}) {
                      ClickListCell(list, homing, 3);
                      // The copy in the capture is needed because C++17 does not let a lambda
                      // capture a structured binding directly.
                      AnswerNextModal([typed = typed](QWidget* d) {
                          Control<QLineEdit>(d, EntryDlg::IDC_VALUE)->setText(QString::fromLatin1(typed));
                          Press(d, 1);
                      });
                      Press(&page, StartupPage::IDC_CHANGE);
                      EXPECT_EQ(sheet.GetWorkingCopy().axis.nHomingMethod, method) << typed;
                  }
                  // Delete an EDS default.
                  const int last = list->topLevelItemCount() - 1;
                  ClickListCell(list, last, 3);
                  Press(&page, StartupPage::IDC_DELETE);
                  EXPECT_EQ(list->topLevelItemCount(), last);
                  Ok(sheet);
              }),
              CCanopenSlaveDlg::IDOK);
    const tagCanSlave& slave = network.lstSlaves[0];
    EXPECT_EQ(slave.arrSdo.size(), before.size()) << "one added, one deleted";
    // The axis entries still stand before the last generated entry.
    int lastGenerated = -1, firstAxis = -1;
    for (int i = 0; i < int(slave.arrSdo.size()); ++i) {
        if (slave.arrSdo[size_t(i)].byKind == tagCanSdo::KIND_PLAIN)
            lastGenerated = i;
        if (slave.arrSdo[size_t(i)].byKind == tagCanSdo::KIND_AXIS && firstAxis < 0)
            firstAxis = i;
    }
    ASSERT_GE(firstAxis, 0);
    EXPECT_LT(firstAxis, lastGenerated);

    // Without SDO download the list cannot be edited.
    network.bDownloadSdo = 0;
    Run([&](CCanopenSlaveDlg& sheet) {
        StartupPage& page = sheet.GetStartupPage();
        sheet.SetActivePage(&page);
        for (int id : {int(StartupPage::IDC_LIST), int(StartupPage::IDC_ADD), int(StartupPage::IDC_CHANGE),
                       int(StartupPage::IDC_DELETE)})
            EXPECT_FALSE(page.Item(id)->isEnabled()) << id;
        QTest::mouseClick(sheet.GetButton(2), Qt::LeftButton);
    });
}

// Each bad value is tried alone and corrected before the next, so every refusal has a single
// cause. The page is checked both when another page is chosen and on OK.
TEST_F(CanopenSlavePagesTest, AxisPageOffersTheMethodsChecksInOrderAndRebuildsTheList) {
    tagCanSlave& stored = network.lstSlaves[0];
    ASSERT_TRUE(stored.axis.bEnabled);
    // Stored 33 means method 34.
    stored.axis.nHomingMethod = 33;
    ASSERT_EQ(Run([&](CCanopenSlaveDlg& sheet) {
                  EXPECT_EQ(sheet.GetPageCount(), 4);
                  AxisPage& page = sheet.GetAxisPage();
                  ASSERT_TRUE(sheet.SetActivePage(&page));
                  auto* method = page.Item<QComboBox>(AxisPage::IDC_METHOD);
                  ASSERT_EQ(method->count(), AxisPage::kMethodCount);
                  // The combo box index is not the stored value. Index 14 already carries 16,
                  // because 15 and 16 are skipped, and stored 33 sits at index 29, four places
                  // lower. Code that needs the method has to read the item data.
                  EXPECT_EQ(method->currentIndex(), 29);
                  EXPECT_EQ(method->itemData(14).toInt(), 16) << "15 and 16 are not offered";
                  EXPECT_TRUE(page.Item(AxisPage::IDC_TIMEOUT)->isEnabled());

                  // The picture of the chosen method, drawn at build time, at its own size.
                  const QString picture = AxisPage::HomingPicturePath(g_fGetConfigPath(), 34, false);
                  ASSERT_TRUE(picture.endsWith(u"pic/EN/Home34.jpg"_qs)) << picture.toStdString();
                  const QImage image(picture);
                  ASSERT_FALSE(image.isNull()) << "the JPEG plugin loads offscreen";
                  EXPECT_EQ(page.GetPicture()->size(), image.size());

                  // A number past 64 bits is refused by its field's name, never read as 0.
                  auto* pulses = page.Item<QLineEdit>(AxisPage::IDC_PULSES);
                  const QString kept = pulses->text();
                  // Twenty nines exceed 2^64, about 1.8 * 10^19, so the text does not fit a 64-bit
                  // integer either. The page refuses to be left, and the box names the upper limit
                  // 4294967295, which is 2^32 - 1.
                  pulses->setText(u"99999999999999999999"_qs);
                  Dialogs().ExpectBox(platform::IDOK);
                  EXPECT_FALSE(sheet.SetActivePage(&sheet.GetPdoPage()));
                  EXPECT_TRUE(Dialogs().Boxes().back().text.startsWith(FieldName(CanText("683"))))
                      << Dialogs().Boxes().back().text.toStdString();
                  EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"4294967295"_qs));
                  pulses->setText(kept);

                  auto* den = page.Item<QLineEdit>(AxisPage::IDC_GEAR_DEN);
                  den->setText(u"0"_qs);
                  Dialogs().ExpectBox(platform::IDOK);
                  EXPECT_FALSE(sheet.SetActivePage(&sheet.GetPdoPage()));
                  EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"4294967295"_qs));
                  // Either sign will do: the field has the focus, or its text is selected for
                  // retyping.
                  EXPECT_TRUE(den->hasFocus() || den->selectedText() == u"0"_qs);
                  den->setText(u"1"_qs);
                  // The speed limit depends on the scaling. 10000 pulses for a travel of 10 are
                  // 1000 pulses per unit, and 4294967295 / 1000 leaves 4294967 as the highest
                  // whole speed. 4294968 is just one above it.
                  page.Item<QLineEdit>(AxisPage::IDC_PULSES)->setText(u"10000"_qs);
                  page.Item<QLineEdit>(AxisPage::IDC_TRAVEL)->setText(u"10"_qs);
                  page.Item<QLineEdit>(AxisPage::IDC_SPEED)->setText(u"4294968"_qs);
                  Dialogs().ExpectBox(platform::IDOK);
                  Ok(sheet);
                  EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"4294967"_qs));
                  // The speed is valid now, so the check reaches the creep speed, whose upper
                  // limit is the speed itself: 101 against 100.
                  page.Item<QLineEdit>(AxisPage::IDC_SPEED)->setText(u"100"_qs);
                  page.Item<QLineEdit>(AxisPage::IDC_CREEP)->setText(u"101"_qs);
                  Dialogs().ExpectBox(platform::IDOK);
                  Ok(sheet);
                  EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"100"_qs));
                  page.Item<QLineEdit>(AxisPage::IDC_CREEP)->setText(u"20"_qs);
                  method->setCurrentIndex(0);
                  Ok(sheet);
              }),
              CCanopenSlaveDlg::IDOK);
    // Pulses, gear denominator, speed and creep speed, one box each. The final OK raised none.
    EXPECT_EQ(NewBoxes(), (QStringList{u"210365"_qs, u"210365"_qs, u"210365"_qs, u"210365"_qs}));
    const tagCanAxis& axis = network.lstSlaves[0].axis;
    EXPECT_EQ(axis.nScale1, 10000);
    EXPECT_EQ(axis.nScale4, 10);
    EXPECT_EQ(axis.nHomingSpeed1, 100);
    EXPECT_EQ(axis.nHomingSpeed2, 20);
    EXPECT_EQ(axis.nHomingMethod, 0);
    bool scaled = false;
    for (const tagCanSdo& sdo : network.lstSlaves[0].arrSdo)
        scaled |= sdo.byKind == tagCanSdo::KIND_AXIS && sdo.bySubIndex == 2 && sdo.dwValue == 10000;
    EXPECT_TRUE(scaled) << "the rebuilt list carries the new pulses per revolution";

    // A drive without the homing timeout; SDO download off disables every input.
    network.bDownloadSdo = 0;
    network.lstSlaves[0].strEdsFile = u"drive402.eds"_qs;
    Run([&](CCanopenSlaveDlg& sheet) {
        AxisPage& page = sheet.GetAxisPage();
        sheet.SetActivePage(&page);
        // The empty text is what shows the missing timeout. The field being disabled proves
        // nothing here, as switching the download off disables all the fields in the loop below.
        EXPECT_TRUE(page.Item<QLineEdit>(AxisPage::IDC_TIMEOUT)->text().isEmpty());
        for (int id : {AxisPage::IDC_PULSES, AxisPage::IDC_TRAVEL, AxisPage::IDC_UNIT, AxisPage::IDC_GEAR_NUM,
                       AxisPage::IDC_GEAR_DEN, AxisPage::IDC_METHOD, AxisPage::IDC_SPEED, AxisPage::IDC_CREEP,
                       AxisPage::IDC_ACC, AxisPage::IDC_TIMEOUT})
            EXPECT_FALSE(page.Item(id)->isEnabled()) << id;
        QTest::mouseClick(sheet.GetButton(2), Qt::LeftButton);
    });
}

// Works on the document's own network through the real window, where the fixture above uses a
// network of its own.
class CanopenSlavePagesRoadTest : public CanopenWindowFixture {
protected:
    // `node` is the position among the hit boxes counted from 1, not the CANopen node number.
    static void DoubleClickNode(CCanopenView* view, int node) {
        QWidget* surface = view->GetCanvas()->viewport();
        // The hit boxes are in canvas coordinates, so the scroll position is taken off to get a
        // point in the viewport.
        const QPoint at = view->GetLayout().hits[size_t(node - 1)].center() - view->GetScrollPosition();
        QTest::mouseClick(surface, Qt::LeftButton, {}, at);
        QTest::mouseDClick(surface, Qt::LeftButton, {}, at);
    }
    static void ClickTab(QWidget* sheet, const QString& title) {
        auto* tabs = sheet->findChild<QTabBar*>();
        ASSERT_NE(tabs, nullptr);
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == title) {
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
                return;
            }
        // Reports the missing tab but does not stop the caller, which then finds the wrong page in
        // front.
        ADD_FAILURE() << "no tab " << title.toStdString();
    }
};

TEST_F(CanopenSlavePagesRoadTest, ADriveMappedAndItsHomingChangedInTheWindowIsSavedWithTheProject) {
    ShowProject();
    CopyFixture(u"pagedrive402.eds"_qs, u"pagedrive402.eds"_qs);
    AddNetworkItem();
    CCanopenView* view = OpenNetworkWindow();
    ASSERT_NE(view, nullptr);
    {
        tagCanSlave slave;
        slave.byNodeId = 2;
        slave.strEdsFile = u"pagedrive402.eds"_qs;
        // The slave is put straight into the document, past the window's own commands.
        // UpdateAllViews is therefore needed to make the view lay out a box for it that can be
        // double-clicked.
        CanopenData& network = document->GetCanopenData();
        InitSlaveFromEds(slave, theApp.GetPublicPath(), network);
        BuildStartupSdos(slave, theApp.GetPublicPath(), false);
        network.lstSlaves.push_back(slave);
        document->UpdateAllViews(nullptr);
    }
    ASSERT_EQ(view->GetLayout().hits.size(), 2u);
    // Cleared so that the IsModified check further down can be met only by what the sheet does.
    document->SetModifiedFlag(false);

    QString registerText;
    // This block runs later, inside DoubleClickNode, when the double click opens the slave sheet.
    // The static_cast relies on that sheet being the next modal window.
    AnswerNextModal([&](QWidget* sheet) {
        auto& slaveSheet = *static_cast<CCanopenSlaveDlg*>(sheet);
        ClickTab(sheet, g_language.GetString(u"820"_qs));
        PdoPage& pdos = slaveSheet.GetPdoPage();
        ASSERT_TRUE(pdos.isVisible());
        CCustomListCtrl* list = pdos.GetList();
        const int rpdo1 = RowWithText(list, PdoPage::ColIndex, u"1400"_qs);
        ASSERT_GE(rpdo1, 0);
        ClickListCell(list, rpdo1, PdoPage::ColName);
        AnswerNextModal([&](QWidget* d) {
            SaveWindowPicture("LADRION_CANOPEN_OBJECT_PICTURE", d);
            PickObject(d, u"6060"_qs);
            Press(d, 2);
        });
        Press(&pdos, PdoPage::IDC_ADD);
        // The search starts below the PDO row, so that a match comes from its entries or later
        // rows and not from a PDO further up.
        const int entry = RowWithText(list, PdoPage::ColIndex, u"6060"_qs, rpdo1 + 1);
        ASSERT_GT(entry, rpdo1);
        registerText = list->topLevelItem(entry)->text(PdoPage::ColRegister);
        SaveWindowPicture("LADRION_CANOPEN_SLAVE_PDO_PICTURE", sheet);

        ClickTab(sheet, g_language.GetString(u"823"_qs));
        StartupPage& startup = slaveSheet.GetStartupPage();
        CCustomListCtrl* entries = startup.GetList();
        const int homing = RowWithText(entries, 1, u"6098"_qs);
        ASSERT_GE(homing, 0);
        ClickListCell(entries, homing, 3);
        AnswerNextModal([](QWidget* d) {
            Control<QLineEdit>(d, EntryDlg::IDC_VALUE)->setText(u"35"_qs);
            Press(d, 1);
        });
        Press(&startup, StartupPage::IDC_CHANGE);
        EXPECT_EQ(entries->topLevelItem(homing)->text(4), u"0x23"_qs);
        SaveWindowPicture("LADRION_CANOPEN_STARTUP_PICTURE", sheet);

        ClickTab(sheet, g_language.GetString(u"846"_qs));
        auto* method = slaveSheet.GetAxisPage().Item<QComboBox>(AxisPage::IDC_METHOD);
        // The change made on the start-up page reaches the axis page through the working copy,
        // before OK is pressed.
        EXPECT_EQ(method->currentData().toInt(), 34) << "method 35";
        SaveWindowPicture("LADRION_CANOPEN_AXIS_PICTURE", sheet);
        Press(sheet, 1);
    });
    DoubleClickNode(view, 2);
    // Automatic assignment was left alone here, so the register number is open. Only the form is
    // fixed: an 8-bit object lies in the low byte of a D register.
    EXPECT_TRUE(registerText.startsWith(u"D"_qs) && registerText.endsWith(u"_L"_qs))
        << registerText.toStdString();
    EXPECT_TRUE(document->IsModified());
    // Run on the edited document and again on the reopened project, so a value lost in saving or
    // loading shows up as "reopened". The entry holds the method number 35, while the axis holds
    // 34.
    const auto check = [&](const CanopenData& network, const char* when) {
        ASSERT_EQ(network.lstSlaves.size(), 1u) << when;
        const tagCanSlave& slave = network.lstSlaves[0];
        bool mapped = false;
        for (const tagCanMapping& m : slave.lstRxPdo[0].arrMapping)
            mapped |= m.wIndex == 0x6060;
        EXPECT_TRUE(mapped) << when;
        bool homing = false;
        for (const tagCanSdo& sdo : slave.arrSdo)
            homing |= sdo.wIndex == 0x6098 && sdo.bySubIndex == 0 && sdo.dwValue == 35;
        EXPECT_TRUE(homing) << when;
        EXPECT_EQ(slave.axis.nHomingMethod, 34) << when;
    };
    check(document->GetCanopenData(), "edited");

    ASSERT_TRUE(TriggerCommand(frameid::kSaveProject));
    // The path is fetched while the project is still open, since it is needed after closing.
    const QString project = theApp.GetProjCenter()->GetProjectFilePath();
    theApp.CloseProject(false, true);
    Dialogs().ExpectBox(platform::IDOK); // the main program has no editor in this program
    ASSERT_TRUE(theApp.OpenProject(project));
    // Read through Info() and not through `document`, which was obtained before the project was
    // closed.
    check(Info().CanopenData, "reopened");
}

// HomingPicturePath looks for Home<method>.jpg, then Null.jpg in the same folder, and returns an
// empty string if neither exists.
TEST(HomingPictureTest, AMissingMethodFallsBackToNullOfTheLanguagesFolder) {
    QTemporaryDir config;
    ASSERT_TRUE(QDir(config.path()).mkpath(u"pic/CN"_qs));
    // The EN folder exists but stays empty, so the last check shows that the pictures in CN are
    // not used in place of missing English ones.
    ASSERT_TRUE(QDir(config.path()).mkpath(u"pic/EN"_qs));
    const QString cn = config.filePath(u"pic/CN/"_qs);
    for (const QString& name : {u"Home1.jpg"_qs, u"Null.jpg"_qs}) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(cn + name, "JPG"));
    }
    EXPECT_EQ(AxisPage::HomingPicturePath(config.path(), 1, true), cn + u"Home1.jpg"_qs);
    EXPECT_EQ(AxisPage::HomingPicturePath(config.path(), 2, true), cn + u"Null.jpg"_qs);
    EXPECT_EQ(AxisPage::HomingPicturePath(config.path(), 1, false), QString())
        << "neither file: a grey frame";
}

} // namespace
