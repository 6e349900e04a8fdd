// ST completion in the IDE on the MR740 model's real ST catalogue: the list while typing, the statement
// templates, a tab with the list open, a tab after a name, and the palette's insertions.
#include "sttestsupport.h"

#include "ladrion/editors/stcallinfo.h"

#include "baslet/core/csvdatamanager.h"

namespace {

using Sci = QsciScintillaBase;

QString Text(const char* key) {
    return g_language.GetString(QString::fromLatin1(key), 1);
}

const QString kIfTemplate =
    u"IF expression1 THEN\r\n\t;\r\nELSIF expression2 THEN\r\n\t;\r\nELSE\r\n\t;\r\nEND_IF;"_qs;

class STCompletionTest : public STEditorFixture {
protected:
    bool ListOpen() const { return ctrl->Send(Sci::SCI_AUTOCACTIVE) != 0; }
    // Selects the first entry that begins with the text and takes it with Enter.
    void Choose(const QString& entry) {
        ASSERT_TRUE(ListOpen());
        const QByteArray bytes = entry.toUtf8();
        ctrl->SendScintilla(Sci::SCI_AUTOCSELECT, 0UL, bytes.constData());
        Key(Qt::Key_Return);
    }
    void GoToEnd() {
        ctrl->Send(Sci::SCI_DOCUMENTEND);
        Settle();
    }
};

TEST_F(STCompletionTest, TemplatesStandOnTheirOwnLine) {
    const struct {
        QString before;
        QString expected;
    } cases[] = {
        {QString(), kIfTemplate},                           // an empty line: no leading break
        {u"x := 1; "_qs, u"x := 1; \r\n"_qs + kIfTemplate}, // inside a line: a new line first
    };
    int n = 0;
    for (const auto& row : cases) {
        ASSERT_NE(OpenUnitWithText(u"Tpl"_qs + QString::number(++n), row.before), nullptr);
        GoToEnd();
        Type(u"IF"_qs);
        Choose((row.before.isEmpty() ? QString() : u"\r\n"_qs) + u"IF e"_qs);
        EXPECT_EQ(ctrl->text(), row.expected) << row.before.toStdString();
        EXPECT_FALSE(ListOpen());
    }
}

TEST_F(STCompletionTest, TabWithTheListOpenTypesATab) {
    ASSERT_NE(OpenUnitWithText(u"Tabbed"_qs, {}), nullptr);
    Type(u"SE"_qs);
    ASSERT_TRUE(ListOpen()) << "SEL, SEL's typed forms and more begin with SE";
    Key(Qt::Key_Tab);
    EXPECT_FALSE(ListOpen());
    EXPECT_EQ(ctrl->text(), u"SE\t"_qs) << "no entry taken, no call built";
    EXPECT_EQ(ctrl->CaretPosition(), 3);
}

TEST_F(STCompletionTest, TabAfterANameGivesItsParameterList) {
    const struct {
        QString before;
        QString word;
        QString expected;
    } cases[] = {
        // Named parameters line up under the first; the return value is no parameter.
        {QString(), u"SEL"_qs, u"SEL(G := ??,\r\n    IN0 := ??,\r\n    IN1 := ?\?);"_qs},
        // Columns count UTF-8 bytes: six for the two characters before the name.
        {u"中中 := "_qs, u"sel"_qs,
         u"中中 := sel(G := ??,\r\n              IN0 := ??,\r\n              IN1 := ?\?);"_qs},
        // Without operand names the call is positional, written with the operand descriptions.
        {QString(), u"ZRST"_qs, u"ZRST("_qs + Text("60013") + u',' + Text("60014") + u");"_qs},
        // No instruction and no unit: the name stays as typed and the tab is a tab.
        {u"x := "_qs, u"nothing"_qs, u"x := nothing\t"_qs},
    };
    int n = 0;
    for (const auto& row : cases) {
        ASSERT_NE(OpenUnitWithText(u"Call"_qs + QString::number(++n), row.before), nullptr);
        GoToEnd();
        Type(row.word);
        if (ListOpen())
            Key(Qt::Key_Escape);
        Key(Qt::Key_Tab);
        EXPECT_EQ(ctrl->text(), row.expected) << row.word.toStdString();
    }
}

TEST_F(STCompletionTest, PaletteInsertsStatementsAndCalls) {
    ASSERT_NE(OpenUnitWithText(u"Palette"_qs, u"x := 1;"_qs), nullptr);
    GoToEnd();
    view->GetSTDoc()->InsertInstruction(u"FOR"_qs);
    EXPECT_EQ(ctrl->text(), u"x := 1;\r\nFOR index := 0 TO 9 BY 1 DO\r\n\t;\r\nEND_FOR;"_qs);
    EXPECT_EQ(ctrl->CaretPosition(), ctrl->TextLength()) << "the caret after the insertion";
    ctrl->setText(QString());
    view->GetSTDoc()->InsertInstruction(u":="_qs);
    EXPECT_EQ(ctrl->text(), u"var := expression;"_qs);
    ctrl->setText(u"a b"_qs);
    ctrl->Send(Sci::SCI_SETSEL, 0, 1);
    view->GetSTDoc()->InsertInstruction(u"SHL"_qs);
    EXPECT_EQ(ctrl->text(), u"SHL(IN := ??,\r\n    N := ?\?); b"_qs) << "the selection is replaced";
    const QString before = ctrl->text();
    view->GetSTDoc()->InsertInstruction(u"NoSuchThing"_qs);
    EXPECT_EQ(ctrl->text(), before) << "neither keyword nor call: nothing inserted";
}

} // namespace
