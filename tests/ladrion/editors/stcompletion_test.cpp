// ST completion in the IDE on the MR740 model's real ST catalogue: the list while typing, the statement
// templates, a tab with the list open, a tab after a name, and the palette's insertions.
#include "calleeunits.h"
#include "fakedobrin.h"
#include "sttestsupport.h"

#include "ladrion/editors/stcallinfo.h"
#include "ladrion/editors/stlexer.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/ildata.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"

#include <QScreen>

namespace {

using Sci = QsciScintillaBase;

// Expected texts are fetched by key from the language table instead of being written out, so a
// test does not depend on the wording.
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
        // SCI_AUTOCSELECT takes a pointer to the text, so the UTF-8 bytes are kept in a local that
        // lives through the call.
        const QByteArray bytes = entry.toUtf8();
        ctrl->SendScintilla(Sci::SCI_AUTOCSELECT, 0UL, bytes.constData());
        Key(Qt::Key_Return);
    }
    void GoToEnd() {
        ctrl->Send(Sci::SCI_DOCUMENTEND);
        Settle();
    }
    // The screen with the IDE's window as it stands (a list or tip included), when the variable names a
    // file; the window takes its size first.
    void PictureWhenAsked(const char* variable, bool resize) {
        const QString picture = qEnvironmentVariable(variable);
        if (picture.isEmpty())
            return;
        QWidget* window = ctrl->window();
        // The method is called twice with the same variable: first to size the window, which
        // returns without a picture, later to take it. With the variable unset both calls do
        // nothing.
        if (resize) {
            window->resize(1280, 800);
            Settle();
            return;
        }
        Settle();
        // grabWindow(0) takes the whole screen, so lists and tips that are windows of their own
        // are in the picture; the copy then cuts out the window's frame.
        EXPECT_TRUE(window->screen()->grabWindow(0).copy(window->frameGeometry()).save(picture));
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
        // Where a line break is needed it is part of the list entry, so it has to be in the text
        // Choose looks for. The e after IF makes the prefix fit the template's first line.
        Choose((row.before.isEmpty() ? QString() : u"\r\n"_qs) + u"IF e"_qs);
        EXPECT_EQ(ctrl->text(), row.expected) << row.before.toStdString();
        EXPECT_FALSE(ListOpen());
    }
}

TEST_F(STCompletionTest, TabWithTheListOpenTypesATab) {
    ASSERT_NE(OpenUnitWithText(u"Tabbed"_qs, {}), nullptr);
    PictureWhenAsked("LADRION_ST_COMPLETION_PICTURE", true);
    Type(u"SE"_qs);
    ASSERT_TRUE(ListOpen()) << "SEL, SEL's typed forms and more begin with SE";
    PictureWhenAsked("LADRION_ST_COMPLETION_PICTURE", false);
    // The tab closes the list and is then typed. The caret ends at 3: two letters and one tab
    // character.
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
        // Outputs are bound with "=>" and need not be filled.
        {QString(), u"MC_Reset"_qs,
         u"MC_Reset(Axis := ??,\r\n         Done => ,\r\n         Busy => ,\r\n         Error => ,\r\n"
         u"         ErrorID => );"_qs},
        // Without operand names the call is positional, written with the operand descriptions.
        {QString(), u"ZRST"_qs, u"ZRST("_qs + Text("60013") + u',' + Text("60014") + u");"_qs},
        // No instruction and no unit: the name stays as typed and the tab is a tab.
        {u"x := "_qs, u"nothing"_qs, u"x := nothing\t"_qs},
        // A statement of the catalogue is written, never called.
        {u"IF x THEN\r\n"_qs, u"END_IF"_qs, u"IF x THEN\r\nEND_IF\t"_qs},
    };
    int n = 0;
    for (const auto& row : cases) {
        ASSERT_NE(OpenUnitWithText(u"Call"_qs + QString::number(++n), row.before), nullptr);
        GoToEnd();
        Type(row.word);
        // With the list open, Tab would just type a tab, so the list is closed first and the key
        // can build the call.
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
    // Positions 0 to 1 cover the a, so the SHL call takes its place and the " b" behind it stays.
    ctrl->Send(Sci::SCI_SETSEL, 0, 1);
    view->GetSTDoc()->InsertInstruction(u"SHL"_qs);
    EXPECT_EQ(ctrl->text(), u"SHL(IN := ??,\r\n    N := ?\?); b"_qs) << "the selection is replaced";
    const QString before = ctrl->text();
    view->GetSTDoc()->InsertInstruction(u"NoSuchThing"_qs);
    EXPECT_EQ(ctrl->text(), before) << "neither keyword nor call: nothing inserted";
    // A drop goes where it lands; outside the text it is refused.
    ctrl->setText(u"x := 1;"_qs);
    // The drop takes screen coordinates, so the point of position 0 is mapped from the viewport.
    // The few added pixels keep it inside the first character rather than on its edge.
    const QPoint start =
        ctrl->viewport()->mapToGlobal(QPoint(int(ctrl->Send(Sci::SCI_POINTXFROMPOSITION, 0, 0)) + 1,
                                             int(ctrl->Send(Sci::SCI_POINTYFROMPOSITION, 0, 0)) + 2));
    ASSERT_TRUE(view->GetSTDoc()->CanDropInstruction(u"EXIT"_qs, start.x(), start.y()));
    view->GetSTDoc()->DropInstruction(u"EXIT"_qs, start.x(), start.y());
    EXPECT_EQ(ctrl->text(), u"EXIT;x := 1;"_qs);
    const QPoint outside = ctrl->viewport()->mapToGlobal(QPoint(-50, -50));
    EXPECT_FALSE(view->GetSTDoc()->CanDropInstruction(u"EXIT"_qs, outside.x(), outside.y()));
}

TEST_F(STCompletionTest, ChosenInstructionGetsItsCallNotItsDescription) {
    ASSERT_NE(OpenUnitWithText(u"Chosen"_qs, {}), nullptr);
    {
        // The catalogue gives its ST entries no description: a model that describes MOV stands in.
        FakeDobrinFactory fake;
        FakeInstruction move;
        move.info.strName = u"MOV"_qs;
        move.info.nInsType = 2;
        move.info.nCode = 100;
        move.strDescription = u"Move"_qs;
        // The second value is 0 for the source and 1 for the destination, which the call tip below
        // shows as IN and OUT.
        move.operands = {FakeOperand{6, 0, 0, 0, u"Source"_qs, {}, 0},
                         FakeOperand{6, 1, 0, 0, u"Destination"_qs, {}, 0}};
        fake.instruction.instructions[u"MOV"_qs] = move;
        fake.instruction.stInstructions[u"MOV"_qs] = move;
        fake.instruction.groups[QString::fromUtf16(kStInstructTypePath)] = {
            FakeGroup{u"2"_qs, u"Moves"_qs, {u"MOV"_qs}}};
        // The model is built again only after the fake has been filled, and the instruction lists
        // are loaded after that. In another order the list could not offer MOV with its
        // description.
        ASSERT_TRUE(theApp.CreateModelDobrins(u"MR740"_qs));
        ASSERT_TRUE(LoadInstructionLists());
        Type(u"MO"_qs);
        Choose(u"MOV [Move]"_qs);
        EXPECT_EQ(ctrl->text(), u"MOV(Source,Destination);"_qs) << "positional: no operand has a name";
        EXPECT_EQ(
            view->BuildCallTip(u"MOV"_qs, {}),
            u"MOV [Move]\n----------\nSource       IN   INT  Source\nDestination  OUT  INT  Destination"_qs)
            << "no return value, so no Return";
    }
    // The fake ended with the block above, so this brings back the model's own catalogue for what
    // follows.
    ASSERT_TRUE(theApp.CreateModelDobrins(u"MR740"_qs));
    ASSERT_TRUE(LoadInstructionLists());
}

TEST_F(STCompletionTest, CallTipsListTheOperandsInColumns) {
    ASSERT_NE(OpenUnitWithText(u"Tips"_qs, u"y := SEL(G := M0, IN0 := 1, IN1 := 2);"_qs), nullptr);
    PictureWhenAsked("LADRION_ST_TIP_PICTURE", true);
    // Each column is as wide as its longest entry plus two spaces: INT|DINT|REAL has 13
    // characters, so BOOL is followed by 11. The return value stands in the heading as Return and
    // again in the OUT row.
    const QString expected = u"SEL Return\n----------\n"_qs + u"G    IN   BOOL           "_qs +
                             Text("60802") + u"\nIN0  IN   INT|DINT|REAL  "_qs + Text("60803") +
                             u"\nIN1  IN   INT|DINT|REAL  "_qs + Text("60804") +
                             u"\nOUT  OUT  INT|DINT|REAL  "_qs + Text("60800");
    EXPECT_EQ(view->BuildCallTip(u"SEL"_qs, {}), expected);
    // For one parameter the name is matched without regard to case, the widths are worked out for
    // that row alone, and the description goes on a second line.
    EXPECT_EQ(view->BuildCallTip(u"SEL"_qs, u"in0"_qs), u"IN0  IN  INT|DINT|REAL\n"_qs + Text("60803"));
    EXPECT_TRUE(view->BuildCallTip(u"NoSuchCall"_qs, {}).isEmpty());
    // Hovering the instruction or one of its parameters shows the tip there.
    ctrl->Send(Sci::SCI_COLOURISE, 0, -1);
    for (const QString& at : {u"SEL"_qs, u"IN1"_qs, u"M0"_qs}) {
        // The previous tip is cancelled, as it could otherwise still be active and let the check
        // pass for the wrong word. The + 1 below puts the position inside the word.
        ctrl->Send(Sci::SCI_CALLTIPCANCEL);
        view->OnDwellStart(PositionOf(at) + 1);
        EXPECT_TRUE(ctrl->Send(Sci::SCI_CALLTIPACTIVE)) << at.toStdString();
    }
    view->OnDwellStart(PositionOf(u"SEL"_qs) + 1);
    PictureWhenAsked("LADRION_ST_TIP_PICTURE", false);
}

TEST_F(STCompletionTest, LeavingAChangedBlockOffersItsUndefinedNames) {
    QStringList offered;
    // The replacement notes the names it is offered and returns false without filling anything in.
    // It refers to a local, so the previous dialog is put back at the end.
    const DefineVariableDialog previous =
        SetDefineVariableDialog([&offered](const tagDefineVarRequest& request, CCustomVarData&, QString&) {
            for (const tagPdoObject& operand : request.operands)
                offered << operand.strText;
            return false;
        });
    ASSERT_NE(OpenUnitWithText(u"Checked"_qs, u"x := 1;\r\n"_qs), nullptr);
    GoToEnd();
    Type(u"ABS(IN := nv1, OUT => nv2);"_qs);
    EXPECT_TRUE(offered.isEmpty()) << "nothing is offered while the caret stays on the changed line";
    // SCI_MARKERNEXT takes a mask of markers, hence the shift, and gives the next line that
    // carries one, or -1. Here the typed line is marked; once the caret has left it, no line is.
    EXPECT_GE(ctrl->Send(Sci::SCI_MARKERNEXT, 0, 1 << CSTView::MARKER_CHANGED), 0);
    Key(Qt::Key_Up);
    EXPECT_EQ(offered, (QStringList{u"nv1"_qs, u"nv2"_qs}));
    EXPECT_EQ(ctrl->Send(Sci::SCI_MARKERNEXT, 0, 1 << CSTView::MARKER_CHANGED), -1)
        << "the change markers go";
    SetDefineVariableDialog(previous);
}

} // namespace

namespace {

// Units the calls name: a subroutine, a function block and a function, closed, written in ST.
class STUnitCallTest : public STCompletionTest {
protected:
    void SetUp() override {
        STCompletionTest::SetUp();
        AddUnit(FILE_CATEGORY_SUB, u"SUB2"_qs, SubroutineLocals());
        AddUnit(FILE_CATEGORY_FB, u"FB_Motor"_qs, VarSetLocals(CLVTList::POU_FB));
        AddUnit(FILE_CATEGORY_FC, u"FC_Scale"_qs, VarSetLocals(CLVTList::POU_FC));
    }
    static std::uint32_t AddUnit(std::uint32_t category, const QString& name, const CLVTList& locals) {
        return AddUnitWithLocals<CILData>(category, FILE_TYPE_ST, name, locals);
    }
    // Types the word at the end, closes the list when it opened, and presses Tab.
    void TabAfter(const QString& word) {
        GoToEnd();
        Type(word);
        if (ListOpen())
            Key(Qt::Key_Escape);
        Key(Qt::Key_Tab);
    }
};

TEST_F(STUnitCallTest, SubroutinesAndFunctionsGetTheirParameters) {
    ASSERT_NE(OpenUnitWithText(u"Caller"_qs, {}), nullptr);
    // Earlier boxes would stay in the list, so the number before the calls is kept and compared at
    // the end: neither call may raise a message.
    const qsizetype boxes = Dialogs().Keys().size();
    TabAfter(u"SUB2"_qs);
    EXPECT_EQ(ctrl->text(), u"SUB2(Speed := ??,\r\n     Done => ?\?);"_qs)
        << "no TEMP, inputs and outputs marked";
    ctrl->setText(QString());
    TabAfter(u"FC_Scale"_qs);
    EXPECT_EQ(ctrl->text(), u"FC_Scale(Level := ,\r\n         Count => );"_qs)
        << "a variable set's parameters";
    EXPECT_EQ(Dialogs().Keys().size(), boxes);
}

TEST_F(STUnitCallTest, FunctionBlockIsCalledThroughANewInstance) {
    ASSERT_NE(OpenUnitWithText(u"Caller"_qs, u"x := 1;\r\n"_qs), nullptr);
    // The name for the new instance is queued before Tab, as the prompt comes up while the key is
    // handled. The call is then written with that name, and Motor1( makes an indent of seven.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"Motor1"_qs, {}, {}});
    TabAfter(u"FB_Motor"_qs);
    ASSERT_FALSE(Dialogs().Prompts().empty());
    EXPECT_EQ(Dialogs().Prompts().back().label, Text("401"));
    EXPECT_EQ(ctrl->text(), u"x := 1;\r\nMotor1(Level := ,\r\n       Count => );"_qs);
    QStringList names;
    CollectGlobalVarNames(names, false);
    EXPECT_TRUE(names.contains(u"Motor1"_qs)) << "the instance is declared";

    // A cancelled prompt inserts nothing, not even the tab.
    Dialogs().ExpectPrompt(platform::PromptAnswer{false, {}, {}, {}});
    ctrl->setText(QString());
    TabAfter(u"FB_Motor"_qs);
    EXPECT_EQ(ctrl->text(), u"FB_Motor"_qs);
    // An instance name that another block's instance or no name at all takes is refused.
    AddUnit(FILE_CATEGORY_FB, u"FB_Pump"_qs, VarSetLocals(CLVTList::POU_FB));
    // Motor1 is by now an instance of FB_Motor, so FB_Pump cannot take it; FC_Scale is the name of
    // a unit. The two refusals have different messages, and the typed word stays without a call or
    // a tab.
    for (const auto& [name, key] : {std::pair{u"Motor1"_qs, "210631"}, {u"FC_Scale"_qs, "210240"}}) {
        Dialogs().ExpectPrompt(platform::PromptAnswer{true, name, {}, {}});
        Dialogs().ExpectBox(platform::IDOK);
        ctrl->setText(QString());
        TabAfter(u"FB_Pump"_qs);
        EXPECT_EQ(ctrl->text(), u"FB_Pump"_qs) << name.toStdString();
        ASSERT_FALSE(Dialogs().Keys().isEmpty());
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(key)) << name.toStdString();
    }
}

TEST_F(STUnitCallTest, RefusedCallsSayWhyAndInsertNothing) {
    const struct {
        std::uint32_t category;
        QString unit;
        QString typed;
        const char* key;
    } cases[] = {
        {FILE_CATEGORY_SUB, u"SelfSub"_qs, u"SelfSub"_qs, "211093"},  // a unit calling itself
        {FILE_CATEGORY_FC, u"FC_Calc"_qs, u"SUB2"_qs, "211094"},      // a function calls no subroutine
        {FILE_CATEGORY_FC, u"FC_Calc2"_qs, u"FB_Motor"_qs, "211094"}, // nor a function block
        {FILE_CATEGORY_FB, u"FB_Drive"_qs, u"SUB2"_qs, "211094"},     // a function block calls no subroutine
    };
    for (const auto& row : cases) {
        // A calling subroutine gets an empty variable list. For the other two kinds the category
        // number is handed on as the POU type VarSetLocals expects, so the test relies on those
        // two sets of constants agreeing.
        const std::uint32_t id =
            AddUnit(row.category, row.unit,
                    row.category == FILE_CATEGORY_SUB ? CLVTList() : VarSetLocals(int(row.category)));
        unitId = id; // the project changed: leaving it asks once
        auto* doc = qobject_cast<CSTDoc*>(theApp.OpenProjectFile(id));
        ASSERT_NE(Attach(doc), nullptr) << row.unit.toStdString();
        Dialogs().ExpectBox(platform::IDOK);
        TabAfter(row.typed);
        EXPECT_EQ(ctrl->text(), row.typed) << row.unit.toStdString();
        ASSERT_FALSE(Dialogs().Keys().isEmpty());
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(row.key)) << row.unit.toStdString();
    }
}

TEST_F(STUnitCallTest, AfterADotOnlyTheMembersAreOffered) {
    ASSERT_NE(OpenUnitWithText(u"Members"_qs, {}), nullptr);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"Motor1"_qs, {}, {}});
    TabAfter(u"FB_Motor"_qs);
    // Replacing the text removes the call but not the declared instance, so Motor1 can still be
    // completed after the dot.
    ctrl->setText(u"x := "_qs);
    GoToEnd();
    Type(u"Motor1.c"_qs);
    ASSERT_TRUE(ListOpen());
    // Index 0 means the first entry is preselected; the lower-case c has found Count.
    EXPECT_EQ(ctrl->SendScintilla(Sci::SCI_AUTOCGETCURRENT), 0);
    Choose(u"Count"_qs);
    EXPECT_EQ(ctrl->text(), u"x := Motor1.Count"_qs) << "the member's type is not inserted";
    Type(u";"_qs);
    Type(u" Motor1.zz"_qs);
    EXPECT_FALSE(ListOpen()) << "no member begins with zz, and nothing else is offered";
}

TEST_F(STUnitCallTest, LocalNamesComeWithTheirAddressAndComment) {
    ASSERT_NE(
        OpenUnit(u"Locals"_qs,
                 [](const QString& path) {
                     // The locals are written to the unit's file here, before the editor opens it.
                     CILData data;
                     data.m_LVTList.m_nPOUType = CLVTList::POU_SUB;
                     data.m_LVTList.Add(
                         std::make_unique<CLVTItem>(u"Speed"_qs, PARAM_IO_IN, 2, u"V0"_qs, u"set point"_qs));
                     data.m_LVTList.Add(std::make_unique<CLVTItem>(u"Spare"_qs, PARAM_IO_TEMP, 1, u"LM1"_qs));
                     data.SaveFile(path);
                 }),
        nullptr);
    // Speed and Spare both begin with sp apart from case, so the entry has to be chosen by its
    // full name. The # is part of the entry and is not doubled.
    Type(u"x := #sp"_qs);
    ASSERT_TRUE(ListOpen());
    Choose(u"#Speed"_qs);
    EXPECT_EQ(ctrl->text(), u"x := #Speed"_qs) << "the address and comment are not inserted";
}

TEST_F(STUnitCallTest, InstanceCommandOpensTheBlocksUnit) {
    ASSERT_NE(OpenUnitWithText(u"Opener"_qs, {}), nullptr);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"Motor1"_qs, {}, {}});
    TabAfter(u"FB_Motor"_qs);
    // Styling is forced because the test reads the style at Motor1. Position 3, set below, is
    // inside that name, which starts the text.
    ctrl->Send(Sci::SCI_COLOURISE, 0, -1);
    ASSERT_EQ(StyleAtText(u"Motor1"_qs), CSTLexer::STYLE_INSTANCE);
    ctrl->Send(Sci::SCI_GOTOPOS, 3);
    ASSERT_TRUE(TriggerCommand(CSTView::ID_INSTRUCTION_DIALOG));
    auto* opened = qobject_cast<CMDIDocBase*>(GetDocManager().GetActiveFrame()->GetActiveDocument());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(theApp.GetFileDisplayName(opened->GetFileId()), u"FB_Motor"_qs);
    // On a name that is no instance and no cam instruction the command is off.
    Attach(qobject_cast<CSTDoc*>(theApp.OpenProjectFile(unitId)));
    ctrl->setText(u"x := 1;"_qs);
    ctrl->Send(Sci::SCI_GOTOPOS, 0);
    EXPECT_FALSE(view->CanOpenInstructionDialog());
}

TEST_F(STUnitCallTest, BlocksOwnInstancesAreOfferedAndCalled) {
    CLVTList drive = VarSetLocals(CLVTList::POU_FB);
    // The instance is a local of FB_Drive itself. Its members are copied from a temporary list
    // that is gone after this statement.
    drive.GetVarData()->AddFbVar(u"m1"_qs, u"FB_Motor"_qs,
                                 VarSetLocals(CLVTList::POU_FB).GetVarData()->Copy(0));
    unitId = AddUnit(FILE_CATEGORY_FB, u"FB_Drive"_qs, drive);
    ASSERT_NE(Attach(qobject_cast<CSTDoc*>(theApp.OpenProjectFile(unitId))), nullptr);
    Type(u"m"_qs);
    ASSERT_TRUE(ListOpen());
    // The list shows the block in brackets after the instance, and choosing the entry writes the
    // call at once. No prompt is queued, since the instance exists already.
    Choose(u"m1 [FB_Motor]"_qs);
    EXPECT_EQ(ctrl->text(), u"m1(Level := ,\r\n   Count => );"_qs) << "the instance's members, TEMP left out";
}

} // namespace
