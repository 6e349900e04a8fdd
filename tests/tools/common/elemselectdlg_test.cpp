// The channel picker: how a channel name opens, what comes back, and the numbers it refuses.
#include "modaldriver.h"
#include "toolsfixture.h"

#include "tools/common/elemselectdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/elements/elementtypes.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using namespace tools;

namespace {

// Drives the channel picker without a modal loop: a channel goes into m_elem, OnInitDialog turns
// it into control values, the controls are changed as a user would, and OnOK turns them back into
// m_elem. Pick does that round trip in one call for the table-driven tests, while the others build
// the dialog themselves to look at the controls in between. The order is fixed, since the controls
// are filled from m_elem at OnInitDialog. m_variables stands for the project's variables and is
// empty unless a test fills it.
class ElemSelectTest : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        g_language.LoadStringData(LanguageFolder() + u"/1033.lang"_qs);
    }
    // The picker on the channel, OK after choosing the type text (when given) and the number text.
    tagOscilloElem Pick(const tagOscilloElem& channel, CElemSelectDlg::Form form, const QString& type = {},
                        const QString& number = {}) {
        CElemSelectDlg dialog(false, form, m_variables);
        // Set before OnInitDialog, which reads it to choose the kind, number and type that the
        // dialog opens with.
        dialog.m_elem = channel;
        dialog.OnInitDialog();
        // An empty text means that the control keeps what the dialog opened with, so a case cannot
        // type an empty number through this helper.
        if (!number.isEmpty())
            Control<QLineEdit>(&dialog, CElemSelectDlg::IDC_NUMBER)->setText(number);
        if (!type.isEmpty())
            Control<QComboBox>(&dialog, CElemSelectDlg::IDC_TYPE)->setCurrentText(type);
        dialog.OnOK();
        return dialog.m_elem;
    }
    static tagOscilloElem Channel(const QString& name, int type = ZQM_DATA_BOOL, quint16 axisCode = 0) {
        tagOscilloElem channel;
        channel.strName = name;
        channel.dwDataType = quint32(type);
        channel.wAxisParam = axisCode;
        return channel;
    }
    QList<tagOscilloElem> m_variables;
};

// Each row is one trip through Pick, and a name can come back changed. A Q name, which the picker
// does not offer, falls back to number 0 of a kind the form has: X0 in the full form, C0 in the
// word form. C250 comes back as DINT even with INT asked for, and C10 stays INT when REAL is asked
// for.
TEST_F(ElemSelectTest, ChannelsComeBackAsTheKindReadsThem) {
    using Form = CElemSelectDlg::Form;
    const struct {
        const char* name;
        int type;
        const char* chosenType;
        const char* number;
        Form form;
        const char* back;
        int backType;
    } cases[] = {
        {"X17", ZQM_DATA_BOOL, "", "", Form::Full, "X17", ZQM_DATA_BOOL},
        {"X17", ZQM_DATA_BOOL, "", "18", Form::Full, "X1", ZQM_DATA_BOOL}, // octal stops at the 8
        {"C250", ZQM_DATA_INT, "INT", "", Form::Full, "C250", ZQM_DATA_DINT},
        {"C10", ZQM_DATA_INT, "REAL", "", Form::Full, "C10", ZQM_DATA_INT},
        {"D100", ZQM_DATA_REAL, "", "", Form::WordOnly, "D100", ZQM_DATA_REAL},
        {"Q5", ZQM_DATA_BOOL, "", "", Form::Full, "X0", ZQM_DATA_BOOL},
        {"Q5", ZQM_DATA_INT, "", "", Form::WordOnly, "C0", ZQM_DATA_INT},
    };
    for (const auto& c : cases) {
        const tagOscilloElem back = Pick(Channel(QString::fromLatin1(c.name), c.type), c.form,
                                         QString::fromLatin1(c.chosenType), QString::fromLatin1(c.number));
        EXPECT_EQ(back.strName, QString::fromLatin1(c.back)) << c.name << ' ' << c.number;
        EXPECT_EQ(int(back.dwDataType), c.backType) << c.name << ' ' << c.number;
    }
}

// The parameter travels in wAxisParam and not in the name: 19 opens as Input3-ActTorque, and
// choosing Input1-ActPosition brings back 17 while the name stays AXIS5. The type follows the
// parameter at once, from INT to DINT.
TEST_F(ElemSelectTest, AnAxisChannelOpensOnItsAxisAndParameter) {
    CElemSelectDlg dialog(false, CElemSelectDlg::Form::WordOnly, {});
    dialog.m_elem = Channel(u"AXIS5"_qs, ZQM_DATA_INT, 19);
    dialog.OnInitDialog();
    EXPECT_EQ(Control<QComboBox>(&dialog, CElemSelectDlg::IDC_AXIS)->currentText(), u"Axis5"_qs);
    EXPECT_EQ(Control<QComboBox>(&dialog, CElemSelectDlg::IDC_PARAMETER)->currentText(),
              u"Input3-ActTorque"_qs);
    EXPECT_EQ(Control<QComboBox>(&dialog, CElemSelectDlg::IDC_TYPE)->currentText(), u"INT"_qs);
    Control<QComboBox>(&dialog, CElemSelectDlg::IDC_PARAMETER)->setCurrentText(u"Input1-ActPosition"_qs);
    EXPECT_EQ(Control<QComboBox>(&dialog, CElemSelectDlg::IDC_TYPE)->currentText(), u"DINT"_qs);
    dialog.OnOK();
    EXPECT_EQ(dialog.m_elem.strName, u"AXIS5"_qs);
    EXPECT_EQ(dialog.m_elem.wAxisParam, 17);
    EXPECT_EQ(dialog.m_elem.dwDataType, quint32(ZQM_DATA_DINT));
}

TEST_F(ElemSelectTest, VariablesAreAKindOnlyWhenTheProjectHasThem) {
    const tagOscilloElem variable = Channel(u"Speed#0300000A"_qs, ZQM_DATA_REAL);
    {
        // The dialog gets no variables here, so the variable's name matches nothing and the picker
        // opens on its first kind with number 0.
        CElemSelectDlg dialog(false, CElemSelectDlg::Form::Full, {});
        dialog.m_elem = variable;
        dialog.OnInitDialog();
        auto* kinds = Control<QComboBox>(&dialog, CElemSelectDlg::IDC_KIND);
        EXPECT_EQ(kinds->count(), 12); // eleven element kinds and the axis
        EXPECT_EQ(kinds->currentIndex(), 0);
        EXPECT_EQ(Control<QLineEdit>(&dialog, CElemSelectDlg::IDC_NUMBER)->text(), u"0"_qs);
    }
    // The wanted variable stands second and differs in type from the first, so a picker that
    // simply took the first entry would fail on both the name and the type.
    m_variables = {Channel(u"Level#03000001"_qs, ZQM_DATA_INT), variable};
    const tagOscilloElem back = Pick(variable, CElemSelectDlg::Form::Full);
    EXPECT_EQ(back.strName, variable.strName);
    EXPECT_EQ(back.dwDataType, quint32(ZQM_DATA_REAL));
}

TEST_F(ElemSelectTest, ANumberAboveTheKindsLargestIsRefused) {
    CElemSelectDlg dialog(true, CElemSelectDlg::Form::Full, {});
    dialog.m_elem = Channel(u"D10"_qs, ZQM_DATA_INT);
    dialog.OnInitDialog();
    // Shown for real, because the check that the refusal leaves the dialog open would fail on a
    // dialog that was never visible.
    dialog.show();
    auto* number = Control<QLineEdit>(&dialog, CElemSelectDlg::IDC_NUMBER);
    number->setText(u"8000"_qs);
    // Announced before OnOK, since the message box opens and must be answered inside that call.
    Dialogs().ExpectBox(platform::IDOK);
    dialog.OnOK();
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"1020"_qs});
    EXPECT_TRUE(dialog.isVisible());
    // A refusal leaves the channel untouched: 8000 is not taken over and D10 stays. The rejected
    // text is selected and focused, ready to be typed over.
    EXPECT_EQ(dialog.m_elem.strName, u"D10"_qs);
    EXPECT_EQ(number->selectedText(), u"8000"_qs);
    EXPECT_EQ(dialog.focusWidget(), number);
}

} // namespace
