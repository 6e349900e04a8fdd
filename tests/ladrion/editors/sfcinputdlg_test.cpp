// The SFC element dialogs driven by their controls: the first free step, the filtering address field,
// the checks of a new or edited address, and the transition comment's limit.
#include "sfctestsupport.h"

#include "ladrion/editors/sfceditctrl.h"
#include "ladrion/editors/sfcinputdlg.h"
#include "ladrion/editors/sfctransdlg.h"

#include "baslet/core/resourcecenter.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

using namespace sfctest;

// Drives modal element dialogs through their real controls and checks the field texts, the result
// of DoModal and the message boxes recorded on the way. Each test builds a dialog on a chart,
// hands Run a callback that types and presses buttons while the dialog blocks, and reads the
// outcome back once Run returns. The expected values rest on the shared data: a chart holding step
// S22 and block LAD1, and global variables at S20 and S25. A callback has to close its dialog, or
// Run does not come back.
class SFCInputDlgTest : public SFCFixture {
protected:
    void SetUp() override {
        SFCFixture::SetUp();
        // The globals name S20 and S25 but the chart does not use them, so these addresses are
        // known and still free. S22 and LAD1 are the taken ones that the refusal cases run into.
        Globals()->Add(std::make_unique<CGVTItem>(u"Fill"_qs, u"S20"_qs, u"Fill the tank"_qs));
        Globals()->Add(std::make_unique<CGVTItem>(u"Motor_1"_qs, u"S25"_qs, u"Run"_qs));
        chart.GetSFCMap()->SetAt(0, MakeElem(CSFCElemBase::SFC_STEP, 0, 0, u"S22"_qs));
        chart.GetSFCMap()->SetAt(1, MakeElem(CSFCElemBase::SFC_LAD, 0, 1, u"LAD1"_qs));
    }
    void TearDown() override {
        // The setting is reached through a static member and not through the fixture, so a test
        // that switched symbols on puts it back before the window is torn down.
        ShowSymbols(0);
        SFCFixture::TearDown();
    }
    static void ShowSymbols(int on) { CResourceCenter::m_pSimpleDatas->SetValue(u"bShowSymbol"_qs, on); }
    // Runs the dialog; act works its controls while it shows.
    static int Run(CScrollDialog& dialog, const std::function<void(QWidget*)>& act) {
        // The answer has to be queued before DoModal, which returns only after the callback has
        // closed the dialog. The lambda keeps its own copy of act.
        AnswerNextModal([act](QWidget* shown) { act(shown); });
        return dialog.DoModal();
    }
    static QLineEdit* Address(QWidget* dialog) {
        return Control<QLineEdit>(dialog, CSFCInputDlg::IDC_ADDRESS);
    }
    static QPlainTextEdit* Comment(QWidget* dialog) {
        return Control<QPlainTextEdit>(dialog, CSFCInputDlg::IDC_COMMENT);
    }
    static void TypeAddress(QWidget* dialog, const QString& text) {
        // Selecting everything makes the first key replace the old text. While addresses are shown
        // the field puts the S back by itself, so typing 12 over S20 gives S12.
        Address(dialog)->selectAll();
        QTest::keyClicks(Address(dialog), text);
    }
    static void Press(QWidget* dialog, int id) {
        QTest::mouseClick(Control<QPushButton>(dialog, id), Qt::LeftButton);
    }

    CSFCData chart;
};

TEST_F(SFCInputDlgTest, NewStepOpensWithTheFirstFreeNumberAndItsGlobalComment) {
    // With no elements in the chart the first ordinary step is S20. The global variable at S20
    // does not make the number taken; it only supplies the comment.
    CSFCData empty;
    CSFCInputDlg dialog(&empty, CSFCElemBase::SFC_STEP, CSFCInputDlg::ModeNew, {}, {});
    int lowest = -1;
    EXPECT_EQ(Run(dialog,
                  [&](QWidget* shown) {
                      EXPECT_EQ(Address(shown)->text(), u"S20"_qs);
                      EXPECT_EQ(Comment(shown)->toPlainText(), u"Fill the tank"_qs);
                      lowest = Control<QSpinBox>(shown, CSFCInputDlg::IDC_SPIN)->minimum();
                      Press(shown, CSFCInputDlg::IDCANCEL);
                  }),
              CScrollDialog::IDCANCEL);
    EXPECT_EQ(lowest, 20);

    // Initial steps have the numbers 0 to 19 and ordinary steps start at 20, hence the spin's
    // maximum here and its minimum of 20 above. No global variable stands at S0, so the comment
    // stays empty.
    CSFCInputDlg initial(&empty, CSFCElemBase::SFC_INIT_STEP, CSFCInputDlg::ModeNew, {}, {});
    Run(initial, [](QWidget* shown) {
        EXPECT_EQ(Address(shown)->text(), u"S0"_qs);
        EXPECT_EQ(Control<QSpinBox>(shown, CSFCInputDlg::IDC_SPIN)->maximum(), 19);
        EXPECT_TRUE(Comment(shown)->toPlainText().isEmpty());
        Press(shown, CSFCInputDlg::IDCANCEL);
    });
    // A jump also starts at S0, but its comment cannot be edited.
    CSFCInputDlg jump(&empty, CSFCElemBase::SFC_JUMP, CSFCInputDlg::ModeNew, {}, {});
    Run(jump, [](QWidget* shown) {
        EXPECT_EQ(Address(shown)->text(), u"S0"_qs);
        EXPECT_FALSE(Comment(shown)->isEnabled());
        Press(shown, CSFCInputDlg::IDCANCEL);
    });
}

TEST_F(SFCInputDlgTest, NoFreeStepNumberEndsTheDialogCancelled) {
    CSFCData full;
    // Takes all twenty numbers an initial step may have, S0 to S19, one per column of row 0, so
    // that the map key equals the column.
    for (int n = 0; n <= 19; ++n)
        full.GetSFCMap()->SetAt(uint32_t(n), MakeElem(CSFCElemBase::SFC_INIT_STEP, 0, n, u"S%1"_qs.arg(n)));
    CSFCInputDlg dialog(&full, CSFCElemBase::SFC_INIT_STEP, CSFCInputDlg::ModeNew, {}, {});
    // Only a message box is expected and no answer for the dialog is queued: DoModal has to give
    // up by itself before it waits for the user.
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDCANCEL);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210283"_qs});
}

TEST_F(SFCInputDlgTest, TheAddressFieldTakesOnlyWhatFormsAStep) {
    CSFCInputDlg dialog(&chart, CSFCElemBase::SFC_STEP, CSFCInputDlg::ModeNew, {}, {});
    Run(dialog, [](QWidget* shown) {
        QLineEdit* field = Address(shown);
        // S12 is below the range of an ordinary step, yet the field takes it. Typing only filters
        // characters; the range is checked when OK is pressed, as the refusal of 5 shows in the
        // next test.
        TypeAddress(shown, u"12"_qs);
        EXPECT_EQ(field->text(), u"S12"_qs);
        EXPECT_EQ(field->cursorPosition(), 3);
        field->selectAll();
        // Deleting the whole selection still leaves the S, so the digits that follow always have
        // their prefix.
        QTest::keyClick(field, Qt::Key_Backspace);
        EXPECT_EQ(field->text(), u"S"_qs);
        QTest::keyClicks(field, u"ab#7"_qs);
        EXPECT_EQ(field->text(), u"S7"_qs) << "letters are dropped while addresses are shown";
        // The spin writes plain numbers that become step addresses.
        Control<QSpinBox>(shown, CSFCInputDlg::IDC_SPIN)->setValue(25);
        EXPECT_EQ(field->text(), u"S25"_qs);
        EXPECT_EQ(Comment(shown)->toPlainText(), u"Run"_qs);
        Press(shown, CSFCInputDlg::IDCANCEL);
    });

    // With symbols shown the same field takes names: letters, digits and the underscore stay and
    // the # is dropped. Motor_1 is accepted because a global variable has that name and its
    // address S25 is free in the chart.
    ShowSymbols(1);
    CSFCInputDlg symbols(&chart, CSFCElemBase::SFC_STEP, CSFCInputDlg::ModeNew, {}, {});
    QString typed;
    EXPECT_EQ(Run(symbols,
                  [&typed](QWidget* shown) {
                      TypeAddress(shown, u"Motor#_1"_qs);
                      typed = Address(shown)->text();
                      Press(shown, CSFCInputDlg::IDOK);
                  }),
              CScrollDialog::IDOK);
    EXPECT_EQ(typed, u"Motor_1"_qs);
    QString address;
    // The dialog hands back the name as typed, not the address S25 behind it.
    symbols.GetSoftAddr(address);
    EXPECT_EQ(address, u"Motor_1"_qs);
}

TEST_F(SFCInputDlgTest, RefusedAddressesKeepTheDialogOpenWithTheText) {
    // Each row is refused for one reason: 210237 for a name no global variable has, 210238 for an
    // address or block name already in the chart (S22, LAD1), 210236 for a number outside the
    // kind's range (25 for an initial step, 5 for an ordinary one), and E0133 for a block name
    // that starts with a digit.
    const struct {
        int kind;
        int showSymbol;
        const char* typed;
        const char* key;
    } cases[] = {
        {CSFCElemBase::SFC_STEP, 1, "Nothing", "210237"}, {CSFCElemBase::SFC_STEP, 0, "22", "210238"},
        {CSFCElemBase::SFC_INIT_STEP, 0, "25", "210236"}, {CSFCElemBase::SFC_STEP, 0, "5", "210236"},
        {CSFCElemBase::SFC_JUMP, 1, "Nothing", "210237"}, {CSFCElemBase::SFC_LAD, 0, "LAD1", "210238"},
        {CSFCElemBase::SFC_LAD, 0, "9Tank", "E0133"},
    };
    for (const auto& c : cases) {
        ShowSymbols(c.showSymbol);
        // The recorded boxes pile up over the loop, so the count before this case is kept to prove
        // that it adds exactly one.
        const int shown = int(Dialogs().Boxes().size());
        Dialogs().ExpectBox(platform::IDOK);
        CSFCInputDlg dialog(&chart, c.kind, CSFCInputDlg::ModeNew,
                            c.kind == CSFCElemBase::SFC_LAD ? u"LAD2"_qs : QString(), {});
        QString kept;
        EXPECT_EQ(Run(dialog,
                      [&](QWidget* open) {
                          TypeAddress(open, QString::fromLatin1(c.typed));
                          Press(open, CSFCInputDlg::IDOK);
                          EXPECT_TRUE(open->isVisible()) << c.typed;
                          kept = Address(open)->text();
                          // The refused OK leaves the dialog running, so the callback has to
                          // cancel it for Run to return.
                          Press(open, CSFCInputDlg::IDCANCEL);
                      }),
                  CScrollDialog::IDCANCEL)
            << c.typed;
        ASSERT_EQ(int(Dialogs().Boxes().size()), shown + 1) << c.typed;
        EXPECT_EQ(Dialogs().Boxes().back().key, QString::fromLatin1(c.key)) << c.typed;
        // Compares only the end, because step addresses gain a prefix: 22 is kept as S22, while
        // Nothing and LAD1 stay as typed.
        EXPECT_TRUE(kept.endsWith(QString::fromLatin1(c.typed))) << kept.toStdString();
    }
}

TEST_F(SFCInputDlgTest, LeadingZerosGo) {
    CSFCInputDlg dialog(&chart, CSFCElemBase::SFC_INIT_STEP, CSFCInputDlg::ModeNew, {}, {});
    EXPECT_EQ(Run(dialog,
                  [](QWidget* shown) {
                      // The zeros stay visible while typing and go only when OK takes the address,
                      // so 007 shows as S007 and comes back as S7.
                      TypeAddress(shown, u"007"_qs);
                      EXPECT_EQ(Address(shown)->text(), u"S007"_qs);
                      Press(shown, CSFCInputDlg::IDOK);
                  }),
              CScrollDialog::IDOK);
    // The starting text makes the check fail if GetSoftAddr writes nothing.
    QString address = u"unchanged"_qs;
    dialog.GetSoftAddr(address);
    EXPECT_EQ(address, u"S7"_qs);
}

TEST_F(SFCInputDlgTest, EditingEndsByWhatChanged) {
    Globals()->SetCommByAddr(u"S22"_qs, u"Old"_qs);
    const struct {
        const char* address;
        const char* comment;
        int result;
        const char* key;
    } cases[] = {
        {"", "", CScrollDialog::IDCANCEL, nullptr},
        {"", "New comment", CScrollDialog::IDOK, nullptr},
        {"20", "", CScrollDialog::IDOK, nullptr},
    };
    for (const auto& c : cases) {
        CSFCInputDlg dialog(&chart, CSFCElemBase::SFC_STEP, CSFCInputDlg::ModeEdit, u"S22"_qs, u"Old"_qs);
        EXPECT_EQ(Run(dialog,
                      [&c](QWidget* shown) {
                          EXPECT_EQ(Comment(shown)->toPlainText(), u"Old"_qs);
                          if (*c.address)
                              TypeAddress(shown, QString::fromLatin1(c.address));
                          if (*c.comment)
                              Comment(shown)->setPlainText(QString::fromLatin1(c.comment));
                          Press(shown, CSFCInputDlg::IDOK);
                      }),
                  c.result)
            << c.address << c.comment;
        QString comment;
        dialog.GetComment(comment);
        if (*c.comment) {
            EXPECT_EQ(comment, QString::fromLatin1(c.comment));
        }
    }
    // S22 is in the chart, yet keeping it raised no box: the edited step's own address does not
    // count as taken.
    EXPECT_TRUE(Dialogs().Keys().isEmpty());

    // Another step's address is refused.
    chart.GetSFCMap()->SetAt(2, MakeElem(CSFCElemBase::SFC_STEP, 0, 2, u"S23"_qs));
    CSFCInputDlg dialog(&chart, CSFCElemBase::SFC_STEP, CSFCInputDlg::ModeEdit, u"S22"_qs, u"Old"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Run(dialog, [](QWidget* shown) {
        TypeAddress(shown, u"23"_qs);
        Press(shown, CSFCInputDlg::IDOK);
        Press(shown, CSFCInputDlg::IDCANCEL);
    });
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210238"_qs});
}

TEST_F(SFCInputDlgTest, TransitionCommentStopsAt64Characters) {
    CSFCTransDlg dialog;
    dialog.m_strComment = u"Level"_qs;
    EXPECT_EQ(Run(dialog,
                  [](QWidget* shown) {
                      auto* edit = Control<QPlainTextEdit>(shown, CSFCTransDlg::IDC_COMMENT);
                      EXPECT_EQ(edit->toPlainText(), u"Level"_qs);
                      // Selecting first lets the typed text replace Level, so its five characters
                      // do not use up any of the 64.
                      edit->selectAll();
                      QTest::keyClicks(edit, QString(70, u'x'));
                      EXPECT_EQ(edit->toPlainText().size(), 64);
                      // Trying again from the start of the text shows that the limit also holds
                      // for inserting there, and that no character is pushed off the end to make
                      // room.
                      QTest::keyClick(edit, Qt::Key_Home);
                      QTest::keyClick(edit, Qt::Key_A);
                      EXPECT_TRUE(edit->toPlainText().startsWith(u'x')) << "a 65th character is not taken";
                      Press(shown, CSFCTransDlg::IDOK);
                  }),
              CScrollDialog::IDOK);
    // m_strComment works in both directions: set before DoModal it fills the field, and after OK
    // it holds the text that was kept.
    EXPECT_EQ(dialog.m_strComment, QString(64, u'x'));
}

} // namespace
