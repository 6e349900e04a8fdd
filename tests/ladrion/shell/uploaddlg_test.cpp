// The upload options dialog: which link counts as the simulator, the Upload button rule and the element
// memory offer.

#include "idefixture.h"
#include "languagetext.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/elemareas.h"
#include "ladrion/maintenance/uploaddlg.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/tamberlinapp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Every test on this fixture runs with the IDE started. The base setup must come before StartIde,
// and the assertion ends a test whose IDE did not start before any dialog is built.
class UploadDlgTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
    }
};

// The check is static and needs only a filled settings object, so this test runs without the IDE
// fixture.
TEST(UploadDlgSimulatorTest, OnlyTheRecordedSimulatorOrLoopbackCountsAsTheSimulator) {
    struct Case {
        EnumInterfaceType link;
        std::uint32_t recorded; // host order
        std::uint32_t controller;
        bool simulator;
    };
    const Case cases[] = {
        {INTERFACE_TCP, 0, MakeNetOrderIPv4(127, 0, 0, 1), true},
        {INTERFACE_TCP, 0, MakeNetOrderIPv4(192, 168, 1, 10), false},
        {INTERFACE_TCP, 0x7F000002, MakeNetOrderIPv4(127, 0, 0, 2), true},
        {INTERFACE_TCP, 0x7F000002, MakeNetOrderIPv4(127, 0, 0, 1), false},
        {INTERFACE_COM, 0, MakeNetOrderIPv4(127, 0, 0, 1), false},
    };
    for (const Case& c : cases) {
        CLinkSettings link;
        link.linkInterface = c.link;
        link.serial.dwLocalIP = c.recorded;
        link.serial.dwIPAddr = c.controller;
        EXPECT_EQ(CUpLoadDlg::LeadsToSimulator(link), c.simulator) << c.recorded << " " << c.controller;
    }
}

TEST_F(UploadDlgTest, UploadNeedsAPartAndElementMemoryNeedsTheController) {
    CUpLoadDlg dialog;
    // The support flags go in before OnInitDialog, which sets the boxes up from them.
    dialog.m_bSupportElemMemory = 0;
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* upload = Control<QPushButton>(&dialog, CUpLoadDlg::IDC_UPLOAD);
    EXPECT_TRUE(upload->isEnabled()) << "the three parts start ticked";
    EXPECT_FALSE(Control<QCheckBox>(&dialog, CUpLoadDlg::IDC_ELEM_MEMORY)->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(&dialog, CUpLoadDlg::IDC_ELEM_MEMORY)->isChecked());
    // Unticking all three parts takes the Upload button away, and ticking a single one again is
    // enough to bring it back.
    for (const int id :
         {CUpLoadDlg::IDC_APPLICATION, CUpLoadDlg::IDC_SYSTEM_BLOCK, CUpLoadDlg::IDC_DATA_BLOCK})
        QTest::mouseClick(Control<QCheckBox>(&dialog, id), Qt::LeftButton);
    EXPECT_FALSE(upload->isEnabled());
    QTest::mouseClick(Control<QCheckBox>(&dialog, CUpLoadDlg::IDC_DATA_BLOCK), Qt::LeftButton);
    EXPECT_TRUE(upload->isEnabled());

    // A controller with element memory offers it ticked, with the retentive variables when it has them.
    CUpLoadDlg offered;
    offered.m_bSupportElemMemory = 1;
    offered.m_bSupportVar = 1;
    ASSERT_TRUE(offered.OnInitDialog());
    EXPECT_TRUE(Control<QCheckBox>(&offered, CUpLoadDlg::IDC_ELEM_MEMORY)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(&offered, CUpLoadDlg::IDC_HOLD_VARS)->isChecked());
}

TEST_F(UploadDlgTest, AnAddressThatIsNoNumberOfItsAreaIsRefusedByName) {
    // A model with element memory ranges.
    NewProjectByMenu(Dialogs(), u"Areas"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    CUpLoadDlg dialog;
    dialog.m_bSupportElemMemory = 1;
    dialog.m_nElemMemoryType = 1; // D and M
    ASSERT_TRUE(dialog.OnInitDialog());
    auto* first = Control<QLineEdit>(&dialog, elemareas::kAreaFirst[0]);
    auto* last = Control<QLineEdit>(&dialog, elemareas::kAreaLast[0]);
    const QString areaLast = last->text();
    // The loop below types 100 as a good first address, so the area has to reach beyond it.
    // Otherwise the untouched field could be the one refused.
    ASSERT_GT(areaLast.toUInt(), 100u);
    const QString dName = platform::FormatText(Text(u"350"), u"D"_qs);
    // 4294967296 is 2 to the power 32, one more than an unsigned 32-bit number can hold, so a
    // conversion that wrapped would read it as 0 and accept it. Empty text is no number either.
    // The key picks the wording that names the first or the last field.
    const struct {
        QLineEdit* edit;
        const char16_t* text;
        const char16_t* fieldKey;
    } cases[] = {
        {first, u"4294967296", u"3998002"},
        {last, u"", u"3998003"},
        {last, u"9999999999", u"3998003"},
        {first, u"", u"3998002"},
    };
    for (const auto& c : cases) {
        // A refused text stays in its field, so both fields are put back to good values on each
        // pass and only the edited one can cause the message.
        first->setText(u"100"_qs);
        last->setText(areaLast);
        c.edit->setText(QString::fromUtf16(c.text));
        // The answer is queued before the click, because the box opens while the click is still
        // being handled.
        Dialogs().ExpectBox(platform::IDOK);
        QTest::mouseClick(Control<QPushButton>(&dialog, CUpLoadDlg::IDC_UPLOAD), Qt::LeftButton);
        ASSERT_EQ(Dialogs().Keys().last(), u"3998001"_qs);
        const QString message = Dialogs().Boxes().back().text;
        EXPECT_TRUE(message.contains(platform::FormatText(Text(c.fieldKey), dName))) << message.toStdString();
        EXPECT_TRUE(message.contains(areaLast)) << message.toStdString();
        EXPECT_EQ(c.edit->text(), QString::fromUtf16(c.text)) << "the typed text stays for mending";
        EXPECT_EQ(dialog.result(), 0) << "nothing is uploaded";
    }
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
