/*
 * Covers the path from a typed instruction line to declared variables. A line is checked against
 * the instruction set, the known names and the existing blocks; undefined operands are collected
 * in a list, handed to the define-variable dialog, and what it confirms is stored in the local
 * table or a variable file. Calls of function blocks may declare an instance on the way, reported
 * by a STRUCT_VAR code. The dialog is replaced by a hook that answers from fixture fields, so
 * these must be set before the call under test.
 */
#include "projectservices.h"

#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/varstructdata.h"

namespace {

// Starts each test with two instructions, one function block FB_Motor whose interface is the
// single variable Speed, and one variable file Plant holding Level. Expected results below depend
// on exactly these names.
class OperandCheckTest : public ProjectServicesTest {
protected:
    void SetUp() override {
        ProjectServicesTest::SetUp();
        // The second value of an operand is its direction, 0 for the first and 1 for the second
        // here. MOV takes type 0x4 on both sides, while ASC takes 0x80 and then 0x2, so the
        // offered type shows which operand position was used.
        fake.instruction.AddInstruction(u"MOV"_qs, {Operand(0x4, 0), Operand(0x4, 1)});
        fake.instruction.AddInstruction(u"ASC"_qs, {Operand(0x80, 0), Operand(0x2, 1)});
        // Comes after the instructions are added, because the model is built from them; a later
        // addition needs the model created again.
        ASSERT_TRUE(theApp.CreateModelDobrins(u"FAKE"_qs));
        AddBlock(FILE_CATEGORY_FB, u"FB_Motor"_qs, {u"Speed"_qs});
        AddVarFile(u"Plant"_qs, [](CCustomVarData& set) { AddVar(set, u"Level"_qs); });
        // The former handler is kept for TearDown. The lambda captures this, so it must not stay
        // installed beyond the fixture's life.
        m_previous = SetDefineVariableDialog(
            [this](const tagDefineVarRequest& request, CCustomVarData& confirmed, QString& varFile) {
                // Recorded before the answer is given, so a cancelled dialog still leaves its
                // request to inspect.
                requests.append(request);
                for (const QString& name : answerNames)
                    AddVar(confirmed, name);
                varFile = answerFile;
                return answerOk;
            });
    }
    void TearDown() override {
        // Put back before the base class tears down, while the fixture the hook refers to is still
        // whole.
        SetDefineVariableDialog(m_previous);
        ProjectServicesTest::TearDown();
    }
    static FakeOperand Operand(quint32 type, quint32 direction) {
        FakeOperand operand;
        operand.dwDataType = type;
        operand.dwIoType = direction;
        return operand;
    }
    // Reads the instance file anew on each call and gives "name:type" entries, so a duplicate or a
    // wrong type shows up in a plain list comparison.
    QStringList Instances() const {
        QStringList names;
        auto set = ReadVarFile(FbVarPath());
        for (int i = 0; i < set->GetCount(); ++i)
            names.append(set->GetAt(i)->m_strName + u':' + set->GetAt(i)->m_strTypeName);
        return names;
    }
    static QStringList Texts(const QList<tagPdoObject>& list) {
        QStringList texts;
        for (const tagPdoObject& o : list)
            texts.append(o.strText);
        return texts;
    }

    // Grows with every dialog call in a test and is not cleared in between.
    QList<tagDefineVarRequest> requests;
    QStringList answerNames;
    // No file of this name exists after SetUp, so the default answer leads to a new variable file.
    QString answerFile = u"VAR_1"_qs;
    bool answerOk = true;
    DefineVariableDialog m_previous;
};

// Where an instance goes depends on the caller: without a table it lands in the instance file, in
// an FC nowhere, and in an FB among that block's own variables.
TEST_F(OperandCheckTest, CallOfAnFbWithAnInstanceNameDeclaresTheInstanceOnce) {
    QList<tagPdoObject> out;
    EXPECT_EQ(ValidateOperand(u"CALL FB_Motor:motorA"_qs, out, nullptr, {}, 0), STRUCT_VAR_NONE);
    EXPECT_EQ(Instances(), QStringList{u"motorA:FB_Motor"_qs});
    EXPECT_EQ(ReadVarFile(FbVarPath())->GetAt(0)->GetMemberCount(), 1) << "with the FB's interface";
    // Outer blanks and a lower-case call make no difference. The instance already exists with the
    // same type, so the result is NONE and the list does not grow.
    EXPECT_EQ(ValidateOperand(u"  call FB_Motor:motorA  "_qs, out, nullptr, {}, 0), STRUCT_VAR_NONE);
    EXPECT_EQ(Instances(), QStringList{u"motorA:FB_Motor"_qs});

    CLVTList function;
    function.m_nPOUType = CLVTList::POU_FC;
    EXPECT_EQ(ValidateOperand(u"CALL FB_Motor:motorB"_qs, out, &function, {}, 0), STRUCT_VAR_NONE);
    // Level is a variable of Plant, so the name is refused with USED even though it is no
    // instance.
    EXPECT_EQ(ValidateOperand(u"CALL FB_Motor:Level"_qs, out, nullptr, {}, 0), STRUCT_VAR_USED);
    EXPECT_EQ(ValidateOperand(u"CALL FB_Motor:motorA"_qs, out, nullptr, {}, 0), STRUCT_VAR_NONE);
    EXPECT_EQ(Instances(), QStringList{u"motorA:FB_Motor"_qs})
        << "nothing declared in an FC or over a used name";
    EXPECT_TRUE(out.isEmpty());

    // Inside an FB the instance joins the FB's own variables; the FB cannot hold itself.
    AddBlock(FILE_CATEGORY_FB, u"FB_Pump"_qs, {u"Flow"_qs});
    CLVTList pump;
    pump.m_nPOUType = CLVTList::POU_FB;
    pump.SetVarData(std::make_unique<CCustomVarData>());
    // The table name tells which block the variables belong to; it is what the self call further
    // down is compared with.
    pump.GetVarData()->m_strTableName = u"FB_Pump"_qs;
    EXPECT_EQ(ValidateOperand(u"CALL FB_Motor:inner"_qs, out, &pump, {}, 0), STRUCT_VAR_ADDED);
    EXPECT_EQ(pump.GetVarData()->FindVarByName(u"inner"_qs)->m_strTypeName, u"FB_Motor"_qs);
    // A block containing an instance of itself would never end, so this gets the code LOOP and not
    // ADDED.
    EXPECT_EQ(ValidateOperand(u"CALL FB_Pump:self"_qs, out, &pump, {}, 0), STRUCT_VAR_LOOP);
}

// ValidateOperand returns NONE for all these lines; what is undefined shows only in the list it
// fills.
TEST_F(OperandCheckTest, UndefinedOperandsAreOfferedWithTheirExpectedTypes) {
    CLVTList program;
    program.m_nPOUType = CLVTList::POU_SUB;
    const QStringList names = {u"Level"_qs};
    // Fresh appears twice in its line but is offered once. Device addresses and constants are left
    // out, as is the first operand of ASC, which takes text. A # name is looked up in the local
    // table, which is empty, so #loc is offered. FB_Motor has one interface variable, so NewIn is
    // offered as its first argument, but Out1 in second place is not. A type of 0 means the type
    // is not compared.
    struct {
        QString line;
        QStringList offered;
        quint32 type; // of the first offered
    } cases[] = {
        {u"MOV Level NewVar"_qs, {u"NewVar"_qs}, 0x4},
        {u"MOV Fresh Fresh"_qs, {u"Fresh"_qs}, 0x4},
        {u"MOV D100 K5"_qs, {}, 0},
        {u"MOV H1F 100"_qs, {}, 0},
        {u"ASC Hello Dest"_qs, {u"Dest"_qs}, 0x2},
        {u"MOV #loc Level"_qs, {u"#loc"_qs}, 0x4},
        {u"MOV"_qs, {}, 0},
        {u"CALL Mixer a b"_qs, {}, 0},
        {u"CALL FB_Motor X0 Out1"_qs, {}, 0},
        {u"CALL FB_Motor NewIn"_qs, {u"NewIn"_qs}, 0},
    };
    for (const auto& c : cases) {
        QList<tagPdoObject> out;
        EXPECT_EQ(ValidateOperand(c.line, out, &program, names, 0), STRUCT_VAR_NONE) << c.line.toStdString();
        EXPECT_EQ(Texts(out), c.offered) << c.line.toStdString();
        if (!out.isEmpty() && c.type) {
            EXPECT_EQ(out[0].dwType, c.type) << c.line.toStdString();
        }
    }
    // An ST line in an FB offers a plain undefined word as a local.
    CLVTList block;
    block.m_nPOUType = CLVTList::POU_FB;
    block.SetVarData(std::make_unique<CCustomVarData>());
    AddVar(*block.GetVarData(), u"Own"_qs);
    // ST has its own instruction table, so MOV is copied into it and the model created again
    // before the ST check.
    fake.instruction.stInstructions[u"MOV"_qs] = fake.instruction.instructions[u"MOV"_qs];
    ASSERT_TRUE(theApp.CreateModelDobrins(u"FAKE"_qs));
    QList<tagPdoObject> out;
    // The last argument 1 marks the line as ST. Own is found among the block's variables; Other is
    // not, and comes back with a # in front to make it a local.
    ValidateOperand(u"MOV Own Other"_qs, out, &block, names, 1);
    EXPECT_EQ(Texts(out), QStringList{u"#Other"_qs});
}

// Runs the same line twice, first cancelled and then accepted, so the second half also shows that
// the cancelled run left nothing behind.
TEST_F(OperandCheckTest, DefinedVariablesGoToTheLocalTableOrAVariableFile) {
    const std::uint32_t unit = AddProgram(FILE_CATEGORY_SUB, u"Mixer"_qs, u"MOV #tmp Total\n"_qs);
    CMDIDocBase* doc = theApp.OpenProjectFile(unit);
    ASSERT_NE(doc, nullptr);
    // A reference to the document's own table, so rows added by the calls below are visible
    // through it.
    CLVTList& table = *doc->GetLVTList();
    table.m_nPOUType = CLVTList::POU_SUB;

    answerOk = false;
    EXPECT_EQ(DefineLineOperands(u"MOV #tmp Total"_qs, doc, 0), 0) << "cancelled";
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(Texts(requests[0].operands), (QStringList{u"#tmp"_qs, u"Total"_qs}));
    // Only Plant is listed: the file that holds the function block instances is not offered as a
    // place for new variables.
    EXPECT_EQ(requests[0].varFileNames, QStringList{u"Plant"_qs});
    EXPECT_EQ(requests[0].localTableKind, CLVTList::POU_SUB);
    EXPECT_EQ(table.GetSize(), 0);
    EXPECT_FALSE(doc->IsModified());

    answerOk = true;
    // The two names take different ways: #tmp goes to the local table, where its row is named tmp
    // without the mark, and Total goes to the file in answerFile.
    answerNames = {u"#tmp"_qs, u"Total"_qs};
    answerFile = u"Plant"_qs;
    EXPECT_EQ(DefineLineOperands(u"MOV #tmp Total"_qs, doc, 0), 1);
    ASSERT_EQ(table.GetSize(), 1);
    EXPECT_EQ(table.GetAt(0)->GetValueName(), u"tmp"_qs);
    EXPECT_FALSE(table.GetAt(0)->GetAddress().isEmpty()) << "the new row gets its address";
    EXPECT_TRUE(doc->IsModified());
    auto* pane = dynamic_cast<StandInPane*>(doc->FindLVTView());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->historyClears, 1) << "the pane's undo steps do not know the new row";
    tagFileProp plant;
    ASSERT_TRUE(centre.FindFileByName(u"Plant"_qs, plant));
    EXPECT_TRUE(ReadVarFile(plant.strPath)->FindVarByName(u"Total"_qs));

    // A file the dialog names that does not exist yet is made.
    answerNames = {u"Extra"_qs};
    answerFile = u"VAR_1"_qs;
    // Without a document there is no local table, so the operand can only go to a variable file.
    EXPECT_TRUE(DefineVariables({tagPdoObject{0x4, 1, 0, u"Extra"_qs, {}}}, nullptr));
    tagFileProp made;
    ASSERT_TRUE(centre.FindFileByName(u"VAR_1"_qs, made));
    EXPECT_TRUE(ReadVarFile(made.strPath)->FindVarByName(u"Extra"_qs));
    EXPECT_FALSE(DefineVariables({}, doc)) << "nothing to define";
}

// A missing target or an instance name already in use fails the check, and then the arguments are
// not offered either.
TEST_F(OperandCheckTest, CallTargetsMustExistAndTheirArgumentsAreOffered) {
    AddProgram(FILE_CATEGORY_SUB, u"Mixer"_qs, {});
    CLVTList program;
    program.m_nPOUType = CLVTList::POU_SUB;
    QList<tagPdoObject> out;
    EXPECT_TRUE(CheckCallTarget(u"CALL FB_Motor NewIn"_qs, {}, &program, out));
    EXPECT_EQ(Texts(out), QStringList{u"NewIn"_qs});
    // Emptied so that the final check covers the remaining calls, none of which may add an
    // operand.
    out.clear();
    EXPECT_TRUE(CheckCallTarget(u"mixer"_qs, {}, &program, out)) << "the target alone, without case";
    EXPECT_FALSE(CheckCallTarget(u"CALL Missing NewIn"_qs, {}, &program, out));
    EXPECT_FALSE(CheckCallTarget(u"CALL FB_Motor:Level"_qs, {}, &program, out)) << "instance name in use";
    EXPECT_FALSE(CheckCallTarget(u"CALL"_qs, {}, &program, out));
    EXPECT_TRUE(out.isEmpty());
}

// The call still succeeds when only part of the variables fit; the message is the only sign that
// one was dropped.
TEST_F(OperandCheckTest, AFullLocalTableTakesWhatFitsAndSaysSo) {
    const std::uint32_t unit = AddProgram(FILE_CATEGORY_SUB, u"Mixer"_qs, {});
    CMDIDocBase* doc = theApp.OpenProjectFile(unit);
    ASSERT_NE(doc, nullptr);
    CLVTList& table = *doc->GetLVTList();
    table.m_nPOUType = CLVTList::POU_SUB;
    // Leaves exactly one free row for two confirmed names: #a takes the last index, kMaxTemp - 1,
    // and #b finds no room.
    table.AddElemToEnd(CLVTList::kMaxTemp - 1);
    answerNames = {u"#a"_qs, u"#b"_qs};
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_TRUE(
        DefineVariables({tagPdoObject{0x4, 1, 0, u"#a"_qs, {}}, tagPdoObject{0x4, 1, 0, u"#b"_qs, {}}}, doc));
    EXPECT_EQ(table.GetSize(), CLVTList::kMaxTemp);
    EXPECT_EQ(table.GetAt(CLVTList::kMaxTemp - 1)->GetValueName(), u"a"_qs);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210254"_qs});
}

// The cases share one set and build on each other, so their order matters. The variable p is added
// with type Pair first; the following P with type pair then matches it without regard to case and
// gives NONE instead of a second entry. Taken exists with another type and therefore gives USED.
TEST_F(OperandCheckTest, StructureVariableCodes) {
    CCustomVarData set;
    set.m_strTableName = u"FB_Pump"_qs;
    AddVar(set, u"Taken"_qs);
    // Declares Pair as a structure; without it the cases using that type would end in NO_TYPE.
    hub->GetStructData()->AddStruct()->m_strName = u"Pair"_qs;
    struct {
        QString name, type;
        int code;
    } cases[] = {
        {u" "_qs, u"Pair"_qs, STRUCT_VAR_EMPTY},     {u"1abc"_qs, u"Pair"_qs, STRUCT_VAR_INVALID},
        {u"p"_qs, u"NoSuch"_qs, STRUCT_VAR_NO_TYPE}, {u"p"_qs, u"FB_Pump"_qs, STRUCT_VAR_NO_TYPE},
        {u"Taken"_qs, u"Pair"_qs, STRUCT_VAR_USED},  {u"p"_qs, u"Pair"_qs, STRUCT_VAR_ADDED},
        {u"P"_qs, u"pair"_qs, STRUCT_VAR_NONE},      {u"m"_qs, u"FB_Motor"_qs, STRUCT_VAR_ADDED},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddStructVariable(c.name, c.type, &set), c.code) << c.name.toStdString();
    // With no set and no type only the name is checked: Level is taken by Plant, while Free passes
    // and nothing is added.
    EXPECT_EQ(AddStructVariable(u"Level"_qs, {}, nullptr), STRUCT_VAR_USED) << "used by a variable file";
    EXPECT_EQ(AddStructVariable(u"Free"_qs, {}, nullptr), STRUCT_VAR_NONE);

    QList<tagPdoObject> offered;
    AddModuleVariable(u"Axis1"_qs, 0x4, offered);
    AddModuleVariable(u"axis1"_qs, 0x4, offered); // a name typed twice is offered once
    AddModuleVariable(u"Level"_qs, 0x4, offered);
    // Only Axis1 remains of the four: axis1 repeats it in other letters, Level is already defined,
    // and X0 is a device address.
    AddModuleVariable(u"X0"_qs, 0x4, offered);
    EXPECT_EQ(Texts(offered), QStringList{u"Axis1"_qs});
}

// Blocks need their own prefix plus at least one more character, and other units may not use
// either prefix. Letter case in the prefix is ignored.
TEST_F(OperandCheckTest, NamesOfNewUnits) {
    AddProgram(FILE_CATEGORY_SUB, u"Mixer"_qs, {});
    // One character over the limit of 32. The prefix counts towards it: FB_ with 30 letters makes
    // 33 and is refused.
    const QString longName(33, u'A');
    // Level fails because a variable already has that name, whereas Mixer passes for an interrupt
    // although a subroutine is called so. Blanks around Dosing do no harm, and a leading digit is
    // refused.
    struct {
        QString name;
        int category;
        bool valid;
    } cases[] = {
        {u"FB_"_qs, FILE_CATEGORY_FB, false},
        {u"FB_Pump"_qs, FILE_CATEGORY_FB, true},
        {u"fb_pump"_qs, FILE_CATEGORY_FB, true},
        {u"Pump"_qs, FILE_CATEGORY_FB, false},
        {u"FC_x"_qs, FILE_CATEGORY_FC, true},
        {u"FB_x"_qs, FILE_CATEGORY_FC, false},
        {u"FB_Sub"_qs, FILE_CATEGORY_SUB, false},
        {u"fc_Sub"_qs, FILE_CATEGORY_SUB, false},
        {u"Level"_qs, FILE_CATEGORY_SUB, false},
        {u" Dosing "_qs, FILE_CATEGORY_SUB, true},
        {u"Mixer"_qs, FILE_CATEGORY_INTERRUPT, true},
        {longName, FILE_CATEGORY_SUB, false},
        {longName.left(32), FILE_CATEGORY_SUB, true},
        {u"FB_"_qs + longName.left(30), FILE_CATEGORY_FB, false},
        {u"9lives"_qs, FILE_CATEGORY_SUB, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckProgramUnitName(c.name, c.category), c.valid) << c.name.toStdString();
}

} // namespace
