// The left module dialogs over the system block's left module of a shipped model with left modules:
// automatic element assignment, the bytes stored on closing in any way, the output preset, and new
// variable names offered for definition.

#include "moduledialogfixture.h"

#include "ladrion/shell/operandcheck.h"
#include "ladrion/sysblock/extaddadlg.h"
#include "ladrion/sysblock/extdidodlg.h"
#include "ladrion/sysblock/leftmoduleoutput.h"
#include "ladrion/sysblock/moduledialogs.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

class LeftModuleDlgTest : public ModuleDialogFixture {
protected:
    void SetUp() override {
        ModuleDialogFixture::SetUp();
        OpenProject("MR740", true);
        // Stands in for the dialog that defines new variables: it records each request, defines
        // every offered operand and confirms. The tests can then count the requests and see that a
        // name defined once is not offered again.
        m_previous = SetDefineVariableDialog(
            [this](const tagDefineVarRequest& request, CCustomVarData& confirmed, QString& varFile) {
                requests.append(request);
                for (const tagPdoObject& operand : request.operands) {
                    CVarItem* var = confirmed.AddVar(operand.strText);
                    // The type code 1 marks an operand of a digital module; the analog module's
                    // operands arrive with 4 and become INT here.
                    var->SetDataTypeByStr(operand.dwType == 1 ? u"BOOL"_qs : u"INT"_qs);
                    var->m_bNew = 0;
                }
                varFile = request.varFileNames.value(0);
                return true;
            });
    }
    void TearDown() override {
        // The installed function holds this fixture's pointer, so it has to be replaced before the
        // fixture goes away.
        SetDefineVariableDialog(m_previous);
        ModuleDialogFixture::TearDown();
    }
    // The system block's left module, made the named module.
    SpecModal& Left(const char* name) {
        // Every call overwrites the one left record of the system block. References from earlier
        // calls in the same test therefore alias the new module, and checks on the earlier module
        // have to come before the next call.
        SpecModal& left = *theApp.GetDataCenter()->GetSysBlock()->GetLeftExtend();
        left = Module(name);
        return left;
    }
    // Reads count consecutive control ids from first, as the element boxes of a dialog are
    // numbered in a row.
    QStringList Elements(int first, int count) const {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << TextOf(first + i);
        return texts;
    }

    QList<tagDefineVarRequest> requests;
    DefineVariableDialog m_previous;
};

// X and Y elements count in octal, so Y7 is followed by Y10, while M counts in decimal. An empty
// first box starts at M0. A word element such as D0 or a variable name such as Pump has no bit
// successor here, so the other boxes stay empty.
TEST_F(LeftModuleDlgTest, DigitalAssignmentCountsBitElementsAndSkipsOtherKinds) {
    const struct {
        const char* first;
        QStringList expected;
    } cases[] = {
        {"Y7", {u"Y7"_qs, u"Y10"_qs, u"Y11"_qs, u"Y12"_qs}},
        {"", {u"M0"_qs, u"M1"_qs, u"M2"_qs, u"M3"_qs}},
        {"M100", {u"M100"_qs, u"M101"_qs, u"M102"_qs, u"M103"_qs}},
        {"D0", {u"D0"_qs, QString(), QString(), QString()}},
        {"Pump", {u"Pump"_qs, QString(), QString(), QString()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        Show<CExtDiDoDlg>(Left("MR-4DO"));
        Type(CExtDiDoDlg::IDC_ELEMENT, QLatin1String(c.first));
        Click(CExtDiDoDlg::IDC_AUTO_ASSIGN);
        EXPECT_EQ(Elements(CExtDiDoDlg::IDC_ELEMENT, 4), c.expected);
    }
    SaveWindowPicture("LADRION_LEFT_DIGITAL_PICTURE", Dialog());
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(LeftModuleDlgTest, TheOutputModuleHidesItsFilterAndKeepsTheStoredByte) {
    SpecModal& output = Left("MR-4DO");
    output.B[0] = 9;
    Show<CExtDiDoDlg>(output);
    EXPECT_FALSE(Ctl<QComboBox>(CExtDiDoDlg::IDC_FILTER)->isVisible());
    // The hidden list is changed on purpose: closing must not copy its index 3 over the stored 9.
    Ctl<QComboBox>(CExtDiDoDlg::IDC_FILTER)->setCurrentIndex(3);
    Click(2);
    EXPECT_EQ(output.B[0], 9);

    SpecModal& input = Left("MR-4DI");
    Show<CExtDiDoDlg>(input);
    ASSERT_TRUE(Ctl<QComboBox>(CExtDiDoDlg::IDC_FILTER)->isVisible());
    Ctl<QComboBox>(CExtDiDoDlg::IDC_FILTER)->setCurrentIndex(12);
    // Control 2 closes the dialog and still stores: index 12 of the visible filter list lands in
    // the byte.
    Click(2);
    EXPECT_EQ(input.B[0], 12);
}

TEST_F(LeftModuleDlgTest, AnalogModesAndAssignment) {
    SpecModal& current = Left("MR-2AD1DA-I");
    // The byte holds the enable flag in 0x80 and the mode number in the low bits, so 0x82 is mode
    // 2, enabled. The second channel must show exactly that and get it back unchanged.
    current.A[1] = 0x82;
    current.A[2] = 0x41; // a range bit the dialog never offers
    Show<CExtAdDaDlg>(current);
    EXPECT_EQ(Ctl<QComboBox>(CExtAdDaDlg::IDC_MODE)->count(), 2);
    EXPECT_EQ(Ctl<QComboBox>(CExtAdDaDlg::IDC_MODE + 1)->currentData().toInt(), 2);
    EXPECT_TRUE(Ctl<QCheckBox>(CExtAdDaDlg::IDC_ENABLE + 1)->isChecked());
    EXPECT_FALSE(Ctl<QRadioButton>(CExtAdDaDlg::IDC_RANGE + 1)->isVisible());
    Click(CExtAdDaDlg::IDC_AUTO_ASSIGN);
    EXPECT_EQ(Elements(CExtAdDaDlg::IDC_ELEMENT, 3), (QStringList{u"D0"_qs, u"D1"_qs, u"D2"_qs}));
    Type(CExtAdDaDlg::IDC_ELEMENT, u"R10"_qs);
    Click(CExtAdDaDlg::IDC_AUTO_ASSIGN);
    EXPECT_EQ(Elements(CExtAdDaDlg::IDC_ELEMENT, 3), (QStringList{u"R10"_qs, u"R11"_qs, u"R12"_qs}));
    // X0 is a bit element, which an analog channel can't count from, so the second box keeps R11
    // from the assignment before.
    Type(CExtAdDaDlg::IDC_ELEMENT, u"X0"_qs);
    Click(CExtAdDaDlg::IDC_AUTO_ASSIGN);
    EXPECT_EQ(TextOf(CExtAdDaDlg::IDC_ELEMENT + 1), u"R11"_qs);
    // Enabling the first channel adds 0x80 to its first mode, 1, which gives the 0x81 expected
    // below.
    Click(CExtAdDaDlg::IDC_ENABLE);
    SaveWindowPicture("LADRION_LEFT_ANALOG_PICTURE", Dialog());
    Click(2);
    EXPECT_EQ(current.A[0], 0x81) << "the first mode, enabled";
    EXPECT_EQ(current.A[1], 0x82);
    EXPECT_EQ(current.A[2], 0x01) << "never a range bit";

    SpecModal& voltage = Left("MR-2AD1DA-V");
    Show<CExtAdDaDlg>(voltage);
    EXPECT_EQ(Ctl<QComboBox>(CExtAdDaDlg::IDC_MODE + 2)->count(), 1);
    EXPECT_EQ(Ctl<QLabel>(CExtAdDaDlg::IDC_UNIT)->text(), Text("3967001"));
}

TEST_F(LeftModuleDlgTest, ThePresetFollowsTheAnalogValueOnlyWithThePresetChoice) {
    SpecModal& module = Left("MR-2AD1DA-I");
    // Mode 2 spans 4 to 20 over the digital values 0 to 20000, so the analog 12 typed below
    // becomes (12 - 4) / 16 * 20000 = 10000.
    module.A[2] = 2;
    Show<CExtAdDaDlg>(module);
    EXPECT_FALSE(Ctl(CExtAdDaDlg::IDC_ANALOG)->isEnabled());
    Click(CExtAdDaDlg::IDC_STOP_PRESET);
    ASSERT_TRUE(Ctl(CExtAdDaDlg::IDC_ANALOG)->isEnabled());
    Type(CExtAdDaDlg::IDC_ANALOG, u"12"_qs);
    EXPECT_EQ(TextOf(CExtAdDaDlg::IDC_DIGITAL), u"10000"_qs);
    Click(2);
    // C holds the stop choice of the channel, 2 for the preset and 0 for cleared; W[0] holds the
    // digital preset, which the cleared choice sets back to 0.
    EXPECT_EQ(module.C[2], 2);
    EXPECT_EQ(module.W[0][2], 10000);

    Show<CExtAdDaDlg>(module);
    EXPECT_EQ(TextOf(CExtAdDaDlg::IDC_ANALOG), u"12.000000"_qs) << "the analog value from the stored preset";
    Click(CExtAdDaDlg::IDC_STOP_CLEARED);
    EXPECT_FALSE(Ctl(CExtAdDaDlg::IDC_ANALOG)->isEnabled());
    Click(2);
    EXPECT_EQ(module.C[2], 0);
    EXPECT_EQ(module.W[0][2], 0);
}

// A row with an analog text converts to digital, a row with only a digital text converts back.
// Without the clamp 25 in mode 2 runs past the span to (25 - 4) / 16 * 20000 = 26250. An analog
// text inside the range comes back as typed, while a clamped or computed one is written with six
// decimals.
TEST(LeftModuleOutputTest, ConversionBetweenAnalogAndDigitalValues) {
    const struct {
        int mode;
        const char *analog, *digital;
        bool clamp;
        const char* analogOut;
        int digitalOut;
    } cases[] = {
        {2, "12", "", true, "12", 10000},           {2, "25", "", true, "20.000000", 20000},
        {2, "25", "", false, "25", 26250},          {2, "1", "", true, "4.000000", 0},
        {0, "", "30000", true, "10.000000", 20000}, {1, "", "5000", true, "5.000000", 5000},
        {0, "volts", "", true, "volts", 0}, // not a number reads as 0, inside 0 to 10
        {7, "3", "", true, "0.000000", 0},  // no range: no digital span
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.analog) + "/" + c.digital);
        const tagOutputConversion out =
            ConvertOutputValue(c.mode, QLatin1String(c.analog), QLatin1String(c.digital), c.clamp);
        EXPECT_EQ(out.analog, QLatin1String(c.analogOut));
        EXPECT_EQ(out.digital, c.digitalOut);
    }
}

TEST_F(LeftModuleDlgTest, EscapeStoresLikeTheClosingButtonAndNewNamesAreOfferedOnce) {
    SpecModal& digital = Left("MR-4DI");
    // The answer has to be queued first, because RunLeftModuleDialog returns only after the dialog
    // has closed.
    AnswerNextModal([](QWidget* dialog) {
        for (int i = 0; i < 2; ++i)
            Control<QLineEdit>(dialog, CExtDiDoDlg::IDC_ELEMENT + i)->setText(u" Pump1 "_qs);
        Control<QLineEdit>(dialog, CExtDiDoDlg::IDC_ELEMENT + 2)->setText(u"X3"_qs);
        Control<QComboBox>(dialog, CExtDiDoDlg::IDC_FILTER)->setCurrentIndex(20);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(RunLeftModuleDialog(digital), CScrollDialog::IDOK);
    EXPECT_EQ(digital.R[0][0], u"Pump1"_qs);
    EXPECT_EQ(digital.R[0][2], u"X3"_qs);
    EXPECT_EQ(digital.B[0], 20);
    ASSERT_EQ(requests.size(), 1);
    // Both boxes held the same name with spaces around it: it is trimmed and offered once, and X3,
    // being an element, is not offered at all.
    ASSERT_EQ(requests[0].operands.size(), 1);
    EXPECT_EQ(requests[0].operands[0].strText, u"Pump1"_qs);
    EXPECT_EQ(requests[0].operands[0].dwType, 1u);
    EXPECT_TRUE(IsNameUsed(u"Pump1"_qs, true, {})) << "defined in the project";

    SpecModal& analog = Left("MR-2AD1DA-V");
    AnswerNextModal([](QWidget* dialog) {
        Control<QLineEdit>(dialog, CExtAdDaDlg::IDC_ELEMENT)->setText(u"Pump1"_qs);
        Control<QLineEdit>(dialog, CExtAdDaDlg::IDC_ELEMENT + 1)->setText(u"Level2"_qs);
        // Closing the window is the third way out besides the button and Escape, and it too stores
        // and returns IDOK.
        dialog->close();
    });
    EXPECT_EQ(RunLeftModuleDialog(analog), CScrollDialog::IDOK);
    ASSERT_EQ(requests.size(), 2);
    ASSERT_EQ(requests[1].operands.size(), 1) << "Pump1 is defined now";
    EXPECT_EQ(requests[1].operands[0].strText, u"Level2"_qs);
    EXPECT_EQ(requests[1].operands[0].dwType, 4u);
    EXPECT_EQ(analog.R[0][1], u"Level2"_qs);
}

} // namespace
