// The power budget tool as a person uses it: the language from the IDE's settings, the series, the main
// module and the slots picked in the grid, and the totals that follow every change.
#include "toolsfixture.h"

#include "fakedobrin.h"
#include "modaldriver.h"

#include "tools/ferrow/ferrowapp.h"
#include "tools/ferrow/ferrowdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <functional>
#include <map>

using namespace ferrow;

namespace {

using Dlg = CFerrowDlg;

// Runs the power budget tool through its real start-up and works its dialog as a user would. Run
// arms a callback, InitInstance opens the dialog modally, the callback drives and checks it, and
// Cancel lets InitInstance return. The helpers pick entries in the combo boxes and in the grid's
// cell editor, then read back rows, the remaining current and the three pictures. The expected
// remainder is the main module's power in mW, less 5 times the 5V currents and 24 times the
// counted 24V currents, divided by 24 with the fraction dropped. A scripted reader replaces the
// table where queries have to fail.
class FerrowTest : public ToolsFixture {
protected:
    void TearDown() override {
        // The table source is static and would otherwise still be in place for the next test.
        CFerrowDlg::SetTableSource({});
        ToolsFixture::TearDown();
    }
    // Stores the choice where the tool looks when its command names no language.
    void SetLanguage(quint32 language) {
        platform::Settings().WriteDword(u"Settings"_qs, u"Language"_qs, language);
    }
    // Runs the program's start-up; act drives the dialog, which is closed after it. False when no
    // dialog showed.
    bool Run(const std::function<void(QWidget*)>& act, bool expectDialog = true,
             const QString& command = {}) {
        bool shown = false;
        // Armed only when a dialog is expected. Otherwise the callback would stay behind, with
        // references to locals of a call that has ended.
        if (expectDialog)
            AnswerNextModal([&](QWidget* dialog) {
                shown = true;
                m_dialog = dialog;
                act(dialog);
                // Without this InitInstance would not return, since it waits in the dialog.
                Press(dialog, CScrollDialog::IDCANCEL);
            });
        m_bStarted = m_app.InitInstance(command);
        return shown;
    }

    static CVSFlexGrid* Grid(QWidget* dialog) { return Control<CVSFlexGrid>(dialog, Dlg::IDC_GRID); }
    static QComboBox* Combo(QWidget* dialog, int id) { return Control<QComboBox>(dialog, id); }
    static void Choose(QWidget* dialog, int id, const QString& text) {
        // The text is checked before it is chosen, so a missing entry fails with its name instead
        // of clearing the selection with index -1.
        QComboBox* combo = Combo(dialog, id);
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }
    // Picks the text from the cell's drop-down list with the keyboard: F2, arrows down to it, Return.
    static void Pick(QWidget* dialog, int slot, int col, const QString& text) {
        CVSFlexGrid* grid = Grid(dialog);
        // The editor of the last pick is gone first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid->setFocus();
        // Row 0 holds the headings, so slot 0 is row 1 and slot 31 is row 32.
        grid->SetRow(slot + 1);
        grid->SetCol(col);
        QTest::keyClick(grid, Qt::Key_F2);
        ASSERT_TRUE(grid->IsEditing());
        // The cell editor is a combo box that the grid creates inside its viewport while editing.
        auto* combo = grid->viewport()->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        ASSERT_GE(combo->findText(text), 0) << text.toStdString();
        // The loop below only moves down, so an entry above the current one is reached by starting
        // again from the top.
        if (combo->currentIndex() > combo->findText(text))
            combo->setCurrentIndex(0);
        // The guard ends the loop after 40 key presses if the text is never reached; the check
        // after it then reports the failure instead of a hang.
        for (int guard = 0; combo->currentText() != text && guard < 40; ++guard)
            QTest::keyClick(combo, Qt::Key_Down);
        ASSERT_EQ(combo->currentText(), text);
        QTest::keyClick(combo, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // The series, its main module and the modules of the first slots.
    static void Configure(QWidget* dialog, const QString& series, const QString& main,
                          const QStringList& modules) {
        // The order matters: a new series empties the slots and clears the main module, so modules
        // picked earlier would be lost.
        Choose(dialog, Dlg::IDC_SERIES, series);
        Choose(dialog, Dlg::IDC_MAIN, main);
        for (int slot = 0; slot < modules.size(); ++slot)
            Pick(dialog, slot, Dlg::COL_MODULE, modules[slot]);
    }
    static QString Cell(QWidget* dialog, int slot, int col) {
        return Grid(dialog)->TextMatrix(slot + 1, col);
    }
    // The five cells after the slot number: module, 5V current, 24V current, kind and supply.
    static QStringList Row(QWidget* dialog, int slot) {
        QStringList cells;
        for (int col = Dlg::COL_MODULE; col < Dlg::COL_COUNT; ++col)
            cells << Cell(dialog, slot, col);
        return cells;
    }
    static QString Remaining(QWidget* dialog) { return Control<QLabel>(dialog, Dlg::IDC_REMAIN)->text(); }
    // The three pictures: "" hidden, "ok" within budget, "over" over budget.
    static QStringList Verdicts(QWidget* dialog) {
        QStringList verdicts;
        // The order of the result: 5V rail, 24V rail, total power.
        for (const int id : {Dlg::IDC_PIC_5V, Dlg::IDC_PIC_24V, Dlg::IDC_PIC_POWER}) {
            auto* picture = Control<QLabel>(dialog, id);
            // Hidden is asked first, as the overBudget property has no meaning for a picture that
            // is not shown. isHidden looks at the label's own state and not at whether its window
            // is visible.
            verdicts << (picture->isHidden()                        ? QString()
                         : picture->property("overBudget").toBool() ? u"over"_qs
                                                                    : u"ok"_qs);
        }
        return verdicts;
    }
    static const QString& Main() {
        // Read once, at the first call, and kept for the rest of the program. That call has to
        // come after a language table is loaded, and a later change of language does not reach
        // this text, unlike the two below.
        static const QString text = g_language.GetString(u"211110"_qs, 1);
        return text;
    }
    static QString Other() { return g_language.GetString(u"211111"_qs, 1); }
    static QString Consuming() { return g_language.GetString(u"211109"_qs, 1); }

    CFerrowApp m_app;
    QWidget* m_dialog = nullptr;
    bool m_bStarted = false;
    const QStringList kHidden{QString(), QString(), QString()};
    const QStringList kWithin{u"ok"_qs, u"ok"_qs, u"ok"_qs};
};

// The totals must follow each step: no verdict before a main module is chosen, 906 with both
// modules, 919 once the second is gone. 22760 - 5 * 200 = 21760, which is 906 times 24 and a rest.
TEST_F(FerrowTest, APersonBuildsAPx8ConfigurationAndRemovesAModule) {
    SetLanguage(1033);
    ASSERT_TRUE(Run([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), u"Power Budget"_qs);
        EXPECT_EQ(Grid(dialog)->TextMatrix(0, Dlg::COL_SUPPLY), u"24V supply"_qs);
        Choose(dialog, Dlg::IDC_SERIES, u"PX8"_qs);
        EXPECT_EQ(Combo(dialog, Dlg::IDC_MAIN)->currentIndex(), -1);
        EXPECT_EQ(Verdicts(dialog), kHidden);
        Choose(dialog, Dlg::IDC_MAIN, u"PX8-1616MAR"_qs);
        Pick(dialog, 0, Dlg::COL_MODULE, u"PX-0016ENT"_qs);
        Pick(dialog, 1, Dlg::COL_MODULE, u"PX-4AD"_qs);
        // A module's row is filled from the table as soon as it is picked, including its default
        // supply: the main module for PX-0016ENT, the other supply for PX-4AD.
        EXPECT_EQ(Row(dialog, 0), (QStringList{u"PX-0016ENT"_qs, u"140"_qs, u"0"_qs, Consuming(), Main()}));
        EXPECT_EQ(Row(dialog, 1), (QStringList{u"PX-4AD"_qs, u"60"_qs, u"0"_qs, Consuming(), Other()}));
        EXPECT_EQ(Remaining(dialog), u"906"_qs); // (22760 - 5 * 200) / 24
        EXPECT_EQ(Verdicts(dialog), kWithin);
        // Setting this variable saves a picture of the dialog; the test is the same without it.
        // Pending events run first so that the picture shows the finished state.
        if (const QString picture = qEnvironmentVariable("LADRION_FERROW_PICTURE"); !picture.isEmpty()) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->grab().save(picture));
        }

        // Row 2 is slot 1, the PX-4AD. Deleting its module empties the whole row and gives back
        // its 60 mA.
        Grid(dialog)->SetRow(2);
        Grid(dialog)->SetCol(Dlg::COL_MODULE);
        QTest::keyClick(Grid(dialog), Qt::Key_Delete);
        EXPECT_EQ(Row(dialog, 1), (QStringList{QString(), QString(), QString(), QString(), QString()}));
        EXPECT_EQ(Remaining(dialog), u"919"_qs); // (22760 - 5 * 140) / 24
        EXPECT_EQ(Verdicts(dialog), kWithin);
    }));
    EXPECT_TRUE(m_bStarted);
    EXPECT_EQ(m_app.GetLanguage(), 1033U);
}

TEST_F(FerrowTest, TheSupplyChoiceOfARowChangesIts24VCurrentAtOnce) {
    SetLanguage(1033);
    ASSERT_TRUE(Run([&](QWidget* dialog) {
        Configure(dialog, u"PX8"_qs, u"PX8-1616MAR"_qs, {u"PX-0016ENT"_qs, u"PX-4AD"_qs, u"PX-0808ENR"_qs});
        EXPECT_EQ(Cell(dialog, 2, Dlg::COL_24V), u"115"_qs);
        // (22760 - 5 * 270 - 24 * 115) / 24 = 18650 / 24, so 777.
        EXPECT_EQ(Remaining(dialog), u"777"_qs);
        Pick(dialog, 2, Dlg::COL_SUPPLY, Other());
        EXPECT_EQ(Grid(dialog)->ColComboList(Dlg::COL_SUPPLY), Main() + u'|' + Other());
        EXPECT_EQ(Cell(dialog, 2, Dlg::COL_24V), u"65"_qs); // its _E entry
        EXPECT_EQ(Remaining(dialog), u"827"_qs);            // (22760 - 1000 - 24 * 65 - 350) / 24
        // Switching back restores the first value, so the choice selects between two table entries
        // and does not reduce the current step by step.
        Pick(dialog, 2, Dlg::COL_SUPPLY, Main());
        EXPECT_EQ(Cell(dialog, 2, Dlg::COL_24V), u"115"_qs);

        // Only the module column and the supply column are edited; Delete clears only the module.
        Grid(dialog)->SetRow(3);
        // The 5V column is only shown. F2 must not open an editor there, and Delete must leave
        // both the cell and the total alone.
        Grid(dialog)->SetCol(Dlg::COL_5V);
        QTest::keyClick(Grid(dialog), Qt::Key_F2);
        EXPECT_FALSE(Grid(dialog)->IsEditing());
        QTest::keyClick(Grid(dialog), Qt::Key_Delete);
        EXPECT_EQ(Cell(dialog, 2, Dlg::COL_5V), u"70"_qs);
        EXPECT_EQ(Remaining(dialog), u"777"_qs);

        // A new series empties the slots and shows no verdict until a main module is chosen.
        Choose(dialog, Dlg::IDC_SERIES, u"PX9"_qs);
        EXPECT_TRUE(Cell(dialog, 0, Dlg::COL_MODULE).isEmpty());
        EXPECT_EQ(Verdicts(dialog), kHidden);
        EXPECT_EQ(Combo(dialog, Dlg::IDC_MAIN)->count(), 6);
    }));
}

// The second row shows a 24V current of 65 that the remainder leaves out: only the two 5V currents
// of 70 are taken off.
TEST_F(FerrowTest, InThePowerModuleSeriesOnlyThe5VCurrentsCount) {
    SetLanguage(1033);
    ASSERT_TRUE(Run([&](QWidget* dialog) {
        Configure(dialog, u"PowerModule"_qs, u"PX-24V5POW"_qs, {u"PX-0016ENR"_qs, u"PX-0808ENR"_qs});
        EXPECT_EQ(Row(dialog, 1), (QStringList{u"PX-0808ENR"_qs, u"70"_qs, u"65"_qs, Consuming(), Other()}));
        EXPECT_EQ(Remaining(dialog), u"1283"_qs); // (31500 - 5 * 140) / 24
        Grid(dialog)->SetRow(1);
        Grid(dialog)->SetCol(Dlg::COL_SUPPLY);
        // Only one supply is offered here, where the PX8 series lets the user choose between two.
        EXPECT_EQ(Grid(dialog)->ColComboList(Dlg::COL_SUPPLY), Other());
    }));
}

TEST_F(FerrowTest, AnExceededBudgetShowsItsRailsAndANegativeRemainder) {
    SetLanguage(1033);
    ASSERT_TRUE(Run([&](QWidget* dialog) {
        // PX6-0806MAR: 1375 mA, 865 mA, 27650 mW. 8 x (24 * 125 + 5 * 70) + 3 x 5 * 60 = 27700 mW; the
        // last module sits in slot 31.
        QStringList modules(8, u"PX-0016ENR"_qs);
        modules << u"PX-4AD"_qs << u"PX-4AD"_qs;
        Configure(dialog, u"PX6"_qs, u"PX6-0806MAR"_qs, modules);
        EXPECT_EQ(Remaining(dialog), u"10"_qs); // (27650 - 27400) / 24
        // The 24V rail is over with 8 * 125 = 1000 mA against 865, while 5V needs 8 * 70 + 2 * 60
        // = 680 of 1375 mA and the power still fits. The three verdicts are independent of each
        // other.
        EXPECT_EQ(Verdicts(dialog), (QStringList{u"ok"_qs, u"over"_qs, u"ok"_qs}));
        // Adds 5 * 60 = 300 mW in the last slot: 27650 - 27700 = -50, and -50 / 24 is cut to -2.
        // The power picture now turns as well.
        Pick(dialog, 31, Dlg::COL_MODULE, u"PX-4AD"_qs);
        EXPECT_EQ(Remaining(dialog), u"-2"_qs);
        EXPECT_EQ(Verdicts(dialog), (QStringList{u"ok"_qs, u"over"_qs, u"over"_qs}));
    }));
}

// A reader whose answers a test sets: the main module query fails, and the module "Broken" has no values.
class ScriptedReader final : public IFerrowDobrin {
public:
    // The reader is made with new by the factory and ends itself here, so it must not live on the
    // stack.
    void Release() override { delete this; }
    int GetSeriesList(QStringList& series) override {
        series = {u"S"_qs};
        return 1;
    }
    int GetMainModuleList(const QString&, QStringList& modules) override {
        modules = {u"Main"_qs};
        return 1;
    }
    int GetExtendModuleList(const QString&, QStringList& modules) override {
        modules = {u"Broken"_qs, u"Fine"_qs};
        return 1;
    }
    int GetAmpValue(int mode, const QString&, const QString& module, int& a, int& b, int& c, int&) override {
        // 0 reports failure and leaves the output values unset. The name is compared by its
        // beginning, so a variant with a suffix such as _E fails too.
        if (mode == 1 || module.startsWith(u"Broken"_qs))
            return 0;
        a = 10, b = 20, c = 20;
        return 1;
    }
};

class ScriptedFactory : public FakeDobrinFactory {
public:
    // A new reader for each call, which its user gives back through Release.
    IFerrowDobrin* CreateFerrowDobrin(const QString&) override { return new ScriptedReader; }
};

TEST_F(FerrowTest, FailedQueriesGiveNoVerdictAndLeaveTheRowAsItWas) {
    // Nothing passes the factory on; it only has to exist before the dialog is created and until
    // Run returns.
    ScriptedFactory factory;
    SetLanguage(1033);
    ASSERT_TRUE(Run([&](QWidget* dialog) {
        Choose(dialog, Dlg::IDC_MAIN, u"Main"_qs);
        Pick(dialog, 0, Dlg::COL_MODULE, u"Fine"_qs);
        EXPECT_EQ(Cell(dialog, 0, Dlg::COL_5V), u"10"_qs);
        // The picked name stays in its cell, but no currents, kind or supply are filled in. The
        // row above shows that a module with values still works when the main module's query
        // fails.
        Pick(dialog, 1, Dlg::COL_MODULE, u"Broken"_qs);
        EXPECT_EQ(Row(dialog, 1), (QStringList{u"Broken"_qs, QString(), QString(), QString(), QString()}));
        // Without the main module's capacities nothing is within or over budget.
        EXPECT_EQ(Verdicts(dialog), kHidden);
        EXPECT_TRUE(Remaining(dialog).isEmpty());
    }));
}

// No data at all and well-formed XML with the wrong root element are treated alike: one message,
// then a dialog with empty lists.
TEST_F(FerrowTest, WithoutAPowerTableTheDialogStaysEmpty) {
    SetLanguage(1033);
    for (const QByteArray& table : {QByteArray(), QByteArray("<NotATable/>")}) {
        // The table is captured by value, so the source does not depend on the loop variable.
        CFerrowDlg::SetTableSource([table] { return table; });
        Dialogs().ExpectBox(platform::IDOK);
        ASSERT_TRUE(Run([&](QWidget* dialog) {
            EXPECT_EQ(Combo(dialog, Dlg::IDC_SERIES)->count(), 0);
            EXPECT_EQ(Combo(dialog, Dlg::IDC_MAIN)->count(), 0);
            EXPECT_EQ(Verdicts(dialog), kHidden);
            // The slot numbers do not come from the table: row 32 still shows slot 31.
            EXPECT_EQ(Grid(dialog)->TextMatrix(32, Dlg::COL_SLOT), u"31"_qs);
        }));
    }
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"211106"_qs, u"211106"_qs}));
}

// The IDE hands its language on; started by hand the tool takes the IDE's stored choice, else the user's.
TEST_F(FerrowTest, TheLanguageComesFromTheCommandTheIdesSettingsOrTheUsers) {
    struct Case {
        const char* command;
        quint32 stored; // 0: none
        quint16 user;
        QStringList files;
        quint32 shown;
    };
    const QString zh = u"2052.lang"_qs, en = u"1033.lang"_qs;
    // The command wins over the stored choice, and that over the user's language. A stored
    // language without a table is passed over: 1041 gives the user's 1033, and 2052 gives 1033
    // when only the English file is there.
    const Case cases[] = {{"", 0, 1033, {en, zh}, 1033},         {"", 0, 2052, {en, zh}, 2052},
                          {"", 1033, 2052, {en, zh}, 1033},      {"", 1041, 1033, {en, zh}, 1033},
                          {"", 2052, 1033, {en}, 1033},          {"1033\n", 2052, 2052, {en, zh}, 1033},
                          {"2052\n", 1033, 1033, {en, zh}, 2052}};
    for (const Case& c : cases) {
        UseLanguageFiles(c.files);
        // Removed first, so that a case with nothing stored does not see the value of the case
        // before.
        platform::Settings().RemoveValue(u"Settings"_qs, u"Language"_qs);
        if (c.stored)
            SetLanguage(c.stored);
        m_uiLanguage = c.user;
        QString title;
        // The title is copied inside the callback, while the dialog is still open.
        ASSERT_TRUE(Run([&](QWidget* dialog) { title = dialog->windowTitle(); }, true,
                        QString::fromLatin1(c.command)))
            << c.command << c.stored;
        EXPECT_EQ(m_app.GetLanguage(), c.shown) << c.command << c.stored << ' ' << c.user;
        EXPECT_EQ(title, c.shown == 2052 ? u"电源预算"_qs : u"Power Budget"_qs) << c.command << c.stored;
    }
}

TEST_F(FerrowTest, WithoutALanguageFileTheProgramEnds) {
    UseLanguageFiles({});
    SetLanguage(2052);
    Dialogs().ExpectBox(platform::IDOK);
    // No dialog is expected, so no callback is armed and the empty act is never called.
    EXPECT_FALSE(Run({}, false));
    EXPECT_FALSE(m_bStarted);
    ASSERT_EQ(Dialogs().Boxes().size(), 1U);
    // The text is fixed and English even with 2052 stored, as there is no table to take a
    // translation from.
    EXPECT_EQ(Dialogs().Boxes()[0].text, u"Failed to load language configuration data!"_qs);
}

} // namespace
