// The operand wizard's kind list and operand on a stand-in model description.
#include "fakedobrin.h"

#include "ladrion/ladder/kindnames.h"
#include "ladrion/ladder/ldsimplewizarddlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/ladder/ldelement.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The mask of the named kinds (bit i stands for kind name entry i + 1).
quint32 MaskOf(const QStringList& kinds) {
    quint32 mask = 0;
    for (int bit = 0; bit < kKindNameBits; ++bit) {
        // A name that GetKindName does not know sets no bit and raises no error, so a misspelt
        // kind simply goes missing from the mask.
        if (kinds.contains(GetKindName(bit)))
            mask |= 1u << bit;
    }
    return mask;
}

// Puts a private data center behind theApp and feeds the dialog from fakes: the hardware gives the
// memory type, the instruction table gives the kinds an operand allows.
class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The former data center must be put back in TearDown, or theApp would keep a pointer to
        // hub after the fixture is destroyed.
        previous = theApp.GetDataCenter();
        theApp.SetDataCenter(&hub);
    }
    void TearDown() override { theApp.SetDataCenter(previous); }
    void UseMemoryType(int type) {
        hardware.character.ElemMemoryType = static_cast<quint16>(type);
        hub.SetHardwareFile({}, &hardware, 0);
    }
    // An instruction whose one operand allows the kinds.
    void Describe(const QString& mnemonic, const QStringList& allowed) {
        FakeOperand operand;
        operand.dwInputType = MaskOf(allowed);
        instructions.AddInstruction(mnemonic, {operand});
    }
    QStringList Kinds(const QString& mnemonic, int kind, const QStringList& allowed) {
        Describe(mnemonic, allowed);
        // The dialog is never shown. FillKinds has to run before GetKinds can return the list.
        CLDSimpleWizardDlg dialog(mnemonic, kind, nullptr, &instructions);
        dialog.FillKinds();
        return dialog.GetKinds();
    }

    CDataManageCenter hub;
    FakeHardwareDobrin hardware;
    FakeInstructionDobrin instructions;
    CDataManageCenter* previous = nullptr;
};

TEST_F(WizardTest, KindsFollowTheOrderOfTheirCommand) {
    const QStringList contactKinds{u"X"_qs, u"Y"_qs,  u"M"_qs,  u"S"_qs,   u"T"_qs,
                                   u"C"_qs, u"LM"_qs, u"SM"_qs, u"Dx.y"_qs};
    UseMemoryType(3);
    // The mask names only Dx.y, yet with memory type 3 the list also ends in Rx.y and Wx.y.
    EXPECT_EQ(Kinds(u"LD"_qs, CLDElement::ContactOn, contactKinds),
              (QStringList{u"X"_qs, u"M"_qs, u"SM"_qs, u"C"_qs, u"T"_qs, u"Y"_qs, u"LM"_qs, u"S"_qs,
                           u"Dx.y"_qs, u"Rx.y"_qs, u"Wx.y"_qs}));
    EXPECT_EQ(Kinds(u"OUT"_qs, CLDElement::Coil, {u"Y"_qs, u"M"_qs, u"S"_qs, u"LM"_qs, u"SM"_qs}),
              (QStringList{u"Y"_qs, u"M"_qs, u"S"_qs, u"LM"_qs, u"SM"_qs}));
    // The step contact keeps the bit order; kinds without an order number go first, latest bit first.
    EXPECT_EQ(Kinds(u"STL"_qs, CLDElement::Step, {u"S"_qs, u"D"_qs, u"X"_qs}),
              (QStringList{u"D"_qs, u"X"_qs, u"S"_qs}));
    EXPECT_EQ(Kinds(u"LDI"_qs, CLDElement::ContactOff, {u"X"_qs, u"D"_qs, u"C"_qs, u"KnX"_qs}),
              (QStringList{u"D"_qs, u"KnX"_qs, u"X"_qs, u"C"_qs}));
    // With memory type 1 the same kinds end at Dx.y, so the two extra bit forms depend on the
    // hardware.
    UseMemoryType(1);
    EXPECT_EQ(Kinds(u"LD"_qs, CLDElement::ContactOn, contactKinds).last(), u"Dx.y"_qs);
}

TEST_F(WizardTest, OperandIsTheKindWithTheNumberAndBitFormsLoseTheirSuffix) {
    UseMemoryType(3);
    Describe(u"LD"_qs, {u"X"_qs, u"Dx.y"_qs});
    CLDSimpleWizardDlg dialog(u"LD"_qs, CLDElement::ContactOn, nullptr, &instructions);
    dialog.FillKinds();
    // The controls are found by object names that are their numbers written as text.
    auto* kinds = dialog.findChild<QComboBox*>(u"1045"_qs);
    auto* number = dialog.findChild<QLineEdit*>(u"1065"_qs);
    ASSERT_TRUE(kinds && number);
    // A bit form keeps only what stands before "x.y": Dx.y with 10.3 typed gives D10.3.
    const struct {
        QString kind;
        QString shown;
        QString typed;
        QString operand;
    } cases[] = {
        {u"X"_qs, u"0"_qs, u"17"_qs, u"X17"_qs},
        {u"Dx.y"_qs, u"0.0"_qs, u"10.3"_qs, u"D10.3"_qs},
        {u"Wx.y"_qs, u"0.0"_qs, u"10.3"_qs, u"W10.3"_qs},
    };
    for (const auto& c : cases) {
        // Choosing a kind resets the number, so the shown text is checked before typing. In the
        // last case the field still holds 10.3 from the case before, and 0.0 proves the reset.
        kinds->setCurrentIndex(kinds->findText(c.kind));
        EXPECT_EQ(number->text(), c.shown) << c.kind.toStdString();
        number->setText(c.typed);
        EXPECT_EQ(dialog.BuildOperand(), c.operand);
    }
}

} // namespace
