// The ST editor in the IDE: a unit of a new project opened, typed, laid out, commented, saved, reloaded,
// searched and printed through its view.
#include "sttestsupport.h"

#include "ladrion/editors/stlexer.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/gvtlist.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

using Sci = QsciScintillaBase;

// Opens ST units in a running IDE, drives their view as a user would and checks the text, the
// component's state and the unit's file. A test first opens a unit through the fixture, which sets
// view, ctrl, unitId and unitPath; until then view and ctrl are null. Keys go to the component and
// end with a repaint, which delivers the notifications the view reacts to, while commands go
// through the IDE. What was saved is read from the file into a fresh CILData, so the open
// document's memory cannot stand in for it.
class STViewTest : public STEditorFixture {
protected:
    // Counts by undoing until the component has nothing left to undo, so the text ends as it was
    // when the history began. Call it last, or go on from that earlier text as
    // TypingGroupsUndoByWord does.
    int UndoSteps() {
        int steps = 0;
        while (ctrl->Send(Sci::SCI_CANUNDO)) {
            view->Undo();
            ++steps;
        }
        return steps;
    }
    // The component gives colours with blue in the high byte and red in the low one, so 0xFF0000
    // in the cases below is blue.
    long Fore(int style) const { return ctrl->Send(Sci::SCI_STYLEGETFORE, style); }
    bool Bold(int style) const { return ctrl->Send(Sci::SCI_STYLEGETBOLD, style) != 0; }
};

TEST_F(STViewTest, StylesFollowTheSettingsTableAndItsDefaults) {
    ASSERT_NE(OpenUnitWithText(u"Styled"_qs, u"x := 1;"_qs), nullptr);
    CCsvDataManager& table = CSTView::SettingsTable();
    const struct {
        const char* key;
        const char* value;
        int style;
        long fore;
        bool bold;
    } cases[] = {
        {"ST_COLOR_KEYWORD", "", CSTLexer::STYLE_KEYWORD, 0xFF0000, false},      // missing: the default
        {"ST_COLOR_FUN", "0x123456", CSTLexer::STYLE_FUNCTION, 0x123456, false}, // hexadecimal
        {"ST_COLOR_ELEM", "255", CSTLexer::STYLE_ELEMENT, 255, false},           // decimal
        {"ST_COLOR_VAR", "green", CSTLexer::STYLE_VARIABLE, 0, false},           // invalid: colour 0
        {"ST_BOLD_FUN", "true", CSTLexer::STYLE_INSTANCE, 0x2A2AA5, false},      // bold only for "1"
        {"ST_BOLD_KEYWORD", "1", CSTLexer::STYLE_KEYWORD, 0xFF0000, true},
    };
    // The table is reached through a static function and outlives a row, so the old value goes
    // back at the end of each pass. The checks are EXPECT, not ASSERT, so that a failed one still
    // gets to that restore.
    for (const auto& row : cases) {
        const QString key = QString::fromLatin1(row.key);
        const QString old = table.GetString(key);
        table.SetString(key, QString::fromLatin1(row.value));
        view->ApplyStyleSettings(true);
        EXPECT_EQ(Fore(row.style), row.fore) << row.key;
        EXPECT_EQ(Bold(row.style), row.bold) << row.key;
        table.SetString(key, old);
    }
    // The upper case is display only: the component draws this style in capitals and leaves the
    // text as typed.
    EXPECT_EQ(ctrl->Send(Sci::SCI_STYLEGETCASE, CSTLexer::STYLE_ELEMENT), Sci::SC_CASE_UPPER);
    EXPECT_EQ(ctrl->Send(Sci::SCI_INDICGETSTYLE, CSTView::INDICATOR_MONITOR), Sci::INDIC_ROUNDBOX);
}

TEST_F(STViewTest, TypingGroupsUndoByWord) {
    ASSERT_NE(OpenUnitWithText(u"Typed"_qs, {}), nullptr);
    Type(u"x := 1 ;"_qs);
    EXPECT_EQ(ctrl->text(), u"x := 1 ;"_qs);
    // The seven steps are x, blank, :=, blank, 1, blank and the semicolon: a run of blanks or of
    // operator characters is a step of its own. Counting them also empties the text for the second
    // half.
    EXPECT_EQ(UndoSteps(), 7);
    EXPECT_TRUE(ctrl->text().isEmpty());
    Type(u"a    b"_qs);
    EXPECT_EQ(UndoSteps(), 3) << "the spaces typed in a row are one step";
}

TEST_F(STViewTest, NewLinesAreIndentedAsTyped) {
    // The call typed below is meant to be a known instruction; asserting it first shows a missing
    // name here instead of as a puzzling indent further down.
    ASSERT_TRUE(GetSTInstructionNames().contains(u"MAX"_qs, Qt::CaseInsensitive));
    ASSERT_NE(OpenUnitWithText(u"Indented"_qs, {}), nullptr);
    Type(u"FOR i := 1 TO 10 DO"_qs);
    Key(Qt::Key_Return);
    Type(u"MAX(D0,"_qs);
    Key(Qt::Key_Return);
    Type(u"D1);"_qs);
    Key(Qt::Key_Return);
    EXPECT_EQ(ctrl->LineText(1), u"\tMAX(D0,"_qs);
    // The tab is four columns wide: one tab and the four characters of "MAX(" put D0 at column 8,
    // which two tabs reach exactly.
    EXPECT_EQ(ctrl->LineText(2), u"\t\tD1);"_qs) << "under the first operand: column 8";
    EXPECT_EQ(ctrl->LineText(3), u"\t"_qs) << "the call closed: the block's depth";
    Type(u"END_FOR;"_qs);
    // The fold level is a number with flags mixed in, so the header flag is masked out instead of
    // comparing the whole value.
    const int header = int(ctrl->Send(Sci::SCI_GETFOLDLEVEL, 0));
    EXPECT_TRUE(header & CSTLexer::kFoldHeader);

    // Enter at the end of the collapsed FOR opens the line below its block.
    ctrl->Send(Sci::SCI_FOLDLINE, 0, Sci::SC_FOLDACTION_CONTRACT);
    ctrl->Send(Sci::SCI_GOTOPOS, ctrl->LineEnd(0));
    Key(Qt::Key_Return);
    Type(u"y := 2;"_qs);
    EXPECT_EQ(ctrl->LineText(4), u"y := 2;"_qs);
    EXPECT_EQ(ctrl->LineText(0), u"FOR i := 1 TO 10 DO"_qs);
}

TEST_F(STViewTest, FormatLaysOutASelectionByBlocks) {
    ASSERT_NE(OpenUnitWithText(u"Laid"_qs,
                               u"IF a THEN\r\nb := 1;\r\n      ELSE\r\nIF c THEN\r\nd := 2;\r\nEND_IF;\r\n"
                               "LABEL\r\n   END_IF;\r\n"_qs),
              nullptr);
    ctrl->selectAll();
    ASSERT_TRUE(TriggerCommand(CSTView::ID_FORMAT));
    Settle();
    // ELSE goes back to the depth of its IF, and the inner IF adds one tab for itself and two for
    // its body. LABEL is expected at the left edge although it stands inside the outer IF, so it
    // does not take the depth around it.
    const QStringList expected = {u"IF a THEN"_qs,   u"\tb := 1;"_qs, u"ELSE"_qs,  u"\tIF c THEN"_qs,
                                  u"\t\td := 2;"_qs, u"\tEND_IF;"_qs, u"LABEL"_qs, u"END_IF;"_qs};
    for (int line = 0; line < expected.size(); ++line)
        EXPECT_EQ(ctrl->LineText(line), expected[line]) << "line " << line;
    // Eight lines are laid out, yet one undo takes it all back. The count also shows that opening
    // the unit leaves nothing to undo.
    EXPECT_EQ(UndoSteps(), 1) << "one undo step";
}

TEST_F(STViewTest, CommentToggleByCaretAndSelection) {
    // A caret inside a comment removes its marks and keeps the blanks around them, hence the two
    // blanks before "note" in the first result. Outside a comment, an empty selection puts a line
    // mark at the caret and a real one is wrapped in block marks.
    const struct {
        const char* text;
        const char* at; // the caret goes before this text
        int selection;  // characters selected from there
        const char* result;
    } cases[] = {
        {"x := 1; // note", "note", 0, "x := 1;  note"},
        {"(* a *) x := 1;", "a *", 0, " a  x := 1;"},
        {"/* a x := 1;", "a x", 0, " a x := 1;"}, // unclosed: only its opening goes
        {"x := 1;", "1;", 0, "x := //1;"},
        {"x := 1;", "1;", 2, "x := /*1;*/"},
    };
    ASSERT_NE(OpenUnitWithText(u"Comments"_qs, {}), nullptr);
    for (const auto& row : cases) {
        ctrl->setText(QString::fromUtf8(row.text));
        const int at = PositionOf(QString::fromUtf8(row.at));
        // Positions are byte offsets into the UTF-8 text, which is why PositionOf searches the
        // encoded text. The second argument is the caret's end, so a selection leaves the caret
        // behind its last character.
        ctrl->Send(Sci::SCI_SETSEL, at, at + row.selection);
        Key(Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(ctrl->text(), QString::fromUtf8(row.result)) << row.text;
    }
    // This looks at the last row alone, where the closing mark is also the end of the text.
    EXPECT_EQ(ctrl->CaretPosition(), ctrl->TextLength()) << "after the closing mark";
}

TEST_F(STViewTest, BookmarksCallNumbersAndStepsSurviveSaving) {
    CSTDoc* doc =
        OpenUnitWithText(u"Calls"_qs, u"MAX(D0, D1);\r\nMAX(D2, D3);\r\nMAX(D4, D5);\r\n"_qs, {-1, 42});
    ASSERT_NE(doc, nullptr);
    // A call's number is stored as the value of an indicator over its text, and 0 means no
    // indicator. The numbers belong to the calls in order: -1 marks none, 42 goes to the second
    // call, and the third has no entry in the list.
    auto called = [this](const char* text) {
        return ctrl->Send(Sci::SCI_INDICATORVALUEAT, CSTView::INDICATOR_CALL,
                          PositionOf(QString::fromLatin1(text)));
    };
    EXPECT_EQ(called("MAX(D0"), 0);
    EXPECT_EQ(called("MAX(D2"), 42);
    EXPECT_EQ(called("MAX(D4"), 0);

    // Unchanged, the compiled steps stay; a bookmark alone is no edit of the text.
    doc->GetILData()->GetLineStepArr() = {{0, 5}};
    ASSERT_TRUE(doc->OnSaveDocument(unitPath));
    EXPECT_FALSE(ReadUnit(unitPath)->GetLineStepArr().isEmpty());

    ctrl->Send(Sci::SCI_GOTOLINE, 1);
    ASSERT_TRUE(TriggerCommand(32918));
    ctrl->Send(Sci::SCI_GOTOPOS, 0);
    Type(u"x := 1;"_qs);
    Key(Qt::Key_Return);
    ASSERT_TRUE(doc->OnSaveDocument(unitPath));
    std::unique_ptr<CILData> saved = ReadUnit(unitPath);
    // Three calls give three entries: the new assignment is no call and adds none, 42 is still
    // with the second call, and the call that had no number is written as -1.
    EXPECT_EQ(saved->GetCallNumbers(), (QList<qint32>{-1, 42, -1}));
    EXPECT_TRUE(saved->GetLineStepArr().isEmpty()) << "an edited text drops the steps";
    int line = -1;
    int kind = -1;
    ASSERT_EQ(saved->MarkerCount(), 1);
    ASSERT_TRUE(saved->GetMarker(0, line, kind));
    EXPECT_EQ(line, 2) << "the bookmark moved with its line";

    // Reopened, the bookmark is back.
    GetDocManager().CloseAllDocuments();
    // Closing ended the old view, so Attach must set view and ctrl again before either is used.
    Attach(qobject_cast<CSTDoc*>(theApp.OpenProjectFile(unitId)));
    // The component returns the markers of a line as a bit mask, one bit for each marker number.
    EXPECT_TRUE(ctrl->Send(Sci::SCI_MARKERGET, 2) & (1 << CSTView::MARKER_BOOKMARK));
}

TEST_F(STViewTest, SymbolsAndAddressesSwitchTokens) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    ASSERT_TRUE(hub && hub->GetGVTList());
    hub->GetGVTList()->SetNameByAddress(u"D10"_qs, u"Speed"_qs, 0);
    ASSERT_NE(OpenUnitWithText(u"Names"_qs, u"x := D10;\r\n// D10\r\ny := D10 + D11;"_qs), nullptr);
    ctrl->Send(Sci::SCI_GOTOPOS, ctrl->LineStart(2) + 3);
    ASSERT_TRUE(TriggerCommand(CSTView::ID_SHOW_SYMBOLS));
    EXPECT_EQ(ctrl->text(), u"x := Speed;\r\n// D10\r\ny := Speed + D11;"_qs);
    EXPECT_EQ(ctrl->CaretLine(), 2);
    ASSERT_TRUE(TriggerCommand(CSTView::ID_SHOW_ADDRESSES));
    EXPECT_EQ(ctrl->text(), u"x := D10;\r\n// D10\r\ny := D10 + D11;"_qs);

    // A function block's unit does not offer it.
    view->GetSTDoc()->GetLVTList()->m_nPOUType = 4;
    // The type was changed on the document already open, so the command's availability has to be
    // judged when it is triggered, not when the unit opens.
    EXPECT_FALSE(TriggerCommand(CSTView::ID_SHOW_SYMBOLS));
}

TEST_F(STViewTest, DoubleClickSelectsALocalMemberPathWhole) {
    ASSERT_NE(OpenUnitWithText(u"Paths"_qs, u"x := #Counter.Value + 1;"_qs), nullptr);
    // A double click selects the word at the click: the component's word of that position.
    const int at = PositionOf(u"Value"_qs);
    // The last argument makes the component count word characters only. "#" and "." are among them
    // in this view, so the word runs from the "#" to the blank before the plus sign.
    const int start = int(ctrl->Send(Sci::SCI_WORDSTARTPOSITION, at, 1));
    const int end = int(ctrl->Send(Sci::SCI_WORDENDPOSITION, at, 1));
    EXPECT_EQ(view->GetTextRange(start, end), u"#Counter.Value"_qs);
}

TEST_F(STViewTest, AnEncryptedUnitShowsItsNoticeAndIsNeverWrittenBack) {
    CSTDoc* doc =
        OpenUnit(u"Sealed"_qs, [](const QString& path) { WriteTextUnit(path, u"x := 1;"_qs, u"pw"_qs); });
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->IsLocked());
    // The component holds the notice, not the program, so its text and the unit's text differ from
    // here on. That is why the saves and renames below are checked against the file.
    EXPECT_EQ(ctrl->text(), g_language.GetString(u"210373"_qs));
    EXPECT_TRUE(ctrl->isReadOnly());
    EXPECT_EQ(doc->GetTitle(), u"Sealed"_qs);
    for (int id : {57637, 57642, 32918, int(CSTView::ID_TOGGLE_COMMENT), int(CSTView::ID_FORMAT),
                   int(CSTView::ID_SHOW_SYMBOLS)})
        EXPECT_FALSE(TriggerCommand(id)) << id;
    Type(u"y"_qs);
    // Saving reports success, but the file must keep its program: writing the component's text
    // would replace it with the notice.
    ASSERT_TRUE(doc->OnSaveDocument(unitPath));
    EXPECT_EQ(ReadUnit(unitPath)->GetText(), u"x := 1;"_qs);

    // Not unlocked since the project opened: a renamed call is left alone and the general page says so.
    const int general = CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_GENERAL);
    EXPECT_FALSE(doc->UpdateCallName(u"x"_qs, u"z"_qs, unitPath));
    EXPECT_EQ(ReadUnit(unitPath)->GetText(), u"x := 1;"_qs);
    ASSERT_EQ(CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_GENERAL), general + 1);
    tagErrorMessage record;
    // Messages are indexed from 0, so the count taken before the call is the index of the one it
    // added.
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(general, ERROR_PAGE_GENERAL, record));
    EXPECT_TRUE(record.strMessage.startsWith(u"Sealed"_qs)) << record.strMessage.toStdString();
}

TEST_F(STViewTest, ReloadAfterACompileKeepsTheCaretAndAFailedReloadKeepsTheProgram) {
    CSTDoc* doc = OpenUnitWithText(u"Reloaded"_qs, u"x := 1;\r\ny := 2;"_qs);
    ASSERT_NE(doc, nullptr);
    ctrl->Send(Sci::SCI_GOTOPOS, ctrl->LineStart(1) + 2);
    const int caret = ctrl->CaretPosition();
    // The file is changed behind the open editor, as a compile would leave it; the document does
    // not know of it until the message below.
    CILData changed;
    changed.SetText(u"x := 10;\r\ny := 20;"_qs);
    changed.SaveFile(unitPath);
    // The message is sent, not posted, so the reload is over when the call returns.
    QCoreApplication::sendEvent(view, new platform::CPostedMessage(WM_COMPILE_DONE, 1, 0));
    EXPECT_EQ(ctrl->text(), u"x := 10;\r\ny := 20;"_qs);
    EXPECT_EQ(ctrl->CaretPosition(), caret);

    // With the file gone there is nothing to load. Text, program data and caret must stay as they
    // were instead of being emptied first.
    QFile::remove(unitPath);
    QCoreApplication::sendEvent(view, new platform::CPostedMessage(WM_COMPILE_DONE, 1, 0));
    EXPECT_EQ(ctrl->text(), u"x := 10;\r\ny := 20;"_qs);
    EXPECT_EQ(doc->GetILData()->GetText(), u"x := 10;\r\ny := 20;"_qs);
    EXPECT_EQ(ctrl->CaretPosition(), caret);
}

TEST_F(STViewTest, FindReplaceAndGoTo) {
    ASSERT_NE(OpenUnitWithText(u"Found"_qs, u"a := #b.a;\r\nc := a;\r\nd := 1;"_qs), nullptr);
    // Upwards from the start: round to the last match.
    ctrl->Send(Sci::SCI_GOTOPOS, 0);
    EXPECT_EQ(view->FindText(u"a"_qs, false, false, true, false, false), 1);
    EXPECT_EQ(int(ctrl->Send(Sci::SCI_GETSELECTIONSTART)), PositionOf(u"a;\r\nd"_qs));
    // Whole words ignore the view's extra word characters: "a" of "#b.a" is a word.
    ctrl->Send(Sci::SCI_GOTOPOS, 1);
    // The matches are at 0, 8 and 17. Going down from 1 must find 8; if "#b.a" counted as one word
    // here, as it does for a double click, the search would go on to 17.
    EXPECT_EQ(view->FindText(u"a"_qs, true, false, true, false, false), 1);
    EXPECT_EQ(int(ctrl->Send(Sci::SCI_GETSELECTIONSTART)), PositionOf(u"a;\r\nc"_qs));
    // The box opens inside the call, so its answer has to be queued beforehand.
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(view->FindText(u"zz"_qs, true, false, false, false, false), 0);
    EXPECT_EQ(Dialogs().Keys().back(), u"210247"_qs);

    // A text inside its own replacement: every search goes on after the last replacement.
    FindSheetRequest request;
    request.find = u"a"_qs;
    request.replace = u"aa"_qs;
    // With this set, the number of replacements is reported in a box: 3 here, one for each
    // original match, with the new text not searched again.
    request.reportCount = true;
    Dialogs().ExpectBox(platform::IDOK);
    view->OnFindReplaceRequest(FindSheetRequest::REPLACE_ALL, request);
    EXPECT_EQ(ctrl->text(), u"aa := #b.aa;\r\nc := aa;\r\nd := 1;"_qs);
    EXPECT_EQ(Dialogs().Keys().back(), u"210248"_qs);
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(g_language.GetString(u"210248"_qs), 3));

    // Lines are numbered from 1 in the request and the text has three, so 0 and 4 are the nearest
    // values outside the range.
    for (const char* line : {"0", "4"}) {
        request.find = QString::fromLatin1(line);
        Dialogs().ExpectBox(platform::IDOK);
        view->OnFindReplaceRequest(FindSheetRequest::GOTO_LINE, request);
        EXPECT_EQ(Dialogs().Keys().back(), u"210246"_qs) << line;
    }
    request.find = u"3"_qs;
    const qsizetype boxes = Dialogs().Boxes().size();
    view->OnFindReplaceRequest(FindSheetRequest::GOTO_LINE, request);
    EXPECT_EQ(Dialogs().Boxes().size(), boxes);
    EXPECT_EQ(ctrl->selectedText(), u"d := 1;"_qs);

    ctrl->setReadOnly(true);
    // The text does contain a "d", so the 0 comes from the read-only state and not from a search
    // without a match.
    EXPECT_EQ(view->ReplaceAllText(u"d"_qs, u"e"_qs, false, false), 0);
}

TEST_F(STViewTest, PrintingPutsALongHeaderOnItsOwnPages) {
    CSTDoc* doc = OpenUnitWithText(u"Printed"_qs, u"x := 1;\r\ny := 2;"_qs);
    ASSERT_NE(doc, nullptr);
    CLVTList* lvt = doc->GetLVTList();
    // 120 variables make the header longer than one page, which the page checks below depend on.
    for (int i = 0; i < 120; ++i) {
        auto item = std::make_unique<CLVTItem>();
        item->SetValueName(u"v%1"_qs.arg(i));
        item->SetAddress(u"LM%1"_qs.arg(i));
        lvt->Add(std::move(item));
    }
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(u"unit.pdf"_qs));
    // The header has at least one line more than there are variables, and ends with an empty line
    // that sets it apart from the program text.
    const QStringList header = view->BuildPrintHeader();
    EXPECT_GT(header.size(), 120);
    EXPECT_EQ(header.back(), QString());
    ASSERT_TRUE(view->PrintTo(&printer));
    EXPECT_GE(view->GetHeaderPageCount(), 2);
    // The two program lines fit under the end of the header, so they add no page; starting the
    // text on a fresh page would make the total one higher.
    EXPECT_EQ(view->GetPrintPageCount(), view->GetHeaderPageCount()) << "the text goes below the header";
    EXPECT_GT(QFile(folder.filePath(u"unit.pdf"_qs)).size(), 0);
}

} // namespace
