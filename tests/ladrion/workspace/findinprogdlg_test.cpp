// Find in programs: the dialog opened by its command, its choices stored on OK only, and its search over
// the unit files of the project listed on the find page.
#include "findfixture.h"
#include "widgetdriver.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/ilview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/workspace/findinprogdlg.h"
#include "ladrion/workspace/outputbar.h"
#include "ladrion/workspace/outputlist.h"
#include "ladrion/workspace/workspacepanes.h"

#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/resourcecenter.h"
#include "platform/formatter.h"
#include "platform/widgets/docmanager.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Three units with known hits for "Pump": the main program has one, Valve two and the ST unit
// Dosing one. A search of the IL units therefore finds 1 + 2 = 3, and a search of the ST units
// finds 1. The expected unit counts are worked out from the project at run time instead of being
// written as fixed numbers.
class FindInProgramsTest : public FindFixture {
protected:
    void SetUp() override {
        FindFixture::SetUp();
        WriteMain(u"LD\t\t Pump\nOUT\t\t Y0"_qs);
        AddILUnit(u"Valve"_qs, u"LD\t\t Pump\nAND\t\t Pump\nOUT\t\t Y1"_qs);
        st = AddUnit(FILE_TYPE_ST, u"Dosing"_qs, u"Pump := TRUE;\n"_qs);
    }
    // CILData writes the text whatever the type, ST included. Setting unitsAdded makes TearDown
    // expect the save question.
    std::uint32_t AddUnit(std::uint32_t type, const QString& name, const QString& text) {
        unitsAdded = true;
        const std::uint32_t id = theApp.NewProgramFile(FILE_CATEGORY_SUB, type, false, 0, name);
        CILData data;
        data.SetText(text);
        EXPECT_TRUE(data.SaveFile(PathOf(id)));
        return id;
    }
    // Find in programs from its command, the dialog filled and ended by act.
    void Run(const std::function<void(QWidget*)>& act) {
        // The answer is armed before the command, because a modal dialog holds the command until
        // it is closed. When Run returns, the search is over and the find page can be read.
        AnswerNextModal(act);
        ASSERT_TRUE(TriggerCommand(frameid::kFindInPrograms));
    }
    // Typing replaces the selected old text. With an empty text no key is sent, so the box keeps
    // what it had. All four kind boxes are set, so an empty list of kinds unticks them all.
    static void Fill(QWidget* dialog, const QString& text, int scope, std::initializer_list<int> kinds) {
        auto* box = Child<QLineEdit>(dialog, CFindInProgDlg::IDC_FIND_TEXT);
        box->selectAll();
        QTest::keyClicks(box, text);
        Child<QRadioButton>(dialog, scope)->setChecked(true);
        for (const int id : {CFindInProgDlg::IDC_FIND_IL, CFindInProgDlg::IDC_FIND_LD,
                             CFindInProgDlg::IDC_FIND_SFC, CFindInProgDlg::IDC_FIND_ST})
            Child<QCheckBox>(dialog, id)
                ->setChecked(std::find(kinds.begin(), kinds.end(), id) != kinds.end());
    }
    static void Press(QWidget* dialog, int id) {
        QTest::mouseClick(Child<QPushButton>(dialog, id), Qt::LeftButton);
    }
    // Units of the project the search can read: IL files on the disk, and the variable data.
    static int ReadableILUnits() {
        QStringList paths;
        // Counts by the .IL ending in any case, and only files that exist, since the search passes
        // over a missing one without counting it.
        CollectProgramNames(paths);
        return int(std::count_if(paths.begin(), paths.end(), [](const QString& path) {
            return path.endsWith(u".IL"_qs, Qt::CaseInsensitive) && QFile::exists(path);
        }));
    }
    static int VariableUnits() {
        int hits = 0;
        int units = 0;
        // Only the number of units is used. The hits are dropped because the tests expect totals
        // that come from the program texts alone.
        LoadFbVarData(hits, units, u"Pump"_qs, false, true);
        return units;
    }
    // The last line of the find page as the search should write it: the caption filled with the
    // text, the hits and the units searched.
    static QString EndLine(const char* text, int hits, int units) {
        return platform::FormatText(Caption("210311"), QString::fromLatin1(text), hits, units);
    }

    // File id of Dosing, kept so that a test can delete its file.
    std::uint32_t st = 0;
};

TEST_F(FindInProgramsTest, OnlyTheTickedKindsAreSearchedAndCounted) {
    Run([](QWidget* dialog) {
        Fill(dialog, u"Pump"_qs, CFindInProgDlg::IDC_SCOPE_ALL, {CFindInProgDlg::IDC_FIND_ST});
        Press(dialog, CFindInProgDlg::IDOK);
    });
    QStringList lines = FindLines();
    // The first line, one hit and the end line make at least 3.
    ASSERT_GE(lines.size(), 3) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.first(), platform::FormatText(Caption("210312"), u"Pump"_qs));
    EXPECT_EQ(lines.last(), EndLine("Pump", 1, 1 + VariableUnits())) << "the ST unit and the variable data";
    int stored = 0;
    // stored already starts at 0, so it is this check that proves OK really saved the unticked IL
    // box.
    EXPECT_TRUE(CResourceCenter::GetData(u"bFindInIL"_qs, stored));
    EXPECT_EQ(stored, 0);

    // Both kinds, one unit file gone from the disk: passed over and not counted.
    QFile::remove(PathOf(st));
    Run([](QWidget* dialog) {
        Fill(dialog, u"Pump"_qs, CFindInProgDlg::IDC_SCOPE_ALL,
             {CFindInProgDlg::IDC_FIND_IL, CFindInProgDlg::IDC_FIND_ST});
        Press(dialog, CFindInProgDlg::IDOK);
    });
    lines = FindLines();
    // Dosing's file is gone, so its hit is missing although ST is ticked: 1 in the main program
    // and 2 in Valve make 3.
    EXPECT_EQ(lines.last(), EndLine("Pump", 3, ReadableILUnits() + VariableUnits()))
        << lines.join(u'\n').toStdString();
    // First line, 3 hits and end line: 1 + 3 + 1 = 5.
    EXPECT_EQ(lines.size(), 5);
    // SetUp closed the main program's window, so an active frame here could only come from the
    // search.
    EXPECT_EQ(GetDocManager().GetActiveFrame(), nullptr) << "no window opened";
}

TEST_F(FindInProgramsTest, TheCurrentUnitIsSearchedWhateverTheKindsAndWithoutOneNothingIs) {
    Run([](QWidget* dialog) {
        Fill(dialog, u"Pump"_qs, CFindInProgDlg::IDC_SCOPE_CURRENT, {});
        Press(dialog, CFindInProgDlg::IDOK);
    });
    // No unit is open at this point, so the current scope has nothing to read: just the first line
    // and an end line with 0 hits in 0 units.
    EXPECT_EQ(FindLines(),
              (QStringList{platform::FormatText(Caption("210312"), u"Pump"_qs), EndLine("Pump", 0, 0)}));

    ASSERT_NE(Open(1), nullptr);
    // Nothing is filled in this time. The text and the scope come from what the first OK stored,
    // and the IL box is disabled because the current scope ignores the kinds.
    Run([](QWidget* dialog) {
        EXPECT_FALSE(Child<QCheckBox>(dialog, CFindInProgDlg::IDC_FIND_IL)->isEnabled()) << "stored scope";
        Press(dialog, CFindInProgDlg::IDOK);
    });
    const QStringList lines = FindLines();
    // One hit in the one open unit; the variable data is not counted in this scope.
    EXPECT_EQ(lines.last(), EndLine("Pump", 1, 1)) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.size(), 3);
}

TEST_F(FindInProgramsTest, RefusalsKeepTheDialogOpenAndCancelStoresNothing) {
    Run([this](QWidget* dialog) {
        Fill(dialog, QString(), CFindInProgDlg::IDC_SCOPE_ALL, {CFindInProgDlg::IDC_FIND_IL});
        // The box opens inside the click on OK, so its answer has to be queued before the click.
        Dialogs().ExpectBox(platform::IDOK);
        Press(dialog, CFindInProgDlg::IDOK);
        EXPECT_TRUE(dialog->isVisible());
        // The text is there now, but no kind is ticked. Unlike the current unit, the scope of open
        // units needs at least one, which gives the second message.
        Fill(dialog, u"Pump"_qs, CFindInProgDlg::IDC_SCOPE_OPEN, {});
        Dialogs().ExpectBox(platform::IDOK);
        Press(dialog, CFindInProgDlg::IDOK);
        EXPECT_TRUE(dialog->isVisible());
        Press(dialog, CFindInProgDlg::IDCANCEL);
    });
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210445"_qs, u"210446"_qs}));
    QString text;
    // Neither the refused OKs nor Cancel may store the text, so the key must not be found at all.
    EXPECT_FALSE(CResourceCenter::GetData(u"FindWhat"_qs, text));
    EXPECT_TRUE(FindLines().isEmpty());
}

TEST_F(FindInProgramsTest, AProtectedUnitIsSkippedWithOneLine) {
    const std::uint32_t sealed = AddUnit(FILE_TYPE_IL, u"Sealed"_qs, u"LD\t\t Pump"_qs);
    {
        CILData data;
        // The unit is loaded again before the password is set, so that it is saved back with its
        // text.
        ASSERT_TRUE(data.OpenFile(PathOf(sealed)));
        data.SetPassword(u"pw"_qs);
        ASSERT_TRUE(data.SaveFile(PathOf(sealed)));
    }
    Run([](QWidget* dialog) {
        Fill(dialog, u"Pump"_qs, CFindInProgDlg::IDC_SCOPE_ALL, {CFindInProgDlg::IDC_FIND_IL});
        Press(dialog, CFindInProgDlg::IDOK);
    });
    const QStringList lines = FindLines();
    // The sealed file still exists, so ReadableILUnits counts it and 1 is taken off. Its own
    // "Pump" is not found either, otherwise the hits would be 4 instead of 3.
    EXPECT_EQ(lines.last(), EndLine("Pump", 3, ReadableILUnits() - 1 + VariableUnits()))
        << "the protected unit is not counted";
    EXPECT_TRUE(lines.contains(platform::FormatText(Caption("219460"), u"Sealed.IL"_qs)))
        << lines.join(u'\n').toStdString();
}

// With the output pane of the IDE: its find tab takes the lines, a double click opens the unit at the hit.
class FindInProgramsOutputTest : public FindInProgramsTest {
protected:
    void SetUp() override {
        // Comes before the base set-up because that starts the IDE, and the output pane has to be
        // registered by then.
        RegisterWorkspacePanes();
        FindInProgramsTest::SetUp();
    }
};

TEST_F(FindInProgramsOutputTest, ADoubleClickOnAHitOpensTheUnitThere) {
    Run([](QWidget* dialog) {
        Fill(dialog, u"Pump"_qs, CFindInProgDlg::IDC_SCOPE_ALL, {CFindInProgDlg::IDC_FIND_IL});
        Press(dialog, CFindInProgDlg::IDOK);
    });
    QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kOutputPane);
    ASSERT_NE(pane, nullptr);
    auto* bar = qobject_cast<COutputBar*>(pane->widget());
    ASSERT_NE(bar, nullptr);
    COutputList* list = bar->GetList(ERROR_PAGE_FIND);
    // Row 0 is the first line, row 1 the main program's hit, rows 2 and 3 Valve's LD and AND hits,
    // and row 4 the end line.
    ASSERT_EQ(list->count(), 5);
    // The third line: Valve's second hit, on its second line.
    QListWidgetItem* hit = list->item(3);
    ASSERT_TRUE(hit->text().contains(u"AND"_qs)) << hit->text().toStdString();
    // The frame, the pane and the find tab have to be showing, and the row scrolled into view, so
    // that the row has a place on the screen to click.
    theApp.GetMainFrame()->show();
    pane->show();
    bar->GetTabs()->setCurrentIndex(COutputBar::TAB_FIND);
    list->scrollToItem(hit);
    QCoreApplication::processEvents();
    // The click goes to the viewport because visualItemRect gives its rectangle in viewport
    // coordinates.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(hit).center());
    CILDoc* valve = ActiveIL();
    ASSERT_NE(valve, nullptr);
    EXPECT_EQ(valve->GetTitle(), u"Valve"_qs);
    // Lines count from 0, so 1 is Valve's second line, the one with AND.
    EXPECT_EQ(valve->GetILView()->GetCtrl()->CaretLine(), 1);
}

} // namespace
