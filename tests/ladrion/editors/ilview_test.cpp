// The IL editor in the IDE: a project made through the window, an IL unit opened from it, typed, saved.
#include "requestsheet.h"
#include "texteditorfixture.h"
#include "widgetdriver.h"

#include "ladrion/editors/ildoc.h"
#include "ladrion/editors/illine.h"
#include "ladrion/editors/ilview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/configtables.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/monitortables.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/ildata.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/elemmonarray.h"
#include "baslet/elements/elemmondata.h"
#include "baslet/elements/elemmonitem.h"
#include "compiler/compilerinterfaces.h"
#include "platform/formatter.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A test gets its unit in one of two ways: Attach takes the main program that NewProject has left
// open, while OpenUnit and OpenUnitWithText write a unit's file and open it. The helpers below use
// ctrl, so one of these has to come first.
class ILEditorTest : public TextEditorFixture<CILDoc, CILView, FILE_TYPE_IL> {
protected:
    void SetUp() override {
        TextEditorFixture::SetUp();
        ASSERT_TRUE(StartIde());
        RegisterILEditor();
        RegisterDocTemplates();
        RegisterEditorContextMenus(); // with the editor's menus, as the program's start has them
        NewProject();
        // A failed ASSERT in NewProject leaves just NewProject, so SetUp looks for the open
        // project itself before a test begins.
        ASSERT_TRUE(theApp.IsProjectOpen());
    }

    // File, New: the name typed, the folder browsed to, the MR620 model and the IL editor picked. The
    // project's main program then opens in the IL editor.
    void NewProject() {
        const QString parent = Folder().SubFolder(u"projects"_qs);
        // The answers are set up before the command runs: the folder prompt opens from the
        // dialog's browse button, and the dialog is modal, so kNewProject does not return until
        // the callback has pressed its last button.
        Dialogs().ExpectPrompt(platform::PromptAnswer{true, parent, {}, {}});
        AnswerNextModal([](QWidget* dialog) {
            QTest::keyClicks(Control<QLineEdit>(dialog, 1052), u"Line"_qs);
            QTest::mouseClick(Control<QPushButton>(dialog, 1053), Qt::LeftButton);
            QString model;
            // The models box lists display names, so the model is found in the configuration by
            // the file name of its library, and its display name is what the box is searched for
            // below.
            for (const tagZqmLib& lib : TheConfigTables().GetSupportedModels()) {
                if (QFileInfo(lib.strLibPath).completeBaseName() == u"MR620")
                    model = lib.strDisplayName;
            }
            auto* series = Control<QComboBox>(dialog, 2238);
            auto* models = Control<QComboBox>(dialog, 1045);
            // Choosing a series changes the models on offer; the loop goes through the series
            // until the model's name is among them. If no series has it, findText gives -1 and no
            // model ends up chosen.
            for (int n = 0; n < series->count() && models->findText(model) < 0; ++n)
                series->setCurrentIndex(n);
            models->setCurrentIndex(models->findText(model));
            auto* editors = Control<QComboBox>(dialog, 1046);
            editors->setCurrentIndex(editors->findData(1));
            QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        });
        ASSERT_TRUE(TriggerCommand(frameid::kNewProject));
    }

    CILDoc* OpenUnitWithText(const QString& name, const QString& text) {
        return OpenUnit(name, [&text](const QString& path) { WriteTextUnit(path, text); });
    }
    // A tab counts as one column: in "LD\t\t x0" the operand starts at column 5. Positions are in
    // bytes, so column is a character index for ASCII text.
    int StyleAt(int line, int column) const {
        return int(ctrl->Send(QsciScintillaBase::SCI_GETSTYLEAT, ctrl->LineStart(line) + column));
    }
    // A right click at the start of the line, from the text component's viewport as a click comes; the
    // menu shown is answered by choose.
    void RightClick(int line, const std::function<QAction*(QMenu&)>& choose) {
        // The point is taken from Scintilla's own pixel position for the start of the line, then
        // moved 1 right and 2 down to lie within the first character. The line has to be in view,
        // as the event goes to the viewport at that point.
        const long position = ctrl->LineStart(line);
        const QPoint point(int(ctrl->Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, position)) + 1,
                           int(ctrl->Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position)) + 2);
        const ContextMenuShower previous =
            SetContextMenuShower([&](QMenu& menu, const QPoint&, QWidget*) { return choose(menu); });
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, ctrl->viewport()->mapToGlobal(point));
        QCoreApplication::sendEvent(ctrl->viewport(), &event);
        SetContextMenuShower(previous);
        Settle();
    }
    // The menu's item that matches, sub-menus included.
    static QAction* ItemOf(QMenu& menu, const std::function<bool(const QAction&)>& match) {
        // The search goes depth first and the first match wins. An action that opens a sub-menu is
        // not offered to match itself; its items are.
        for (QAction* action : menu.actions()) {
            QAction* found =
                action->menu() ? ItemOf(*action->menu(), match) : (match(*action) ? action : nullptr);
            if (found)
                return found;
        }
        return nullptr;
    }
    static QAction* ItemOf(QMenu& menu, int command) {
        return ItemOf(menu, [command](const QAction& item) { return item.data().toInt() == command; });
    }
};

TEST_F(ILEditorTest, TypedLinesAreLaidOutColouredCheckedAndSaved) {
    // The new project's main program is open in the IL editor.
    CILDoc* doc = Attach(qobject_cast<CILDoc*>(GetDocManager().GetActiveFrame()->GetActiveDocument()));
    ASSERT_NE(doc, nullptr);
    // OpenUnit did not create this unit, so the path for ReadUnit is taken from the document. The
    // title is kept while the document is still unmodified, to compare it after the save.
    unitPath = doc->GetPathName();
    const QString name = doc->GetTitle();
    EXPECT_EQ(GetDocManager().GetActiveFrame()->GetActiveView(), view);
    Type(u"ld x0"_qs);
    Key(Qt::Key_Return);
    Type(u"out y0"_qs);
    Key(Qt::Key_Return);
    Type(u"ld q9"_qs);
    Key(Qt::Key_Return);
    EXPECT_EQ(ctrl->LineText(0), u"LD\t\t x0"_qs);
    EXPECT_EQ(ctrl->LineText(1), u"OUT\t\t y0"_qs);
    EXPECT_EQ(StyleAt(0, 0), IL_STYLE_INSTRUCTION);
    EXPECT_EQ(StyleAt(0, 5), IL_STYLE_ADDRESS);
    EXPECT_EQ(ctrl->LineText(2), u"ld q9"_qs) << "a wrong line stays as typed";
    EXPECT_EQ(ctrl->GetLineCheckState(2), 2);
    EXPECT_EQ(StyleAt(2, 0), IL_STYLE_ERROR);
    QString tip;
    tagCheckResult result;
    EXPECT_FALSE(view->ValidateLine(ctrl->LineText(2), tip, result));
    EXPECT_FALSE(tip.trimmed().isEmpty()) << "the call tip explains it";
    EXPECT_TRUE(doc->GetTitle().endsWith(u" *"_qs)) << doc->GetTitle().toStdString();

    // The status bar follows the caret and the typing mode.
    CMainStatusBar* bar = theApp.GetMainFrame()->GetStatusBar();
    auto pane = [bar](int indicator) {
        // kIndicators describes the panes from the second on, so entry i belongs to pane i + 1.
        for (int i = 0; i < CMainStatusBar::kPaneCount - 1; ++i) {
            if (CMainStatusBar::kIndicators[size_t(i)] == indicator)
                return bar->Pane(i + 1);
        }
        return static_cast<CStatusPane*>(nullptr);
    };
    Key(Qt::Key_Up);
    Key(Qt::Key_End);
    EXPECT_EQ(pane(frameid::kIndicatorScrollLock)->Text(),
              platform::FormatText(g_language.GetString(u"222"_qs), 3, 6));
    const QString before = pane(frameid::kIndicatorOverwrite)->Text();
    // The pane's click (the pane is enabled by the frame's document kind, which the document layer answers).
    emit bar->paneCommand(frameid::kIndicatorOverwrite);
    EXPECT_NE(pane(frameid::kIndicatorOverwrite)->Text(), before);
    EXPECT_EQ(pane(frameid::kIndicatorOverwrite)->Text(), g_language.GetString(u"210343"_qs));
    EXPECT_TRUE(ctrl->overwriteMode());
    emit bar->paneCommand(frameid::kIndicatorOverwrite);
    EXPECT_EQ(pane(frameid::kIndicatorOverwrite)->Text(), g_language.GetString(u"210342"_qs));

    CMainFrame* frame = theApp.GetMainFrame();
    // Ctrl+S is a shortcut, and Qt gives shortcuts to the active window, so the frame has to be
    // shown and active before the key is pressed.
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    ctrl->setFocus();
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), name);
    const std::unique_ptr<CILData> saved = ReadUnit(unitPath);
    EXPECT_EQ(saved->GetText(), u"LD\t\t x0\nOUT\t\t y0\nld q9\n"_qs);
    int errors = 0;
    for (int i = 0; i < saved->MarkerCount(); ++i) {
        int line = 0;
        int kind = 0;
        saved->GetMarker(i, line, kind);
        errors += kind == CZQMTextCtrl::MARKER_ERROR ? 1 : 0;
        EXPECT_EQ(line, 2);
    }
    EXPECT_EQ(errors, 1) << "the error mark is stored with its line";
    // Asks the checker directly about the lines as laid out, tabs and all: the layout must not
    // turn a valid line into one it refuses.
    ICompileExecuter* verifier = theApp.GetILVerifier();
    ASSERT_NE(verifier, nullptr);
    for (const QString& line : {u"LD\t\t x0"_qs, u"OUT\t\t y0"_qs}) {
        tagCheckResult check;
        EXPECT_TRUE(verifier->Check(line, &check, 0, 0, 0)) << line.toStdString();
    }
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(ILEditorTest, BookmarksAndCommentsOnTheUnit) {
    // The stored text is already in the canonical layout, and opening it changes nothing; the
    // title checks below start from that unmodified state.
    CILDoc* doc = OpenUnit(u"Mixer"_qs, [](const QString& path) {
        CILData data;
        data.SetText(u"LD\t\t X0\nOUT\t\t Y0"_qs);
        data.SaveFile(path);
    });
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(TriggerCommand(CZQMTextView::ID_BOOKMARK_TOGGLE));
    EXPECT_EQ(doc->GetTitle(), u"Mixer *"_qs);
    ASSERT_TRUE(TriggerCommand(CZQMTextView::ID_BOOKMARK_TOGGLE));
    EXPECT_EQ(doc->GetTitle(), u"Mixer"_qs);
    EXPECT_FALSE(doc->IsModified());

    ASSERT_TRUE(TriggerCommand(CILView::ID_UNCOMMENT));
    EXPECT_EQ(ctrl->LineText(0), u"LD\t\t X0"_qs) << "a line without a comment stays";
    // With both lines selected each gets its own //, and the styles follow at once, before any
    // further key.
    ctrl->selectAll();
    ASSERT_TRUE(TriggerCommand(CILView::ID_COMMENT));
    EXPECT_EQ(ctrl->text(), u"//LD\t\t X0\n//OUT\t\t Y0"_qs);
    EXPECT_EQ(StyleAt(1, 3), IL_STYLE_COMMENT);
    ASSERT_TRUE(TriggerCommand(CILView::ID_UNCOMMENT));
    EXPECT_EQ(ctrl->text(), u"LD\t\t X0\nOUT\t\t Y0"_qs);
}

TEST_F(ILEditorTest, LineStepsTravelWithTheirMnemonicAndARetypedOneLosesIt) {
    CILDoc* doc = OpenUnit(u"Steps"_qs, [](const QString& path) {
        CILData data;
        data.SetText(u"LD\t\t X0\nOUT\t\t Y0\nLD\t\t X1"_qs);
        // The array runs parallel to the lines of the text, one step number a line; -1 stands for
        // a line without one.
        data.GetLineStepArr() = {0, 2, 4};
        data.SaveFile(path);
    });
    ASSERT_NE(doc, nullptr);
    ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, 0);
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    QList<qint32> steps;
    view->SetLineStepIndicators(steps, false);
    EXPECT_EQ(steps, (QList<qint32>{-1, -1, -1, 2, 4})) << "two lines inserted above";

    // The last mnemonic deleted and typed anew.
    ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, ctrl->LineStart(4));
    Key(Qt::Key_Delete);
    Key(Qt::Key_Delete);
    Type(u"LD"_qs);
    ASSERT_TRUE(TriggerCommand(ID_FILE_SAVE));
    EXPECT_EQ(ReadUnit(unitPath)->GetLineStepArr(), (QList<qint32>{-1, -1, -1, 2, -1}));
}

TEST_F(ILEditorTest, AddressModeAndReloadAfterACompile) {
    CILDoc* doc = OpenUnit(u"Modes"_qs, [](const QString& path) {
        CILData data;
        // The variable table gives LM0 the name flag, and this pair is what the conversion to
        // #flag and back goes by.
        data.m_LVTList.Add(std::make_unique<CLVTItem>(u"flag"_qs, PARAM_IO_TEMP, 1, u"LM0"_qs));
        data.SetText(u"OUT\t\t LM0"_qs);
        data.SaveFile(path);
    });
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(view->GetAddressingMode(), 0);
    ASSERT_TRUE(TriggerCommand(CILView::ID_TO_SYMBOLS));
    EXPECT_EQ(ctrl->text(), u"OUT\t\t #flag"_qs);
    EXPECT_EQ(view->GetAddressingMode(), 1) << "the mode converted to is recorded";
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(TriggerCommand(ID_FILE_SAVE));
    EXPECT_EQ(ReadUnit(unitPath)->GetAddressWay(), CILData::ADDRESS_WAY_SYMBOLS);
    ASSERT_TRUE(TriggerCommand(CILView::ID_TO_ADDRESSES));
    EXPECT_EQ(ctrl->text(), u"OUT\t\t LM0"_qs);

    // A compile finished: the text comes again from the file; a file that no longer reads keeps the data.
    const std::unique_ptr<CILData> changed = ReadUnit(unitPath);
    // Changes the file while the document is open; the editor still shows OUT with LM0, so X7 can
    // come from the file alone.
    changed->SetText(u"LD\t\t X7"_qs);
    changed->SaveFile(unitPath);
    QCoreApplication::sendEvent(view, new platform::CPostedMessage(WM_COMPILE_DONE, 1, 0));
    EXPECT_EQ(ctrl->text(), u"LD\t\t X7"_qs);
    // The conversion back to addresses had not been saved; the reload drops it, and text and file
    // agree again.
    EXPECT_FALSE(doc->IsModified());
    QFile::remove(unitPath);
    doc->ReloadProgram();
    EXPECT_EQ(doc->GetILData()->GetText(), u"LD\t\t X7"_qs);
    EXPECT_EQ(ctrl->text(), u"LD\t\t X7"_qs);
}

TEST_F(ILEditorTest, AnEncryptedUnitShowsItsNoticeAndRefusesEditing) {
    CILDoc* doc =
        OpenUnit(u"Sealed"_qs, [](const QString& path) { WriteTextUnit(path, u"LD\t\t X0"_qs, u"pw"_qs); });
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->IsLocked());
    // The notice takes the place of the program text, so it is also what must still be there after
    // the typing below.
    EXPECT_EQ(ctrl->text(), g_language.GetString(u"210373"_qs));
    EXPECT_TRUE(ctrl->isReadOnly());
    EXPECT_EQ(StyleAt(0, 0), IL_STYLE_COMMENT);
    // TriggerCommand answers false for a refused command. Selecting all and bookmarks are on the
    // list too, though they change no text.
    const int refused[] = {CZQMTextView::ID_EDIT_PASTE, CZQMTextView::ID_EDIT_SELECT_ALL,
                           CZQMTextView::ID_BOOKMARK_TOGGLE, CILView::ID_COMMENT, CILView::ID_TO_SYMBOLS};
    for (int id : refused)
        EXPECT_FALSE(TriggerCommand(id)) << id;
    Type(u"x"_qs);
    EXPECT_EQ(ctrl->text(), g_language.GetString(u"210373"_qs));
    EXPECT_FALSE(doc->UpdateCallName(u"Nothing"_qs, u"Other"_qs, unitPath)) << "nothing to rename";
}

TEST_F(ILEditorTest, TheContextMenuEditsAndWhileMonitoringFillsAMonitorTable) {
    // The id is needed twice: for the table's name, by which its menu item is found, and for the
    // path of its data file.
    const std::uint32_t table =
        theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_MONITOR, false, 0, u"Watch"_qs);
    ASSERT_NE(OpenUnitWithText(u"Watched"_qs, u"// start\nMOV\t\t D20 D10"_qs), nullptr);

    // Editing: the editing menu, its command run on the clicked line.
    bool tablesOffered = true;
    // The flags start with the opposite of what is expected, here and in the first monitoring
    // click, so a menu that does not open fails the test.
    RightClick(1, [&](QMenu& menu) {
        tablesOffered = ItemOf(menu, kFirstMonitorTableCommand) != nullptr;
        return ItemOf(menu, CZQMTextView::ID_BOOKMARK_TOGGLE);
    });
    EXPECT_FALSE(tablesOffered);
    EXPECT_EQ(ctrl->markersAtLine(1) & (1 << CZQMTextCtrl::MARKER_BOOKMARK),
              1 << CZQMTextCtrl::MARKER_BOOKMARK);

    // Monitoring: the monitoring menu; the chosen table gets the line's elements in name order. (The
    // bookmark selected its line; a click inside a selection keeps the caret.)
    ctrl->Send(QsciScintillaBase::SCI_SETEMPTYSELECTION, ctrl->LineStart(0));
    tagFileProp entry;
    ASSERT_TRUE(theApp.GetProjCenter()->GetFileProp(table, entry));
    // Name and command range both have to fit, so another command that happens to bear the table's
    // name is not taken for it.
    const auto watch = [&entry](QMenu& menu) {
        return ItemOf(menu, [&entry](const QAction& item) {
            return item.text() == entry.strName && item.data().toInt() >= kFirstMonitorTableCommand;
        });
    };
    CMainFrame* frame = theApp.GetMainFrame();
    frame->SetMonitoring(1);
    bool tablesEnabled = false;
    bool commentOffered = true;
    RightClick(1, [&](QMenu& menu) {
        // Saves a picture of the menu when the variable names a file; otherwise this does nothing.
        // The replacement runs instead of showing the menu, so the menu gets its size by hand.
        if (const QString picture = qEnvironmentVariable("LADRION_IL_MENU_PICTURE"); !picture.isEmpty()) {
            menu.resize(menu.sizeHint());
            menu.grab().save(picture);
        }
        commentOffered = ItemOf(menu, CILView::ID_COMMENT) != nullptr;
        QAction* item = watch(menu);
        tablesEnabled = item && item->isEnabled();
        return item;
    });
    EXPECT_FALSE(commentOffered);
    EXPECT_TRUE(tablesEnabled);
    QString path;
    ASSERT_TRUE(theApp.GetFileDataPathById(table, path));
    // Opens the file anew on each call, so it tells what has been written so far; a file that
    // cannot be read gives an empty list.
    auto added = [&path] {
        CElemMonData data;
        QStringList names;
        if (data.OpenFile(path)) {
            for (int i = 0; i < data.GetElemMonArray()->GetSize(); ++i)
                names << data.GetElemMonArray()->GetAt(i)->GetElemName();
        }
        return names;
    };
    EXPECT_EQ(added(), (QStringList{u"D10"_qs, u"D20"_qs}));

    // A line without elements offers the tables greyed.
    RightClick(0, [&](QMenu& menu) {
        QAction* item = watch(menu);
        tablesEnabled = item && item->isEnabled();
        return item;
    });
    EXPECT_FALSE(tablesEnabled);
    // The chooser returned the greyed item all the same, and the table still has just its two
    // names.
    EXPECT_EQ(added().size(), 2);
    frame->SetMonitoring(0);
}

TEST_F(ILEditorTest, TheFindSheetsRequestsReachTheActiveUnitThroughTheFrame) {
    ASSERT_NE(OpenUnitWithText(u"Searched"_qs, u"LD\t\t X0\nOUT\t\t Y0\nLD\t\t X0"_qs), nullptr);
    CMainFrame* frame = theApp.GetMainFrame();
    auto send = [frame](int code) { RequestSheet::Send(frame, code); };
    RequestSheet sheet;
    sheet.request.find = u"X0"_qs;
    sheet.request.replace = u"X7"_qs;
    sheet.request.reportCount = true;
    send(FindSheetRequest::REPLACE_ALL);
    EXPECT_EQ(ctrl->text(), u"LD\t\t X0\nOUT\t\t Y0\nLD\t\t X0"_qs) << "no sheet, no request";

    frame->SetFindReplaceDlg(&sheet);
    Dialogs().ExpectBox(platform::IDOK);
    send(FindSheetRequest::REPLACE_ALL);
    EXPECT_EQ(ctrl->text(), u"LD\t\t X7\nOUT\t\t Y0\nLD\t\t X7"_qs);
    ASSERT_EQ(Dialogs().Keys(), QStringList{u"210248"_qs});
    sheet.request.find = u"2"_qs;
    send(FindSheetRequest::GOTO_LINE);
    EXPECT_EQ(ctrl->CaretLine(), 1);
    // The sheet is a local object, so the frame may not keep it past the test.
    frame->SetFindReplaceDlg(nullptr);
}

TEST_F(ILEditorTest, TheMenuBarFollowsTheActiveDocumentsKind) {
    CMainFrame* frame = theApp.GetMainFrame();
    // Reads the bar anew on each call, because the frame changes it with the active document. The
    // command number of an item is in its object name, and the items of sub-menus are not looked
    // at.
    auto barCommands = [frame] {
        QList<int> commands;
        for (QAction* popup : frame->menuBar()->actions()) {
            for (QAction* item : popup->menu()->actions())
                commands << item->objectName().toInt();
        }
        return commands;
    };
    // The new project's main program is the active IL unit.
    EXPECT_EQ(frame->GetMenuBarResource(), 182);
    EXPECT_TRUE(barCommands().contains(CZQMTextView::ID_EDIT_FIND));
    EXPECT_TRUE(barCommands().contains(CILView::ID_TO_ADDRESSES));
    ASSERT_TRUE(TriggerCommand(frameid::kCloseAllWindows));
    // Lets the events that the closing has posted run before the bar is looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->GetMenuBarResource(), 128);
    EXPECT_FALSE(barCommands().contains(CZQMTextView::ID_EDIT_FIND));
}

TEST_F(ILEditorTest, CallTargetsAreRenamedAndMatchesCounted) {
    CILDoc* doc = OpenUnit(u"Caller"_qs, [](const QString& path) {
        CILData data;
        data.SetText(u"CALL\t\t Old\nLD\t\t X0\nCALL\t\t Old"_qs);
        data.SaveFile(path);
    });
    ASSERT_NE(doc, nullptr);
    // The third argument asks for matching case: "old" finds both CALL lines without it and none
    // with it.
    EXPECT_EQ(view->FindInProgram(u"old"_qs, true, false, true, unitPath, false), 2);
    EXPECT_EQ(view->FindInProgram(u"old"_qs, true, true, true, unitPath, false), 0) << "match case";
    EXPECT_FALSE(doc->UpdateCallName(u"Other"_qs, u"New"_qs, unitPath));
    ASSERT_TRUE(doc->UpdateCallName(u"Old"_qs, u"New"_qs, unitPath));
    EXPECT_EQ(ctrl->text(), u"CALL\t\t New\nLD\t\t X0\nCALL\t\t New"_qs);
    EXPECT_EQ(ReadUnit(unitPath)->GetText(), ctrl->text()) << "saved at once";
    QMap<QString, int> elements;
    EXPECT_EQ(view->CollectLineElements(u"LD X0"_qs, &elements), 1);
    EXPECT_TRUE(elements.contains(u"X0"_qs));
    // A line the checker refuses gives -1 instead of a count.
    EXPECT_EQ(view->CollectLineElements(u"LD Q9"_qs, nullptr), -1);
}

TEST_F(ILEditorTest, PrintingPutsTheVariableTableOnHeaderPages) {
    CILDoc* doc = OpenUnit(u"Printed"_qs, [](const QString& path) {
        CILData data;
        QString text;
        // 300 lines make the text go over several pages. No variables are added to the unit here,
        // and it still gets one header page.
        for (int i = 0; i < 300; ++i)
            text += u"LD\t\t X0\n"_qs;
        data.SetText(text);
        data.SaveFile(path);
    });
    ASSERT_NE(doc, nullptr);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"unit.pdf"_qs));
    ASSERT_TRUE(view->PrintTo(&printer));
    EXPECT_EQ(view->GetHeaderPageCount(), 1);
    EXPECT_GT(view->GetPrintPageCount(), 2);
    EXPECT_GT(QFileInfo(dir.filePath(u"unit.pdf"_qs)).size(), 0);
    EXPECT_FALSE(view->PrintTo(nullptr)) << "no printer: nothing prepared";
}

} // namespace
