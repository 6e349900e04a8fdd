// The line-checked text view on its own: a view whose lines are invalid when they hold "bad" and whose
// canonical layout has single blanks between words.
#include "idefixture.h"

#include "ladrion/editors/illine.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/editors/zqmtextview.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/resourcecenter.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

// Tests how the text view checks, styles and rewrites lines, using a small rule set in place of a
// real language. The view asks the rules whether a line is valid, how it is laid out and which
// style its words take; the tests load a text, move the caret or edit, and read back the lines,
// styles and check states. Leaving a line is what triggers its rewrite, and the notifications for
// that arrive with painting, so steps are followed by a repaint before results are read.
class RuleView : public CZQMTextView {
public:
    // Looks only at the part before the first "//", so "bad" inside a comment does not make a line
    // invalid. The message is set just for a failed line.
    bool ValidateLine(const QString& text, QString& message, tagCheckResult&) override {
        if (!text.section(u"//"_qs, 0, 0).contains(u"bad"))
            return true;
        message = u"bad word"_qs;
        return false;
    }
    // Blanks at both ends go and each run inside becomes one, so "x  a   b" turns into "x a b".
    bool FormatLine(QString& text, const tagCheckResult&) override {
        text = text.simplified();
        return true;
    }
    // One style for all words lets a test tell a valid line from the error and comment styles.
    int GetWordStyle(const QString&, int) override { return IL_STYLE_DECIMAL; }
};

class TextViewTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        view = std::make_unique<RuleView>();
        view->resize(600, 400);
        view->show();
        view->OnInitialUpdate();
        ctrl = view->GetCtrl();
        ctrl->setFocus();
    }
    void TearDown() override {
        // The view goes before the IDE it was created in, the reverse of the order in SetUp.
        view.reset();
        IdeFixture::TearDown();
    }

    // The text as loaded: no undo, styled, the caret on the line.
    void Load(const QString& text, int caretLine = 0) {
        // The undo history is cleared after the text is set, so that a later undo cannot go back
        // past the loaded text.
        ctrl->SetTextQuiet(text);
        ctrl->Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        ctrl->Send(QsciScintillaBase::SCI_GOTOLINE, caretLine);
        Settle();
    }
    // Paints, which delivers the component's style and caret notifications.
    void Settle() {
        // The first paint and the events after it can change styles or the caret; the second paint
        // delivers what came of that.
        ctrl->viewport()->repaint();
        QCoreApplication::processEvents();
        ctrl->viewport()->repaint();
    }
    void Key(Qt::Key key) {
        QTest::keyClick(ctrl, key);
        Settle();
    }
    QString Line(int line) const { return ctrl->LineText(line); }
    int StyleAt(int line, int column) const {
        return int(ctrl->Send(QsciScintillaBase::SCI_GETSTYLEAT, ctrl->LineStart(line) + column));
    }
    std::pair<int, int> Selection() const {
        return {int(ctrl->Send(QsciScintillaBase::SCI_GETSELECTIONSTART)),
                int(ctrl->Send(QsciScintillaBase::SCI_GETSELECTIONEND))};
    }

    std::unique_ptr<RuleView> view;
    CZQMTextCtrl* ctrl = nullptr;
};

TEST_F(TextViewTest, LeavingALineRewritesItUnlessItWasLastChangedByUndo) {
    Load(u"a   b\n   \nc"_qs);
    QTest::keyClicks(ctrl, u"x  "_qs);
    Key(Qt::Key_Down);
    EXPECT_EQ(Line(0), u"x a b"_qs);
    EXPECT_EQ(ctrl->CaretLine(), 1);
    Key(Qt::Key_Down);
    // The layout rule would turn these blanks into an empty line, so the view must not apply it
    // here.
    EXPECT_EQ(Line(1), u"   "_qs) << "a line of blanks is valid and kept";

    view->Undo();
    Settle();
    EXPECT_EQ(Line(0), u"x  a   b"_qs) << "undo takes back the rewrite";
    EXPECT_EQ(ctrl->CaretLine(), 0);
    // Rewriting again at this point would cancel the undo as soon as the caret moved, and the user
    // could never keep the typed layout.
    Key(Qt::Key_Down);
    EXPECT_EQ(Line(0), u"x  a   b"_qs) << "after an undo the line left is only checked";
    Key(Qt::Key_Up);
    Key(Qt::Key_Home);
    QTest::keyClicks(ctrl, u"y"_qs);
    Key(Qt::Key_Down);
    EXPECT_EQ(Line(0), u"yx a b"_qs) << "a new edit brings the rewrite back";
}

TEST_F(TextViewTest, InvalidLinesAreKeptMarkedAndRedUpToTheirComment) {
    Load(u"bad  x // note\nok"_qs);
    // Check state 2 is an invalid line and 1 a valid one. The state is already known while the
    // caret is on the line; only the error style is held back until the caret leaves.
    EXPECT_EQ(ctrl->GetLineCheckState(0), 2) << "the styling checks every line";
    EXPECT_EQ(StyleAt(0, 0), IL_STYLE_DECIMAL) << "the caret line is styled as valid";
    Key(Qt::Key_Down);
    EXPECT_EQ(Line(0), u"bad  x // note"_qs) << "never rewritten";
    EXPECT_EQ(ctrl->GetLineCheckState(0), 2);
    EXPECT_EQ(StyleAt(0, 0), IL_STYLE_ERROR);
    // Column 4 is the second blank after "bad", and the comment runs from 7 to 13.
    EXPECT_EQ(StyleAt(0, 4), IL_STYLE_ERROR) << "blanks before the comment too";
    EXPECT_EQ(StyleAt(0, 7), IL_STYLE_COMMENT);
    EXPECT_EQ(StyleAt(0, 13), IL_STYLE_COMMENT);
    // The signal is emitted directly, so the test needs neither a mouse nor the hover delay.
    // Position 2 lies in "bad".
    emit ctrl->SCN_DWELLSTART(2, 0, 0);
    EXPECT_EQ(ctrl->Send(QsciScintillaBase::SCI_CALLTIPACTIVE), 1) << "the call tip over the marked line";
    emit ctrl->SCN_DWELLEND(2, 0, 0);
    EXPECT_EQ(ctrl->Send(QsciScintillaBase::SCI_CALLTIPACTIVE), 0);
    Key(Qt::Key_Up);
    Key(Qt::Key_Home);
    // Deleting the "b" leaves "ad", which is valid, so the line is now both rewritten and marked
    // as valid when left.
    Key(Qt::Key_Delete);
    Key(Qt::Key_Down);
    EXPECT_EQ(Line(0), u"ad x // note"_qs);
    EXPECT_EQ(ctrl->GetLineCheckState(0), 1);
}

// Styling reads the lines the way the component breaks them (CR LF, CR and LF) and places each style on
// the component's bytes of multi-byte characters; an error mark taken away by a corrected line goes.
TEST_F(TextViewTest, StylingFollowsTheComponentsLinesAndBytes) {
    Load(u"ok\r\nbad \u00E4 // \u00FC\rbad\nok \u00E4x"_qs, 3);
    const struct {
        int line, column, style;
    } cases[] = {{0, 0, IL_STYLE_DECIMAL}, {1, 0, IL_STYLE_ERROR},   {1, 4, IL_STYLE_ERROR},
                 {1, 6, IL_STYLE_ERROR},   {1, 7, IL_STYLE_COMMENT}, {1, 11, IL_STYLE_COMMENT},
                 {2, 0, IL_STYLE_ERROR},   {3, 3, IL_STYLE_DECIMAL}, {3, 5, IL_STYLE_DECIMAL}};
    for (const auto& c : cases)
        EXPECT_EQ(StyleAt(c.line, c.column), c.style) << c.line << ":" << c.column;
    EXPECT_EQ(int(ctrl->Send(QsciScintillaBase::SCI_GETSTYLEAT, ctrl->LineEnd(0))), 0) << "the line break";
    EXPECT_EQ(ctrl->GetLineCheckState(1), 2);
    EXPECT_EQ(ctrl->GetLineCheckState(2), 2);
    EXPECT_EQ(ctrl->GetLineCheckState(3), 1);

    // A new text styled again: the marks follow its lines, whatever the old text left behind.
    ctrl->SetTextQuiet(u"ok\r\nfine\rbad\nok"_qs);
    Settle();
    EXPECT_EQ(ctrl->GetLineCheckState(1), 1);
    EXPECT_EQ(ctrl->GetLineCheckState(2), 2);
}

TEST_F(TextViewTest, BookmarksCountTowardsTheModifiedStateUntilTakenBack) {
    Load(u"a\nb"_qs);
    EXPECT_FALSE(ctrl->IsModified());
    view->ToggleBookmark();
    EXPECT_TRUE(ctrl->IsModified());
    EXPECT_EQ(ctrl->GetBookmarks(), QList<int>{0});
    // The modified state compares the bookmarks with the saved ones: the same set again means
    // unmodified, although it was toggled twice.
    view->ToggleBookmark();
    EXPECT_FALSE(ctrl->IsModified());
    view->ToggleBookmark();
    // This makes the present bookmarks the saved state to compare with.
    ctrl->SaveBookmarkState(false);
    EXPECT_FALSE(ctrl->IsModified()) << "saved";
    Key(Qt::Key_Home);
    Key(Qt::Key_Return);
    EXPECT_EQ(ctrl->GetBookmarks(), QList<int>{1}) << "the bookmark moves with its line";
}

TEST_F(TextViewTest, ReplaceAllReplacesEachOriginalMatchOnceAndReportsTheCount) {
    // The caret starts on the last line, so a count of three shows that the matches above it are
    // replaced as well.
    Load(u"a a\n\na"_qs, 2);
    ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, ctrl->LineStart(2));
    FindSheetRequest request;
    request.find = u"a"_qs;
    request.replace = u"aa"_qs;
    request.reportCount = true;
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(view->OnFindReplaceRequest(FindSheetRequest::REPLACE_ALL, request), 1);
    EXPECT_EQ(ctrl->text(), u"aa aa\n\naa"_qs);
    ASSERT_EQ(Dialogs().Keys(), QStringList{u"210248"_qs});
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u'3')) << Dialogs().Boxes().back().text.toStdString();

    view->ReplaceAllText(u"aa"_qs, u"a  aa"_qs, true, true, false);
    EXPECT_EQ(ctrl->text(), u"a aa a aa\n\na aa"_qs) << "each replaced line is laid out at once";

    ctrl->Send(QsciScintillaBase::SCI_GOTOPOS, 4);
    EXPECT_EQ(view->ReplaceAllText(u"a"_qs, u"ba"_qs, false, true, false), 9) << "upwards, from the middle";
    EXPECT_EQ(ctrl->text(), u"ba baba ba baba\n\nba baba"_qs);
    view->Undo();
    EXPECT_EQ(ctrl->text(), u"a aa a aa\n\na aa"_qs) << "replace all is one undo step";

    EXPECT_EQ(view->ReplaceAllText(u"zz"_qs, u"y"_qs, true, false, false), 0);
    EXPECT_EQ(ctrl->text(), u"a aa a aa\n\na aa"_qs);
}

TEST_F(TextViewTest, FindAndGoTo) {
    Load(u"one two\nthree two"_qs);
    // The last argument keeps a failed search quiet: the next search finds nothing and no box is
    // expected, while the one for "four" passes false and shows its box.
    EXPECT_EQ(view->FindText(u"TWO"_qs, true, false, false, false, true), 1);
    EXPECT_EQ(Selection(), std::make_pair(4, 7));
    EXPECT_EQ(view->FindText(u"TWO"_qs, true, true, false, false, true), 0) << "match case";
    // The selection is on the first match, so going up has to wrap round to the one at 14.
    EXPECT_EQ(view->FindText(u"two"_qs, false, false, false, false, false), 1) << "up, wrapping";
    EXPECT_EQ(Selection(), std::make_pair(14, 17));

    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(view->FindText(u"four"_qs, true, false, false, true, false), 0);
    EXPECT_EQ(Selection(), std::make_pair(0, 0)) << "from start: the selection goes to the text start";
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210247"_qs});

    FindSheetRequest request;
    // The text has two lines, so 3 is just past the end. A refused request must also leave the
    // selection alone.
    for (const char* bad : {"0", "-1", "x", "3"}) {
        request.find = QString::fromLatin1(bad);
        Dialogs().ExpectBox(platform::IDOK);
        view->OnFindReplaceRequest(FindSheetRequest::GOTO_LINE, request);
        EXPECT_EQ(Dialogs().Keys().back(), u"210246"_qs) << bad;
        EXPECT_EQ(Selection(), std::make_pair(0, 0)) << bad;
    }
    request.find = u"2"_qs;
    view->OnFindReplaceRequest(FindSheetRequest::GOTO_LINE, request);
    EXPECT_EQ(Selection(), std::make_pair(8, 17));
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(TextViewTest, PastingRewritesOnlyTheLinesItEnds) {
    Load(u"\nend"_qs);
    QApplication::clipboard()->setText(u"a   b"_qs);
    view->Paste();
    Settle();
    EXPECT_EQ(Line(0), u"a   b"_qs) << "no line break: checked when the caret leaves it";
    Key(Qt::Key_Down);
    EXPECT_EQ(Line(0), u"a b"_qs);

    Load(u"\nend"_qs);
    QApplication::clipboard()->setText(u"p   q\nr   s\nt   u"_qs);
    view->Paste();
    // The paste ends the first two lines and rewrites them before it returns, with no repaint
    // between. The third still holds the caret and keeps its blanks.
    EXPECT_EQ(ctrl->text(), u"p q\nr s\nt   u\nend"_qs);
    view->Undo();
    EXPECT_EQ(ctrl->text(), u"\nend"_qs) << "the paste is one undo step";
}

TEST_F(TextViewTest, LineNumberMarginWidensWithTheDigitsOfTheLineCount) {
    CResourceCenter::m_pSimpleDatas->SetValue(u"bLineNumber"_qs, 1);
    view->UpdateLineNumberMargin();
    auto widthFor = [this](int lines) {
        // A text of n - 1 line breaks has n lines. Setting it is enough to update the margin; no
        // other call is made.
        ctrl->setText(QString(lines - 1, u'\n'));
        return int(ctrl->Send(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0));
    };
    const int one = widthFor(8);
    EXPECT_GT(one, 0);
    // The margin widens one line early, at 9, 99 and 999 lines, so there is already room for the
    // number of the next line.
    EXPECT_GT(widthFor(9), one);
    EXPECT_EQ(widthFor(98), widthFor(9));
    EXPECT_GT(widthFor(99), widthFor(98));
    EXPECT_GT(widthFor(999), widthFor(998));
    CResourceCenter::m_pSimpleDatas->SetValue(u"bLineNumber"_qs, 0);
    view->UpdateLineNumberMargin();
    EXPECT_EQ(ctrl->Send(QsciScintillaBase::SCI_GETMARGINWIDTHN, 0), 0);
}

TEST_F(TextViewTest, UndoGoesBackWordByWord) {
    Load(QString());
    QTest::keyClicks(ctrl, u"ld x0"_qs);
    Key(Qt::Key_Return);
    QTest::keyClicks(ctrl, u"out"_qs);
    // The line break and the word typed after it go in one step. Then "x0", the blank and "ld"
    // each take one of their own.
    for (const QString& expected : {u"ld x0"_qs, u"ld "_qs, u"ld"_qs, u""_qs}) {
        view->Undo();
        EXPECT_EQ(ctrl->text().toStdString(), expected.toStdString());
    }
}

} // namespace
