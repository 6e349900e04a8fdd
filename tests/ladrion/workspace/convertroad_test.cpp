// Converting a unit between IL and ladder from the PLC menu, and compiling the unit with Ctrl+F7, in the
// window with the project tree and the output pane: the unit keeps its name, the new editor shows it, the
// ladder's block comments become the unit's notes, and every compile message says where it points.
#include "idefixture.h"
#include "widgetdriver.h"

#include "ladrion/workspace/outputbar.h"
#include "ladrion/workspace/outputlist.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/ilview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/errorcenter.h"
#include "baslet/ladder/ldelement.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QTest>

namespace {

// Only the IL command has a name here. The ladder command is taken as the id right after it, so
// the two must stay neighbours.
constexpr int kToIL = frameid::kConvertToIL;
constexpr int kToLadder = frameid::kConvertToIL + 1;

// Each test types IL into the main program of a new project, runs PLC menu commands on it, and
// checks the project entry, the open windows and the compile page. The unit is followed by its id,
// because a conversion changes its type, its path and its editor.
class ConvertRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        RegisterWorkspacePanes();
        RegisterILEditor();
        ASSERT_TRUE(StartIde());
        RegisterLadderDocTemplate();
        RegisterDocTemplates();
        frame = theApp.GetMainFrame();
        ASSERT_TRUE(OpenNewProject(u"Convert"_qs, u"MR620"_qs, 1));
        // Lets the events queued by creating the project run before the active document is asked
        // for.
        QCoreApplication::processEvents();
        auto* il = qobject_cast<CILDoc*>(GetDocManager().GetActiveDocument());
        ASSERT_NE(il, nullptr) << "the main program in the IL editor";
        unit = std::uint32_t(il->GetFileId());
        // A copy from before any conversion. The tests compare names with it and check that its
        // old path has disappeared.
        ASSERT_TRUE(theApp.GetFileProp(unit, created));
    }
    void TearDown() override {
        // Documents close while the main frame still exists, then the IDE stops, and only after
        // that is the borrowed pointer cleared.
        GetDocManager().CloseAllDocuments();
        StopIde();
        CLDElement::m_pLDGDIItems = nullptr; // the ladder view lent it the frame's, which is gone
        IdeFixture::TearDown();
    }

    // Types the lines into the active IL editor, a Return after each but the last.
    static void TypeLines(const QStringList& lines) {
        auto* il = qobject_cast<CILDoc*>(GetDocManager().GetActiveDocument());
        ASSERT_NE(il, nullptr);
        CZQMTextCtrl* ctrl = il->GetILView()->GetCtrl();
        ctrl->setFocus();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QTest::keyClicks(ctrl, lines[i]);
            // No Return after the last line, so the program does not end in an additional empty
            // line.
            if (i + 1 < lines.size())
                QTest::keyClick(ctrl, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
    }
    // Runs a command of the PLC menu and waits until the operation it starts has ended.
    void Run(int command) {
        ASSERT_TRUE(TriggerCommand(command)) << command;
        // Conversions and compiles go on after the command returns, so the wait polls the busy
        // flag for up to 30 seconds. A failed ASSERT here leaves only Run, and the test itself
        // continues.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsBusy(); }, 30000));
        QCoreApplication::processEvents();
    }
    // Reads the entry anew at each call, since a copy taken before a conversion keeps the old type
    // and path. A failed lookup is recorded as a failure and yields a default entry.
    tagFileProp Entry() const {
        tagFileProp entry;
        EXPECT_TRUE(theApp.GetFileProp(unit, entry));
        return entry;
    }
    // The windows that show the unit.
    int WindowsOfUnit() const {
        int count = 0;
        for (CMDIChildFrame* child : frame->GetMDIChildFrames()) {
            const auto* doc = qobject_cast<CMDIDocBase*>(child->GetActiveDocument());
            // The conditional applies to the whole test, so a window without a document, or with
            // another unit, adds 0.
            count += doc && doc->GetFileId() == int(unit) ? 1 : 0;
        }
        return count;
    }
    COutputList* CompilePage() const {
        auto* bar = qobject_cast<COutputBar*>(frame->GetPane(frameid::kOutputPane)->widget());
        return bar ? bar->GetList(ERROR_PAGE_COMPILE) : nullptr;
    }
    CWorkSpaceTreeCtrl* Tree() const {
        auto* bar = qobject_cast<CWorkspaceBar*>(frame->GetPane(frameid::kProjectTreePane)->widget());
        return bar ? bar->GetTree() : nullptr;
    }
    // A copy of the page's texts as they are now, so it has to be fetched again after each
    // compile.
    QStringList CompileLines() const {
        QStringList lines;
        for (int i = 0; i < CompilePage()->count(); ++i)
            lines << CompilePage()->item(i)->text();
        return lines;
    }
    // Drops only the last suffix, as in MAIN.IL to MAIN, because compile messages name the unit
    // without it.
    static QString UnitName(const tagFileProp& entry) { return QFileInfo(entry.strName).completeBaseName(); }
    // The row of the first compile line that begins so; -1 when none does.
    int CompileLineStarting(const QString& start) const {
        const QStringList lines = CompileLines();
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith(start))
                return i;
        return -1;
    }
    // The item's rectangle is in viewport coordinates, so the events go to the viewport and not to
    // the list. A single click comes first, as it does with a real mouse.
    void DoubleClickCompileLine(int row) {
        COutputList* list = CompilePage();
        const QRect place = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QCoreApplication::processEvents();
    }

    CMainFrame* frame = nullptr;
    std::uint32_t unit = 0;
    tagFileProp created;
};

TEST_F(ConvertRoadTest, ToLadderAndBackKeepsTheNameShowsTheNewEditorAndItsNotes) {
    // The remark has to survive both directions: it becomes the note Pump in the ladder and is
    // text in the editor again after the way back.
    TypeLines({u"// Pump"_qs, u"LD X0"_qs, u"OUT Y0"_qs});
    Run(kToLadder);
    tagFileProp entry = Entry();
    EXPECT_EQ(entry.strName, created.strName);
    EXPECT_EQ(entry.dwType, std::uint32_t(FILE_TYPE_LD));
    EXPECT_TRUE(entry.strPath.endsWith(u".LD"_qs)) << entry.strPath.toStdString();
    EXPECT_FALSE(QFileInfo::exists(created.strPath)) << "the IL file was replaced";
    auto* ladder = qobject_cast<CLDDoc*>(GetDocManager().GetActiveDocument());
    ASSERT_NE(ladder, nullptr) << "the ladder editor shows the unit";
    EXPECT_EQ(ladder->GetFileId(), int(unit));
    // One window, so the ladder editor has taken the place of the IL editor instead of opening
    // beside it.
    EXPECT_EQ(WindowsOfUnit(), 1);
    // The block comment above the rung is the unit's note.
    ASSERT_EQ(entry.lstCurrentNotes.size(), 1);
    EXPECT_EQ(entry.lstCurrentNotes[0].strText, u"Pump"_qs);
    // The saved notes match the current ones, so the conversion leaves no unsaved change in them.
    EXPECT_EQ(entry.lstSavedNotes, entry.lstCurrentNotes);

    Run(kToIL);
    entry = Entry();
    EXPECT_EQ(entry.strName, created.strName);
    EXPECT_EQ(entry.dwType, std::uint32_t(FILE_TYPE_IL));
    EXPECT_TRUE(entry.strPath.endsWith(u".IL"_qs)) << entry.strPath.toStdString();
    auto* il = qobject_cast<CILDoc*>(GetDocManager().GetActiveDocument());
    ASSERT_NE(il, nullptr) << "the IL editor shows the unit again";
    EXPECT_TRUE(il->GetILView()->GetCtrl()->text().contains(u"Pump"_qs));
    EXPECT_EQ(WindowsOfUnit(), 1);
    ASSERT_NE(Tree()->currentItem(), nullptr);
    EXPECT_EQ(CTreeCtrlEx::GetItemData(Tree()->currentItem()), qint32(unit)) << "the tree selects the unit";
    // Neither conversion asked or reported anything in a message box.
    EXPECT_TRUE(Dialogs().Boxes().empty());
}

TEST_F(ConvertRoadTest, CompileUnitEndsWithItsResultAndNamesTheLineOfEachError) {
    // The third line holds an instruction that does not exist and is meant to be the only error.
    TypeLines({u"LD X0"_qs, u"OUT Y0"_qs, u"NOSUCH X1"_qs});
    Run(frameid::kCompileUnit);
    QStringList lines = CompileLines();
    const QString name = UnitName(created);
    const QString place = name + u", line 3: "_qs;
    const int error = CompileLineStarting(place);
    ASSERT_GE(error, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.last(), u"Compile failed with 1 error(s) and 0 warning(s)."_qs);
    EXPECT_FALSE(Entry().strPath.isEmpty());

    // A double click on the message puts the caret on its line.
    CZQMTextCtrl* ctrl = qobject_cast<CILDoc*>(GetDocManager().GetActiveDocument())->GetILView()->GetCtrl();
    ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, 0);
    DoubleClickCompileLine(error);
    EXPECT_EQ(ctrl->CaretLine(), 2);

    // Once mended the compile says it succeeded.
    ctrl->Send(QsciScintillaBase::SCI_SETSEL, ctrl->LineStart(2), ctrl->LineStart(2) + 6);
    QTest::keyClicks(ctrl, u"LD"_qs);
    Run(frameid::kCompileUnit);
    lines = CompileLines();
    EXPECT_EQ(lines.last(), u"Compile succeeded with 0 warning(s)."_qs) << lines.join(u'\n').toStdString();
}

TEST_F(ConvertRoadTest, ALadderCompileErrorNamesItsNetworkAndOpensItsCell) {
    // Three rungs, the last of which writes to the input X3. That is the one error, and its rung
    // is network 3.
    TypeLines({u"LD X0"_qs, u"OUT Y0"_qs, u"LD X1"_qs, u"OUT Y1"_qs, u"LD X2"_qs, u"OUT X3"_qs});
    Run(kToLadder);
    auto* ladder = qobject_cast<CLDDoc*>(GetDocManager().GetActiveDocument());
    ASSERT_NE(ladder, nullptr);
    Run(frameid::kCompileUnit);
    const QStringList lines = CompileLines();
    const QString place = UnitName(created) + u", network 3: "_qs;
    const int error = CompileLineStarting(place);
    ASSERT_GE(error, 0) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.last().startsWith(u"Compile failed with 1 error(s)"_qs)) << lines.last().toStdString();

    tagErrorMessage record;
    // The row on the compile page doubles as the index of the stored message, so the page has to
    // show the messages one for one and in the same order.
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(error, ERROR_PAGE_COMPILE, record));
    DoubleClickCompileLine(error);
    auto* view = qobject_cast<CLDView*>(GetDocManager().GetActiveView());
    ASSERT_NE(view, nullptr);
    // The expected cell is taken from the stored message and not written out, so the test does not
    // depend on how the conversion lays out the rung.
    EXPECT_EQ(view->GetCursor().nRow, record.nLadderRow);
    EXPECT_EQ(view->GetCursor().nCol, record.nLadderCol);
}

} // namespace
