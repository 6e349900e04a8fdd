// The element selection dialog on a stand-in model description: the types offered for an operand and the
// operand composed from type, width, value and index.
#include "fakedobrin.h"

#include "dialogrecorder.h"
#include "widgetdriver.h"

#include "baslet/widgets/multibasespin.h"
#include "ladrion/ladder/kindnames.h"
#include "ladrion/ladder/ldelemselectdlg.h"

#include "baslet/core/csvdatamanager.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds the mask by name, so the tests need not know which bit a kind has: for each bit from 1 up
// to kKindNameBits the kind's name is looked up in the list. Bit 0 is left out and has its own
// constant below. A name that no bit carries adds nothing and raises no error, so a misspelled
// kind shows up as a type absent from the dialog.
quint32 MaskOf(const QStringList& kinds) {
    quint32 mask = 0;
    for (int bit = 1; bit < kKindNameBits; ++bit) {
        if (kinds.contains(GetKindName(bit)))
            mask |= 1u << bit;
    }
    return mask;
}

// Bit 0 of an operand's input mask allows constants. It yields several entries, such as DEC and
// HEX, instead of a single kind name.
constexpr quint32 kConstant = 1u;

class LDElemSelectDlgTest : public ::testing::Test {
protected:
    // The dialog's texts come from the language table, so the keys are filled with fixed words
    // that the expected type lists can name. The second loop covers keys 210792 to 210799: i = 4
    // gives 210796 the text "choice 5".
    void SetUp() override {
        const char* texts[][2] = {{"210512", "BIN"}, {"210513", "OCT"}, {"210514", "DEC"}, {"210515", "HEX"}};
        for (const auto& t : texts)
            g_language.SetString(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
        for (int i = 0; i < 8; ++i)
            g_language.SetString(QString::number(210792 + i), QStringLiteral("choice %1").arg(i + 1));
    }
    // One instruction whose operands allow the masks (with the indexable kinds).
    FakeInstruction& Describe(const QString& mnemonic, const QList<std::pair<quint32, quint32>>& masks) {
        QList<FakeOperand> operands;
        for (const auto& [mask, indexable] : masks) {
            FakeOperand operand;
            operand.dwInputType = mask;
            operand.dwIndexType = indexable;
            operands << operand;
        }
        // The reference lets a test set further fields of the description, which has to happen
        // before Open builds a dialog from it.
        return instructions.AddInstruction(mnemonic, operands);
    }
    // Replaces the dialog of the previous case, so a table-driven test starts again with fresh
    // fields. References and controls obtained from the earlier dialog are dangling afterwards.
    CLDElemSelectDlg& Open(const QString& mnemonic, int operand) {
        dialog = std::make_unique<CLDElemSelectDlg>(&instructions, mnemonic, operand);
        dialog->show();
        return *dialog;
    }
    void Choose(const QString& type) {
        auto* types = Control<QComboBox>(dialog.get(), CLDElemSelectDlg::IDC_TYPE);
        // A failed ASSERT in a helper leaves the helper, not the test, so the calling case goes on
        // with the type that was selected before.
        ASSERT_GE(types->findText(type), 0) << type.toStdString();
        types->setCurrentIndex(types->findText(type));
    }
    QLineEdit* Field(int id) { return Control<QLineEdit>(dialog.get(), id); }

    FakeInstructionDobrin instructions;
    DialogRecorder dialogs;
    // Declared last and so destroyed first, while the instructions the dialog points to still
    // exist.
    std::unique_ptr<CLDElemSelectDlg> dialog;
};

TEST_F(LDElemSelectDlgTest, TypesFollowTheOperandMask) {
    // The kinds named here give the entries KnM, D and Dx.y, and the constant bit gives the four
    // number bases. That leaves bit 23 for the STRING entry at the end of the expected list.
    const quint32 mask = kConstant | MaskOf({"KnM", "D", "Dx.y"}) | (1u << 23);
    Describe(QStringLiteral("MOVX"), {{mask, 0}, {MaskOf({"Y"}), 0}});
    // The same constant bit reads differently by position here: operand 0 offers DEC and HEX
    // without BIN and OCT, while operand 2 offers the eight fixed choices.
    Describe(QStringLiteral("MODRW"), {{kConstant | MaskOf({"D"}), 0}, {kConstant, 0}, {kConstant, 0}});
    // The second operand allows D and the third M, so the M expected for operand 1 can only stem
    // from the last description. Operand 0 shows STRING although its mask says D.
    Describe(QStringLiteral("ASC"), {{MaskOf({"D"}), 0}, {MaskOf({"D"}), 0}, {MaskOf({"M"}), 0}});
    const struct {
        const char* mnemonic;
        int operand;
        QStringList types;
    } cases[] = {
        {"MOVX", 0, {"DEC", "BIN", "OCT", "HEX", "KnM", "D", "Dx.y", "STRING"}},
        {"MOVX", 1, {"Y"}},
        {"MOVX", 2, {}}, // beyond the described operands
        {"MODRW", 0, {"DEC", "HEX", "D"}},
        {"MODRW",
         2,
         {"choice 1", "choice 2", "choice 3", "choice 4", "choice 5", "choice 6", "choice 7", "choice 8"}},
        {"ASC", 0, {"STRING"}},
        {"ASC", 1, {"M"}}, // every later operand takes the last one's kinds
    };
    // The lists are compared as a whole, so the order of the types counts as well as their
    // presence.
    for (const auto& c : cases)
        EXPECT_EQ(Open(QString::fromLatin1(c.mnemonic), c.operand).GetTypes(), c.types)
            << c.mnemonic << c.operand;
}

TEST_F(LDElemSelectDlgTest, OperandIsComposedFromTheShownFields) {
    // D is the one kind that may be indexed here, which is why its rows carry an index: value 10
    // with index 2 becomes D10Z2, and an empty index leaves D10.
    Describe(QStringLiteral("MOVX"), {{kConstant | MaskOf({"KnM", "D", "Dx.y"}), MaskOf({"D"})}});
    Describe(QStringLiteral("MODRW"), {{kConstant, 0}, {kConstant, 0}, {kConstant, 0}});
    // A null pointer leaves a field as the dialog set it up, while an empty string clears it. The
    // last two rows show that a choice's result is not its position: choice 5 gives 5, but choice
    // 8 gives 16.
    const struct {
        const char* mnemonic;
        int operand;
        const char* type;
        const char* n;
        const char* value;
        const char* index;
        const char* result;
    } cases[] = {
        {"MOVX", 0, "KnM", "4", "100", nullptr, "K4M100"},
        {"MOVX", 0, "D", nullptr, "10", "2", "D10Z2"},
        {"MOVX", 0, "D", nullptr, "10", "", "D10"},
        {"MOVX", 0, "HEX", nullptr, "FF", nullptr, "16#FF"},
        {"MOVX", 0, "BIN", nullptr, "101", nullptr, "2#101"},
        {"MOVX", 0, "DEC", nullptr, "-5", nullptr, "-5"},
        {"MOVX", 0, "Dx.y", nullptr, "100.5", nullptr, "D100.5"},
        {"MODRW", 2, "choice 5", nullptr, nullptr, nullptr, "5"},
        {"MODRW", 2, "choice 8", nullptr, nullptr, nullptr, "16"},
    };
    for (const auto& c : cases) {
        Open(QString::fromLatin1(c.mnemonic), c.operand);
        Choose(QString::fromLatin1(c.type));
        if (c.n)
            Field(CLDElemSelectDlg::IDC_N)->setText(QString::fromLatin1(c.n));
        if (c.value)
            Field(CLDElemSelectDlg::IDC_VALUE)->setText(QString::fromLatin1(c.value));
        if (c.index)
            Field(CLDElemSelectDlg::IDC_INDEX)->setText(QString::fromLatin1(c.index));
        dialog->OnOK();
        // The result is IDOK only when OnOK accepted the fields, so a refused operand is told
        // apart from one that was composed wrongly.
        EXPECT_EQ(dialog->result(), CScrollDialog::IDOK) << c.result;
        EXPECT_EQ(dialog->GetResult(), QString::fromLatin1(c.result));
    }
}

// The flags set a range that the description can narrow. Flag 2 gives 1 to 4 and flag 8 gives 5 to
// 8. A maximum of 2 cuts the first to 1 to 2, a minimum of 6 cuts the second to 6 to 8, and 0
// leaves the range alone.
TEST_F(LDElemSelectDlgTest, KnWidthFollowsTheOperandsDataTypes) {
    const struct {
        quint32 flags;
        int maxN, minN; // from the description; 0 none
        int first, last;
    } cases[] = {{2, 0, 0, 1, 4}, {8, 0, 0, 5, 8}, {4 | 16, 0, 0, 1, 8}, {2, 2, 0, 1, 2}, {8, 0, 6, 6, 8}};
    for (const auto& c : cases) {
        FakeInstruction& described = Describe(QStringLiteral("MOVX"), {{MaskOf({"KnX"}), 0}});
        described.dwKnFlags = c.flags;
        described.nKnMax = c.maxN;
        described.nKnMin = c.minN;
        Open(QStringLiteral("MOVX"), 0);
        auto* spin = Control<CMultiBaseSpin>(dialog.get(), CLDElemSelectDlg::IDC_N_SPIN);
        EXPECT_EQ(spin->minimum(), c.first) << c.flags;
        EXPECT_EQ(spin->maximum(), c.last) << c.flags;
        // The width field starts at the upper end of the range, so with flag 2 and no limits it
        // reads 4.
        EXPECT_EQ(Field(CLDElemSelectDlg::IDC_N)->text(), QString::number(c.last));
    }
}

TEST_F(LDElemSelectDlgTest, EmptyFieldsAreRefused) {
    Describe(QStringLiteral("MOVX"), {{MaskOf({"KnM"}), 0}});
    // One field is emptied per pass, in a new dialog, so the focus check can tell which of them
    // caused the refusal.
    for (const int id : {CLDElemSelectDlg::IDC_N, CLDElemSelectDlg::IDC_VALUE}) {
        Open(QStringLiteral("MOVX"), 0);
        Field(id)->clear();
        // The answer is queued before OnOK, because the message box comes up inside that call.
        dialogs.ExpectBox(platform::IDOK);
        dialog->OnOK();
        EXPECT_EQ(dialogs.Keys().last(), QStringLiteral("210176"));
        EXPECT_TRUE(dialog->isVisible());
        // focusWidget names the child that holds the focus within the dialog, even when the window
        // itself is not active, so the check does not depend on the window system.
        EXPECT_EQ(dialog->focusWidget(), Field(id));
    }
    // No described operand: no type, and OK refuses.
    Open(QStringLiteral("NONE"), 0);
    dialogs.ExpectBox(platform::IDOK);
    dialog->OnOK();
    EXPECT_EQ(dialogs.Keys().last(), QStringLiteral("210176"));
}

} // namespace
