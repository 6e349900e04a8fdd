// The data-block editor in the IDE: the data block of a project made through the window, opened, typed,
// checked line by line, searched, printed and saved.
#include "idefixture.h"
#include "projectdriver.h"
#include "requestsheet.h"
#include "textkeys.h"
#include "widgetdriver.h"

#include "ladrion/editors/dbdoc.h"
#include "ladrion/editors/dbview.h"
#include "ladrion/editors/illine.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/dbdata.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/drawsettings.h"
#include "platform/widgets/docmanager.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Marks = QList<QPair<int, int>>; // (line, kind) as the data block stores them

// Open has to come first in a test: it sets view and ctrl, which are null until then, and Settle,
// Type, Key, Line, Marked and StyleAt use ctrl without a check. The project, fileId and path are
// ready from SetUp.
class DBEditorTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        RegisterDBEditor();
        RegisterDocTemplates();
        RegisterEditorContextMenus();
        // A new data-block editor starts in the stored typing mode, so the setting goes back to 0
        // before a test; with a 1 left in it, typed text would overwrite instead of being
        // inserted.
        CResourceCenter::m_pSimpleDatas->SetValue(u"bILOvrMode"_qs, 0);
        NewProjectByMenu(Dialogs(), u"Data"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
        ASSERT_TRUE(theApp.IsProjectOpen());
        // The loop has no break: with several data blocks in the project the last one is taken.
        for (const tagFileProp& file : *theApp.GetProjectFiles()) {
            if (file.dwType == FILE_TYPE_DB) {
                fileId = file.dwFileId;
                path = file.strPath;
            }
        }
        // A fatal failure in SetUp makes the framework skip the test body, so a project without a
        // data block does not get as far as Open. TearDown still runs.
        ASSERT_FALSE(path.isEmpty());
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        // Deletions put off with deleteLater wait for an event loop, and none is running here.
        // They are carried out now, before the base fixture's own TearDown.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }

    // The data block as stored, then opened from the project.
    CDBDoc* Open(const QString& text = {}, const Marks& marks = {}) {
        // Called without arguments, Open leaves the file as the project made it. Otherwise text
        // and marks go into the file on disk first, so that the document gets them by its normal
        // loading and not through the editor.
        if (!text.isEmpty() || !marks.isEmpty()) {
            CDBData data;
            data.SetText(text);
            for (const auto& [line, kind] : marks)
                data.AddMarker(line, kind);
            EXPECT_TRUE(data.SaveFile(path));
        }
        auto* doc = qobject_cast<CDBDoc*>(theApp.OpenProjectFile(fileId));
        if (!doc)
            return nullptr;
        view = doc->GetDBView();
        ctrl = view->GetCtrl();
        ctrl->setFocus();
        Settle();
        return doc;
    }
    static std::unique_ptr<CDBData> Stored(const QString& file) {
        auto data = std::make_unique<CDBData>();
        EXPECT_TRUE(data->OpenFile(file));
        return data;
    }
    static Marks MarksOf(const CDBData& data) {
        Marks marks;
        for (int i = 0; i < data.MarkerCount(); ++i) {
            int line = 0;
            int kind = 0;
            data.GetMarker(i, line, kind);
            marks.append({line, kind});
        }
        return marks;
    }
    void Settle() { SettleText(ctrl); }
    void Type(const QString& text) { TypeText(ctrl, text); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { PressKey(ctrl, key, modifiers); }
    QString Line(int line) const { return ctrl->LineText(line); }
    bool Marked(int line, int marker = CZQMTextCtrl::MARKER_ERROR) const {
        return (ctrl->Send(QsciScintillaBase::SCI_MARKERGET, line) & (1 << marker)) != 0;
    }
    // Scintilla counts positions in bytes, so column equals the character index as long as the
    // text before it in the line is ASCII.
    int StyleAt(int line, int column) const {
        return int(ctrl->Send(QsciScintillaBase::SCI_GETSTYLEAT, ctrl->LineStart(line) + column));
    }

    std::uint32_t fileId = 0;
    QString path;
    CDBView* view = nullptr;
    CZQMTextCtrl* ctrl = nullptr;
};

// The layout of lines the project's data-block verifier passes.
TEST_F(DBEditorTest, ValidLinesTakeTheCanonicalLayout) {
    ASSERT_NE(Open(), nullptr);
    // "D100    1, 2, 3" has 15 characters: the address padded to 8, then the values. Padding to 28
    // adds 13 blanks and gives the column where a comment starts. The last case has 8 + 25 = 33
    // characters before its comment, past that column, so the comment follows with no blank.
    const QString comment28 = u"D100    1, 2, 3"_qs.leftJustified(28);
    const struct {
        const char* typed;
        QString laidOut;
    } cases[] = {
        {"d100 1,2,3 // init", comment28 + u"// init"_qs},
        {"d100 1,2,3", u"D100    1, 2, 3"_qs},
        {"  5 ,6", u"        5, 6"_qs},
        {"d7 h7fff", u"D7      H7FFF"_qs},
        {"   // only a note", u"// only a note"_qs},
        {"D1 1, 2, 3, 4, 5, 6, 7, 8, 9 // long", u"D1      1, 2, 3, 4, 5, 6, 7, 8, 9// long"_qs},
    };
    // ValidateLine has to run first, since FormatDBLine works from the result it fills; both get
    // the text as typed.
    for (const auto& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        QString message;
        tagCheckResult result;
        ASSERT_TRUE(view->ValidateLine(typed, message, result)) << c.typed;
        EXPECT_EQ(FormatDBLine(typed, result), c.laidOut) << c.typed;
    }
    QString message;
    tagCheckResult result;
    EXPECT_TRUE(view->ValidateLine(QString(), message, result)) << "an empty line is valid";
    EXPECT_FALSE(view->ValidateLine(u"d100 x"_qs, message, result));
    EXPECT_FALSE(message.trimmed().isEmpty()) << "the checker's message explains it";
}

TEST_F(DBEditorTest, EnterRewritesTheLineInOneUndoStepAndSaveKeepsMarks) {
    CDBDoc* doc = Open();
    ASSERT_NE(doc, nullptr);
    Type(u"d100 1,2,3 //init"_qs);
    Key(Qt::Key_Return);
    EXPECT_EQ(Line(0), u"D100    1, 2, 3"_qs.leftJustified(28) + u"//init"_qs);
    EXPECT_EQ(ctrl->CaretLine(), 1);
    EXPECT_TRUE(doc->IsModified());
    view->Undo();
    Settle();
    EXPECT_EQ(ctrl->text(), u"d100 1,2,3 //init"_qs) << "the line break and its rewrite are one step";
    view->Redo();
    Settle();
    ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, ctrl->LineStart(1));
    Settle();

    // An invalid line keeps its text, marked once with its colour and sign, and explained in the tip.
    Type(u"d100 1,,x"_qs);
    Key(Qt::Key_Up);
    EXPECT_EQ(Line(1), u"d100 1,,x"_qs);
    EXPECT_TRUE(Marked(1));
    EXPECT_TRUE(Marked(1, CZQMTextCtrl::MARKER_ERROR_SIGN));
    EXPECT_EQ(StyleAt(1, 0), IL_STYLE_ERROR);
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    // Scintilla keeps a marker added twice as two copies, and this message removes one of them. If
    // the second check had added another, the line would still be marked afterwards.
    ctrl->Send(QsciScintillaBase::SCI_MARKERDELETE, 1, CZQMTextCtrl::MARKER_ERROR);
    EXPECT_FALSE(Marked(1)) << "leaving it again added no second mark";
    ctrl->SetLineCheckState(1, LINE_STATE_INVALID);
    emit ctrl->SCN_DWELLSTART(ctrl->LineStart(1) + 2, 0, 0);
    EXPECT_EQ(ctrl->Send(QsciScintillaBase::SCI_CALLTIPACTIVE), 1);
    emit ctrl->SCN_DWELLEND(0, 0, 0);

    view->ToggleBookmark();
    ASSERT_TRUE(doc->OnSaveDocument(path));
    EXPECT_FALSE(doc->IsModified());
    const std::unique_ptr<CDBData> saved = Stored(path);
    EXPECT_EQ(saved->GetText(), ctrl->text());
    EXPECT_EQ(MarksOf(*saved), (Marks{{0, CDBDoc::kBookmarkKind}, {1, CDBDoc::kErrorKind}}))
        << "the line colour is not stored";
}

TEST_F(DBEditorTest, StoredMarksComeBackAndAnEmptiedLineLosesThemOnKeyRelease) {
    ASSERT_NE(Open(u"D1      1\nd2 ,,\nD3      3"_qs,
                   {{1, CDBDoc::kErrorKind}, {1, 0x20004}, {2, CDBDoc::kBookmarkKind}, {0, 77}}),
              nullptr);
    EXPECT_FALSE(Marked(0)) << "unknown kinds are dropped";
    EXPECT_TRUE(Marked(1));
    EXPECT_TRUE(Marked(1, CZQMTextCtrl::MARKER_ERROR_SIGN)) << "the error mark brings its sign and colour";
    EXPECT_TRUE(Marked(2, CZQMTextCtrl::MARKER_BOOKMARK));
    EXPECT_EQ(ctrl->CaretLine(), 0);
    EXPECT_EQ(StyleAt(1, 0), IL_STYLE_ERROR) << "styled by its mark, not checked again";

    Key(Qt::Key_Down);
    Key(Qt::Key_End);
    Key(Qt::Key_Home, Qt::ShiftModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Line(1), QString());
    EXPECT_FALSE(Marked(1));
    EXPECT_FALSE(Marked(1, CZQMTextCtrl::MARKER_ERROR_SIGN));
    // A line with nothing but a tab counts as emptied too: the state set by hand is gone after the
    // next key is released, though that key changes no text.
    Key(Qt::Key_Tab);
    ctrl->SetLineCheckState(1, LINE_STATE_INVALID);
    Key(Qt::Key_Left, Qt::ShiftModifier); // any key released on a line holding one tab
    EXPECT_FALSE(Marked(1));
}

TEST_F(DBEditorTest, PastedLinesAreRewrittenAndUndoRewritesNothing) {
    ASSERT_NE(Open(), nullptr);
    // The third pasted line has no address, so its value moves to column 8, under the values of
    // the lines above: eight blanks, then 4.
    QApplication::clipboard()->setText(u"d1 1\nd2 2,3\n4\n"_qs);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(ctrl->text(), u"D1      1\nD2      2, 3\n        4\n"_qs) << "each pasted line is laid out";
    view->Undo();
    Settle();
    EXPECT_EQ(ctrl->text(), QString()) << "the paste and its layout are one step";

    // Lines that an undo brings back are checked, not laid out, and stay so when the caret leaves them.
    ctrl->SetTextQuiet(u"d5 5\nd6 x\n"_qs);
    // With the history dropped, the Undo below has just the deletion to take back and cannot go on
    // to the earlier paste.
    ctrl->Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    view->Undo();
    Settle();
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    // "d5 5" is valid, and Enter would make it "D5      5". It has to stay as it was, because a
    // rewrite after an undo would be a new edit and would cost the user the redo.
    EXPECT_EQ(ctrl->text(), u"d5 5\nd6 x\n"_qs);
    EXPECT_TRUE(Marked(1)) << "but checked";
    ctrl->SetTextQuiet(QString());
    Settle();

    // A line longer than a line may be keeps its first 1000 characters.
    const QString note = u"// "_qs + QString(1197, u'n');
    QApplication::clipboard()->setText(note + u'\n');
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line(0), note.left(kMaxDBLineLength));
}

TEST_F(DBEditorTest, OverwriteModeIsSharedAndItsEnterMovesDownOrAddsALine) {
    ASSERT_NE(Open(u"D1      1\nD2      2"_qs), nullptr);
    Key(Qt::Key_Insert);
    EXPECT_TRUE(ctrl->overwriteMode());
    EXPECT_EQ(g_SettingInt(u"bILOvrMode"_qs, 0), 1) << "kept for every data-block editor";
    // Moves the caret to column 1, so that the Enter below shows two things: the line is not split
    // there, and the column is kept on the line under it.
    Key(Qt::Key_Right);
    Key(Qt::Key_Return);
    EXPECT_EQ(ctrl->LineCount(), 2) << "the line is not split";
    EXPECT_EQ(ctrl->CaretPosition(), ctrl->LineStart(1) + 1);
    Key(Qt::Key_Return);
    EXPECT_EQ(ctrl->text(), u"D1      1\nD2      2\n"_qs) << "on the last line a line is added";
    EXPECT_EQ(ctrl->CaretLine(), 2);

    // A second editor starts in the stored mode; the frame's overwrite command switches it back.
    CDBView second;
    EXPECT_TRUE(second.GetCtrl()->overwriteMode());
    // The command goes through the frame to the editor of the open document, so ctrl is checked;
    // second belongs to no document.
    ASSERT_TRUE(TriggerCommand(frameid::kOverwriteMode));
    EXPECT_FALSE(ctrl->overwriteMode());
    EXPECT_EQ(g_SettingInt(u"bILOvrMode"_qs, 1), 0);
}

TEST_F(DBEditorTest, MonitoringLocksTheTextAndTheContextMenuOffersTheEditingCommands) {
    CDBDoc* doc = Open(u"d1 1"_qs);
    ASSERT_NE(doc, nullptr);
    CMainFrame* frame = theApp.GetMainFrame();
    frame->SetMonitoring(1);
    doc->SetMonitorMode(1);
    EXPECT_TRUE(ctrl->isReadOnly());
    Type(u"x"_qs);
    Key(Qt::Key_Down);
    EXPECT_EQ(ctrl->text(), u"d1 1"_qs) << "nothing typed, nothing laid out";
    frame->SetMonitoring(0);
    doc->SetMonitorMode(0);
    EXPECT_FALSE(ctrl->isReadOnly());
    ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, 0);
    EXPECT_TRUE(view->ExecuteCommand(CZQMTextView::ID_EDIT_CLEAR));
    EXPECT_EQ(ctrl->text(), u"1 1"_qs) << "Delete without a selection takes the next character";

    QList<int> commands;
    // The replacement notes the commands of the menu and returns null, which stands for no choice:
    // no menu waits for a click, and no command runs.
    const ContextMenuShower previous =
        SetContextMenuShower([&commands](QMenu& menu, const QPoint&, QWidget*) {
            for (QAction* item : menu.actions())
                commands << item->data().toInt();
            return static_cast<QAction*>(nullptr);
        });
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(view, &click);
    // The replacement writes to the local list commands, so the former one has to come back before
    // the test ends.
    SetContextMenuShower(previous);
    for (int command :
         {CZQMTextView::ID_EDIT_UNDO, CZQMTextView::ID_EDIT_PASTE, CZQMTextView::ID_EDIT_SELECT_ALL,
          CZQMTextView::ID_EDIT_GOTO, CZQMTextView::ID_BOOKMARK_CLEAR, CZQMTextView::ID_OVERWRITE})
        EXPECT_TRUE(commands.contains(command)) << command;
}

TEST_F(DBEditorTest, ZoomSetsTheTenPointFont) {
    ASSERT_NE(Open(u"D1      1"_qs), nullptr);
    EXPECT_EQ(ctrl->Send(QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT),
              CDBView::kDefaultPoints);
    ASSERT_TRUE(TriggerCommand(frameid::kZoomLast));
    EXPECT_EQ(ctrl->Send(QsciScintillaBase::SCI_STYLEGETSIZE, QsciScintillaBase::STYLE_DEFAULT), 10);
    EXPECT_EQ(ctrl->Send(QsciScintillaBase::SCI_STYLEGETSIZE, IL_STYLE_COMMENT), 10);
}

TEST_F(DBEditorTest, TheFindSheetsRequests) {
    ASSERT_NE(Open(u"D1      10, 11\nD2      12\nD3      10"_qs), nullptr);
    CMainFrame* frame = theApp.GetMainFrame();
    RequestSheet sheet;
    // The editor takes the request from the sheet the frame knows: a test fills sheet.request,
    // then sends just a code. The sheet is a local object, so the frame has to let go of it before
    // the test ends.
    frame->SetFindReplaceDlg(&sheet);
    auto send = [frame](int code) { RequestSheet::Send(frame, code); };

    sheet.request.find = u"77"_qs;
    sheet.request.replace = u"5"_qs;
    sheet.request.reportCount = true;
    const QStringList before = Dialogs().Keys(); // the new project's notice
    auto shown = [this, &before] { return Dialogs().Keys().mid(before.size()); };
    send(FindSheetRequest::REPLACE_ALL);
    EXPECT_TRUE(shown().isEmpty()) << "no match: no count";

    sheet.request.find = u"10"_qs;
    sheet.request.replace = u"7,8"_qs;
    Dialogs().ExpectBox(platform::IDOK);
    send(FindSheetRequest::REPLACE_ALL);
    EXPECT_EQ(ctrl->text(), u"D1      7, 8, 11\nD2      12\nD3      7, 8"_qs)
        << "replaced lines are laid out";
    EXPECT_EQ(shown(), QStringList{u"210248"_qs});
    EXPECT_EQ(ctrl->CaretPosition(), 0);

    // Find from inside an occurrence finds that occurrence.
    ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, ctrl->LineStart(1) + 9);
    sheet.request.find = u"12"_qs;
    // In "D2      12" the number takes columns 8 and 9, and the caret stands between its digits; a
    // search from the caret on would miss it.
    send(FindSheetRequest::FIND_NEXT);
    EXPECT_EQ(ctrl->selectedText(), u"12"_qs);
    EXPECT_EQ(ctrl->CaretLine(), 1);

    // Whole words end at the data block's delimiters: "D2" inside no other word.
    ctrl->Send(QsciScintillaBase::SCI_SETSEL, ctrl->LineStart(2) + 8, ctrl->LineStart(2) + 9);
    sheet.request.find = u"7"_qs;
    sheet.request.replace = u"6"_qs;
    sheet.request.wholeWord = true;
    send(FindSheetRequest::REPLACE);
    EXPECT_EQ(Line(2), u"D3      6, 8"_qs);
    EXPECT_EQ(ctrl->CaretLine(), 0) << "the next \"7\" is found from the top";
    EXPECT_EQ(ctrl->selectedText(), u"7"_qs);

    for (const char* line : {"0", "4", "-1", "x"}) {
        sheet.request.find = QString::fromLatin1(line);
        Dialogs().ExpectBox(platform::IDOK);
        send(FindSheetRequest::GOTO_LINE);
        EXPECT_EQ(Dialogs().Keys().last(), u"210246"_qs) << line;
    }
    sheet.request.find = u"3"_qs;
    send(FindSheetRequest::GOTO_LINE);
    EXPECT_EQ(ctrl->CaretLine(), 2);

    // A position in the data block (a find hit, a compile message) opens it there.
    ASSERT_TRUE(theApp.OpenFileAtPosition(path, 1, 4, -1, -1, 0));
    EXPECT_EQ(ctrl->CaretPosition(), ctrl->LineStart(1) + 4);
    frame->SetFindReplaceDlg(nullptr);
}

TEST_F(DBEditorTest, PrintingExpandsTabsAndWrapsLongLines) {
    const QString wide = u"// "_qs + QString(600, u'w');
    ASSERT_NE(Open(u"D1\t1\n"_qs + wide), nullptr);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(u"db.pdf"_qs));
    ASSERT_TRUE(view->PrintTo(&printer));
    const QStringList& lines = view->GetPrintLines();
    ASSERT_GT(lines.size(), 6);
    EXPECT_FALSE(lines[0].isEmpty()) << "the project and the data block head the first page";
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(lines[2], QString());
    EXPECT_EQ(lines[3], QString());
    // Four blanks whatever the column; a tab stop at every fourth column would give two after
    // "D1".
    EXPECT_EQ(lines[4], u"D1    1"_qs) << "a tab prints as four blanks";
    // Joined with nothing between them, the pieces must give back the whole line of 603
    // characters, so no character is lost or added where it wraps. More than seven lines means at
    // least three pieces.
    EXPECT_EQ(lines.mid(5).join(QString()), wide) << "the wide line goes on in pieces";
    EXPECT_GT(lines.size(), 7);
    EXPECT_EQ(view->GetPrintPageCount(), 1);
    EXPECT_GT(QFileInfo(dir.filePath(u"db.pdf"_qs)).size(), 0);
    EXPECT_FALSE(view->PrintTo(nullptr));
}

} // namespace
