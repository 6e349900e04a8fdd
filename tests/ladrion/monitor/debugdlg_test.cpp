// The set-element dialog in the IDE: which candidates it lists in each mode and what it proposes, what it
// refuses before anything is sent, and what goes to the link when OK is pressed.
#include "flexgridpoint.h"
#include "setelementfixture.h"
#include "widgetdriver.h"

#include "ladrion/monitor/debugdlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/elements/forcetable.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/widgets/flexgrid.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

namespace {

// A test fills the fixture's candidates with Add and the force table with Force, opens the dialog,
// presses OK and reads from Link().sent what reached the link.
class DebugDlgTest : public SetElementFixture {
protected:
    void TearDown() override {
        // The dialog has the main frame as its parent and was given a pointer to candidates, so it
        // is destroyed before the base class takes its own state down.
        dialog.reset();
        SetElementFixture::TearDown();
    }
    // Writes straight into the main frame's force table without a request to the link. Inputs are
    // named here by their decimal number, so the operand shown as X17 is entered as X15.
    void Force(const QString& name, int type, const QString& value) {
        tagSoftAddr entry(name, 0, QString(), type, 0);
        entry.m_strValue = value;
        theApp.GetMainFrame()->GetForceTable().AddForceAddr(entry);
    }
    CDebugDlg& Open(int mode) {
        dialog = std::make_unique<CDebugDlg>(mode, &candidates, theApp.GetMainFrame());
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    CVSFlexGrid& Grid() { return *dialog->GetGrid(); }
    // Name, type, value (and "x" when checked) of each row.
    QStringList Rows() {
        // Row 0 is the header. An unchecked row ends in a space, as in "M0 BOOL ON ", because the
        // empty mark is still joined on.
        QStringList rows;
        for (int row = 1; row < Grid().Rows(); ++row)
            rows << QStringList{Grid().TextMatrix(row, 1), Grid().TextMatrix(row, 2),
                                Grid().TextMatrix(row, 3), Grid().CellChecked(row, 4) ? u"x"_qs : u""_qs}
                        .join(u' ');
        return rows;
    }
    // OK pressed; true when the dialog closed.
    bool PressOk() {
        // The dialog was opened with show, so the click is handled before this returns and the
        // visibility tells whether OK was accepted.
        QTest::mouseClick(static_cast<QPushButton*>(dialog->GetDlgItem(CScrollDialog::IDOK)), Qt::LeftButton);
        return !dialog->isVisible();
    }

    std::unique_ptr<CDebugDlg> dialog;
};

// Of the eight candidates three remain. K5 is marked to be skipped, P0 is a pointer and v has no
// fixed address. M0 is ON and is offered OFF, X17 is OFF and is offered ON, and the NULL of D0
// becomes 0.
TEST_F(DebugDlgTest, ForceListsWhatMayBeForcedAndProposesTheOtherBitValue) {
    Add(u"M0"_qs, ZQM_DATA_BOOL, u"ON"_qs);
    Add(u"K5"_qs, ZQM_DATA_INT).m_bSkip = 1;
    Add(u"D0"_qs, ZQM_DATA_INT, u" NULL "_qs);
    Add(u"P0"_qs, ZQM_DATA_POINTER);
    Add(u"v"_qs, ZQM_DATA_INT).m_bNoFixedAddr = 1;
    Add(u"D8000"_qs, ZQM_DATA_INT, u"1"_qs); // read-only in the model
    Add(u"X17"_qs, ZQM_DATA_BOOL, u"OFF"_qs);
    Add(u"D0.3"_qs, ZQM_DATA_BOOL, u"OFF"_qs); // a bit of a word is never forced alone
    Open(CDebugDlg::ModeForce);
    EXPECT_EQ(dialog->windowTitle(), g_language.GetString(u"210231"_qs, 1));
    EXPECT_EQ(Rows(), (QStringList{u"M0 BOOL OFF x"_qs, u"D0 INT 0 x"_qs, u"X17 BOOL ON x"_qs}));

    // X17 goes out as X15; every row forced with its value.
    EXPECT_TRUE(PressOk());
    // Octal 17 is 1 * 8 + 7 = 15, hence X15. The request does not follow the row order: D0 comes
    // before M0.
    EXPECT_EQ(Link().sent, QStringList{u"Force D0=0 M0=OFF X15=ON"_qs});
}

// M0 is missing from the list because it is not in the force table, while the candidate X17 is
// matched with the table's X15.
TEST_F(DebugDlgTest, UnforceShowsOnlyForcedOperandsWithTheirValueAndSendsNoValue) {
    Add(u"M0"_qs, ZQM_DATA_BOOL, u"ON"_qs);
    Add(u"X17"_qs, ZQM_DATA_BOOL, u"ON"_qs);
    Add(u"M1"_qs, ZQM_DATA_BOOL, u"ON"_qs);
    Force(u"X15"_qs, ZQM_DATA_BOOL, u"ON"_qs);
    Force(u"M1"_qs, ZQM_DATA_BOOL, u"ON"_qs);
    Open(CDebugDlg::ModeUnforce);
    // The value column is hidden but still filled, which is why Rows can read ON from it.
    EXPECT_TRUE(Grid().ColHidden(3));
    EXPECT_EQ(Rows(), (QStringList{u"X17 BOOL ON x"_qs, u"M1 BOOL ON x"_qs}));
    // Row 2 is M1. With its box cleared just X15 is released, and its value is sent empty.
    Grid().SetCellChecked(2, 4, false);
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(Link().sent, QStringList{u"Unforce X15="_qs});
}

TEST_F(DebugDlgTest, ForcedListShowsTheForceTableInOctalNumbering) {
    Force(u"X15"_qs, ZQM_DATA_BOOL, u"ON"_qs);
    // This mode gets no candidates and takes its rows from the force table, so Open, which passes
    // the candidates, is not used.
    dialog = std::make_unique<CDebugDlg>(CDebugDlg::ModeForcedList, nullptr, theApp.GetMainFrame());
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_TRUE(Grid().ColHidden(4));
    EXPECT_EQ(Rows(), QStringList{u"X17 BOOL ON x"_qs});
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(Link().sent.isEmpty());
}

TEST_F(DebugDlgTest, ValuesAreCheckedBeforeAnythingIsSent) {
    Add(u"D0"_qs, ZQM_DATA_INT, u"0"_qs);
    Add(u"D10"_qs, ZQM_DATA_INT, u"0"_qs); // the model limits it to [0, 100000]
    Add(u"D20"_qs, ZQM_DATA_DINT, u"0"_qs);
    Add(u"D30"_qs, ZQM_DATA_ANY, u"0"_qs);
    Open(CDebugDlg::ModeWrite);
    // The header and four candidates, in the order they were added: D0 is row 1 and D30 is row 4.
    ASSERT_EQ(Grid().Rows(), 5);
    struct Case {
        int row;
        const char* value;
        const char* key;
    };
    // 40000 is too large for the INT D0, whose highest value is 32767, and 3000000000 is too large
    // for a DINT. D10 refuses 40000 with another message because it has a range of its own.
    const Case refused[] = {
        {1, "40000", "210429"}, {1, "12.5", "210426"},  {1, "  ", "210428"},
        {1, "abc", "210426"},   {2, "40000", "210398"}, {3, "3000000000", "210430"},
    };
    for (const Case& c : refused) {
        Grid().SetTextMatrix(c.row, 3, QString::fromLatin1(c.value));
        // The box opens while PressOk is running, so its answer has to be arranged beforehand.
        Dialogs().ExpectBox(platform::IDOK);
        EXPECT_FALSE(PressOk()) << c.value;
        ASSERT_FALSE(Dialogs().Boxes().empty());
        const platform::MessageBoxRequest& box = Dialogs().Boxes().back();
        EXPECT_EQ(box.key, QLatin1String(c.key)) << c.value;
        EXPECT_TRUE(box.text.startsWith(platform::FormatText(g_language.GetString(u"210427"_qs), c.row)))
            << box.text.toStdString();
        // The grid moves to the refused value, so the user can correct it at once.
        EXPECT_EQ(Grid().Row(), c.row);
        EXPECT_EQ(Grid().Col(), 3);
        // A valid value is put back so that the next case is the sole bad one. It is also why D0
        // and D20 are sent as 1 at the end.
        Grid().SetTextMatrix(c.row, 3, u"1"_qs);
    }
    // The element's range narrowed to an INT's.
    EXPECT_TRUE(Dialogs().Boxes()[4].text.endsWith(
        platform::FormatText(g_language.GetString(u"210398"_qs), 0, 32767)));
    EXPECT_TRUE(Link().sent.isEmpty());

    // A value behind a pointer travels as the bits of its float.
    Grid().SetTextMatrix(4, 3, u"1.5"_qs);
    Grid().SetTextMatrix(2, 3, u"100"_qs);
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(Link().sent, QStringList{u"Write D0=1 D10=100 D20=1 D30=1069547520"_qs});
}

TEST_F(DebugDlgTest, ForcingPastTheLimitNamesTheFreeSlotsAndSendsNothing) {
    // 120 forced bits, M100 to M219, leave 8 of the 128 places free, and the ten new bits do not
    // fit.
    for (int i = 0; i < 120; ++i)
        Force(u"M%1"_qs.arg(100 + i), ZQM_DATA_BOOL, u"ON"_qs);
    for (int i = 0; i < 10; ++i)
        Add(u"M%1"_qs.arg(i), ZQM_DATA_BOOL, u"OFF"_qs);
    Open(CDebugDlg::ModeForce);
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(PressOk());
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210294"_qs});
    EXPECT_EQ(Dialogs().Boxes().back().text,
              platform::FormatText(g_language.GetString(u"210294"_qs), 128, 8));
    EXPECT_EQ(Grid().Row(), 9) << "the ninth new bit";
    EXPECT_TRUE(Link().sent.isEmpty());
}

// The new state is the opposite of the first row's. Row 1 is checked at first, so the boxes are
// cleared, including row 2 which already was; then row 1 is clear, so they are set, including row
// 3.
TEST_F(DebugDlgTest, HeaderDoubleClickTogglesEveryCheckBoxByTheFirstRow) {
    Add(u"M0"_qs, ZQM_DATA_BOOL);
    Add(u"M1"_qs, ZQM_DATA_BOOL);
    Add(u"M2"_qs, ZQM_DATA_BOOL);
    Open(CDebugDlg::ModeWrite);
    const auto [header, point] = FlexGridPoint(Grid(), 0, 4);
    Grid().SetCellChecked(2, 4, false);
    QTest::mouseDClick(header, Qt::LeftButton, {}, point);
    EXPECT_EQ(Rows(), (QStringList{u"M0 BOOL ON "_qs, u"M1 BOOL ON "_qs, u"M2 BOOL ON "_qs}));
    Grid().SetCellChecked(3, 4, true);
    QTest::mouseDClick(header, Qt::LeftButton, {}, point);
    EXPECT_EQ(Rows(), (QStringList{u"M0 BOOL ON x"_qs, u"M1 BOOL ON x"_qs, u"M2 BOOL ON x"_qs}));
    // Only the value column takes edits.
    bool cancel = false;
    // The signal is emitted directly, and the handler answers through the cancel argument, which
    // is passed by reference.
    emit Grid().BeforeEdit(1, 1, cancel);
    EXPECT_TRUE(cancel);
    cancel = false;
    emit Grid().BeforeEdit(1, 3, cancel);
    EXPECT_FALSE(cancel);
}

TEST_F(DebugDlgTest, NothingToSetClosesWithoutSending) {
    Add(u"K5"_qs, ZQM_DATA_INT).m_bSkip = 1;
    Add(u"P0"_qs, ZQM_DATA_POINTER);
    Add(u"D8000"_qs, ZQM_DATA_INT);
    Open(CDebugDlg::ModeWrite);
    // A skipped constant, a pointer and a read-only element leave just the header row, and OK then
    // has nothing to send.
    EXPECT_EQ(Grid().Rows(), 1);
    EXPECT_TRUE(PressOk());
    EXPECT_TRUE(Link().sent.isEmpty());
}

TEST_F(DebugDlgTest, RegisteringTheDialogShowsTheForcedListCommand) {
    // Registering an empty opener returns the one in use and hides the command. The old opener is
    // put back at the end so that other tests find the registry as it was.
    const DialogOpener registered = RegisterDialog(dialogkey::kDebug, {});
    EXPECT_FALSE(FindCommand(32898)->isVisible());
    RegisterDebugDialog();
    EXPECT_TRUE(FindCommand(32898)->isVisible());
    EXPECT_FALSE(FindCommand(32898)->isEnabled()) << "not monitoring";
    RegisterDialog(dialogkey::kDebug, registered);
}

} // namespace
