// The homing and PDO mapping pages of the motion slave sheet.

#include "motionfixture.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/motionslaveoriginpage.h"
#include "ladrion/ethercat/motionslavepdopage.h"

#include "baslet/widgets/flexgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

using OriginPage = CMotionSlaveOriginPage;
using PdoPage = CMotionSlavePDOPage;

// The tests prepare Slave(0) first and then open a sheet. They read results from the sheet's
// working copy, so nothing here needs OK to be pressed.
class MotionPagesTest : public MotionFixture {
protected:
    void SetUp() override {
        // The base SetUp must be called by hand, because GoogleTest runs only the most derived
        // override.
        MotionFixture::SetUp();
        StartProject();
        UseModel({{"MotionSupport", 3}});
    }
    // Owns the open sheet. Page and control pointers taken from it die when the member is
    // reassigned, so they are fetched again after a new ShowSheet.
    std::unique_ptr<CMotionSlaveDlg> sheet;
};

TEST_F(MotionPagesTest, HomingMethodsByTypeAndTheirPictures) {
    // Types 1 and 2 offer method 35 alone, so a stored 17 shows as index 0 and is saved as 35.
    // Type 0 offers nine methods: 21 is not one of them and falls back to index 0, which saves 1,
    // while 19 sits at index 6 and comes back unchanged.
    const struct {
        quint16 type;
        quint16 stored;
        int count, position;
        quint16 savedAs;
    } cases[] = {{1, 17, 1, 0, 35}, {2, 35, 1, 0, 35}, {0, 21, 9, 0, 1}, {0, 19, 9, 6, 19}};
    for (const auto& c : cases) {
        Slave(0).SetSlaveType(c.type);
        Slave(0).wValues[0] = c.stored;
        sheet = ShowSheet(0);
        auto* page = ShowPage<OriginPage>(*sheet, OriginPage::IDD);
        auto* method = Control<QComboBox>(page, OriginPage::IDC_METHOD);
        EXPECT_EQ(method->count(), c.count);
        EXPECT_EQ(method->currentIndex(), c.position) << c.stored;
        if (c.type != 0) {
            EXPECT_EQ(method->currentText(), u"35"_qs);
        }
        page->Store();
        EXPECT_EQ(sheet->GetCopy().wValues[0], c.savedAs);
    }
    // The bus servo's pictures come from the model library, one per method.
    EXPECT_FALSE(ShowPage<OriginPage>(*sheet, OriginPage::IDD)->GetShownPicture().isNull());
    // The last case of the loop left a type 0 sheet open, so index 8 below is the last of its nine
    // methods. The pictures are compared as QImage because that compares pixel content.
    auto* page = ShowPage<OriginPage>(*sheet, OriginPage::IDD);
    const QImage before = page->GetShownPicture().toImage();
    Control<QComboBox>(page, OriginPage::IDC_METHOD)->setCurrentIndex(8);
    EXPECT_NE(page->GetShownPicture().toImage(), before);
}

TEST_F(MotionPagesTest, HomingSpeedsAreRangeChecked) {
    sheet = ShowSheet(0);
    auto* page = ShowPage<OriginPage>(*sheet, OriginPage::IDD);
    // Each refused row has one bad field beside a valid one, so the box can be traced to that
    // field. The first speed fails at 0 and 2001 and passes at 2000; the second fails at 0 and 61
    // and passes at 60. The accepted pair comes last because the copy is checked after the loop.
    const struct {
        const char *speed1, *speed2;
        bool refused;
    } cases[] = {{"0", "20", true},
                 {"2001", "20", true},
                 {"100", "61", true},
                 {"100", "0", true},
                 {"2000", "60", false}};
    for (const auto& c : cases) {
        Control<QLineEdit>(page, OriginPage::IDC_SPEED1)->setText(QString::fromLatin1(c.speed1));
        Control<QLineEdit>(page, OriginPage::IDC_SPEED2)->setText(QString::fromLatin1(c.speed2));
        if (c.refused)
            Dialogs().ExpectBox(platform::IDOK);
        // Clears the flag left by the previous row, otherwise the accepted last row would still
        // report an error.
        page->SetError(false);
        page->Store();
        EXPECT_EQ(page->GetError(), c.refused) << c.speed1 << " " << c.speed2;
    }
    EXPECT_EQ(sheet->GetCopy().wValues[1], 2000);
    EXPECT_EQ(sheet->GetCopy().wValues[2], 60);
}

TEST_F(MotionPagesTest, PdoObjectsLieOnConsecutiveRegisters) {
    Slave(0).dwVendorId = kFixtureVendor;
    // wPdoStartB is the first register of the receive half, and flag bit 8 marks that half as
    // mapped. Bit 9 does the same for the transmit half.
    Slave(0).wPdoStartB = 100;
    Slave(0).dwAxisFlags = 1u << 8;
    sheet = ShowSheet(0);
    auto* page = ShowPage<PdoPage>(*sheet, PdoPage::IDD);
    CVSFlexGrid* rx = page->GetGrid(PdoPage::RECEIVE);
    // The header counts as a row, so four rows mean three objects.
    ASSERT_EQ(rx->Rows(), 4);
    EXPECT_EQ(rx->TextMatrix(1, 0), u"Controlword"_qs);
    EXPECT_EQ(rx->TextMatrix(1, 1), u"UINT"_qs);
    EXPECT_EQ(rx->TextMatrix(2, 2), u"32"_qs);
    const QStringList registers{rx->TextMatrix(1, 3), rx->TextMatrix(2, 3), rx->TextMatrix(3, 3)};
    // A D register holds 16 bits. The 16-bit Controlword takes D100, the 32-bit object D101 and
    // D102, and the third starts at D103, which gives 1 + 2 + 1 = 4 registers.
    EXPECT_EQ(registers, (QStringList{u"D100"_qs, u"D101"_qs, u"D103"_qs}));
    EXPECT_EQ(page->GetRegisterCount(PdoPage::RECEIVE), 4);
    EXPECT_TRUE(Control<QLineEdit>(page, PdoPage::IDC_RX_START)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(page, PdoPage::IDC_TX_START)->isEnabled());
    page->Store();
    ASSERT_FALSE(page->GetError());
    const tagMotionSlave& copy = sheet->GetCopy();
    ASSERT_EQ(copy.arrPdoB.size(), 1);
    ASSERT_EQ(copy.arrPdoA.size(), 1); // the transmit half, with no objects, still gets its group
    EXPECT_TRUE(copy.arrPdoA[0].lstEntry.isEmpty());
    ASSERT_EQ(copy.arrPdoB[0].lstEntry.size(), 3);
    EXPECT_EQ(copy.arrPdoB[0].lstEntry[1].wIndex, 0x6050);
    EXPECT_EQ(copy.arrPdoB[0].lstEntry[1].wBitSize, 32);
    // The mask covers both mapped bits, so this also proves that the transmit bit stayed clear.
    EXPECT_EQ(copy.dwAxisFlags & (3u << 8), 1u << 8);
}

TEST_F(MotionPagesTest, PdoStartRegistersMustFitTheModelsDRange) {
    Slave(0).dwVendorId = kDriveVendor;
    Slave(0).wPdoStartA = 7990;
    sheet = ShowSheet(0);
    auto* page = ShowPage<PdoPage>(*sheet, PdoPage::IDD);
    const int txCount = page->GetRegisterCount(PdoPage::TRANSMIT);
    // From D7990 only ten registers remain up to D7999, so the refusal below needs more than ten.
    ASSERT_GT(txCount, 10);
    // The unmapped transmit half must fit below D7999 too; nothing of the page is stored then.
    Dialogs().ExpectBox(platform::IDOK);
    page->Store();
    EXPECT_TRUE(page->GetError());
    EXPECT_EQ(Dialogs().Keys().last(), u"210277"_qs);
    EXPECT_TRUE(sheet->GetCopy().arrPdoA.isEmpty());

    Control<QCheckBox>(page, PdoPage::IDC_TX_MAPPED)->click();
    auto* txStart = Control<QLineEdit>(page, PdoPage::IDC_TX_START);
    EXPECT_TRUE(txStart->isEnabled());
    // The last register used is start + count - 1. With 12 registers, a start of 7989 would end at
    // D8000 and is refused, while 7988 ends exactly at D7999.
    txStart->setText(QString::number(8000 - txCount + 1));
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(page->ResetAddresses(PdoPage::TRANSMIT));
    txStart->setText(QString::number(8000 - txCount));
    EXPECT_TRUE(page->ResetAddresses(PdoPage::TRANSMIT));
    EXPECT_EQ(page->GetGrid(PdoPage::TRANSMIT)->TextMatrix(1, 3), u"D"_qs + txStart->text());
    // The refused Store above left the error flag set.
    page->SetError(false);
    page->Store();
    ASSERT_FALSE(page->GetError());
    EXPECT_EQ(sheet->GetCopy().wPdoStartA, quint16(8000 - txCount));
    EXPECT_EQ(sheet->GetCopy().dwAxisFlags & (3u << 8), 1u << 9);
}

TEST_F(MotionPagesTest, PdoPageWithoutDescriptionStoresEmptyGroups) {
    Slave(0).dwVendorId = kNoFileVendor;
    sheet = ShowSheet(0);
    auto* page = ShowPage<PdoPage>(*sheet, PdoPage::IDD);
    // Only the header row is there.
    EXPECT_EQ(page->GetGrid(PdoPage::RECEIVE)->Rows(), 1);
    page->Store();
    ASSERT_EQ(sheet->GetCopy().arrPdoB.size(), 1);
    EXPECT_TRUE(sheet->GetCopy().arrPdoB[0].lstEntry.isEmpty());
}

} // namespace
