/*
 * Checks the services that work across a project: renaming units and structure types, pruning
 * variable files, finding local tables, making and checking names, reading operand words and
 * pasting variable tables. The project tests build a few units with the fixture's helpers, call a
 * service, and then read the files back or look at the open document, since an open unit can
 * differ from its file. A unit rename takes two steps: the project entry gets its new name first,
 * and UpdateCallNames then carries it to the users of the old one. Operand reads run against a
 * scripted reader and again against a simulator process.
 */
#include "projectservices.h"

#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/gvtitem.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/widgets/docmanager.h"
#include "simulatorprocess.h"
#include "trellink/communicater.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <map>

namespace {

using UnitServicesTest = ProjectServicesTest;

// All five units contain the same CALL Mixer, but only the plain closed one and the open one may
// change. The password-protected unit, the library unit and the subroutine's own text keep the old
// name.
TEST_F(UnitServicesTest, ANewSubroutineNameReachesItsCallsButNotProtectedLibraryOrOwnUnits) {
    const QString call = u"LD X0\nCALL Mixer\n"_qs;
    const std::uint32_t mixer = AddProgram(FILE_CATEGORY_SUB, u"Mixer"_qs, u"CALL Mixer\n"_qs);
    const std::uint32_t closed = AddProgram(FILE_CATEGORY_MAIN, u"MAIN"_qs, call);
    const std::uint32_t open = AddProgram(FILE_CATEGORY_SUB, u"Dosing"_qs, call);
    const std::uint32_t sealed = AddProgram(FILE_CATEGORY_SUB, u"Sealed"_qs, call);
    SetEntry(sealed, [](tagFileProp& e) { e.dwProtect = FILE_PROTECT_PASSWORD; });
    const std::uint32_t library = AddProgram(FILE_CATEGORY_FB, u"FB_Lib"_qs, call);
    SetEntry(library, [](tagFileProp& e) { e.dwLibrary = 1; });
    // The instance's type name equals the old subroutine name on purpose, so a rename that
    // compared text alone would show up here.
    AddFbVarTable([](CCustomVarData& set) { set.AddFbVar(u"m1"_qs, u"Mixer"_qs, nullptr); });
    // Opened before the rename, so this unit has to be changed in its window and not behind its
    // back in the file.
    auto* doc = static_cast<ProgramDoc*>(theApp.OpenProjectFile(open));
    ASSERT_NE(doc, nullptr);

    // UpdateCallNames takes the old name as text and the new one from the entry, so the entry must
    // be changed first.
    SetEntry(mixer, [](tagFileProp& e) { e.strName = u"Blender"_qs; });
    tagFileProp renamed;
    ASSERT_TRUE(centre.GetFileProp(mixer, renamed));
    UpdateCallNames(u"Mixer"_qs, renamed);
    EXPECT_EQ(ReadText(closed), u"LD X0\nCALL Blender\n"_qs);
    EXPECT_EQ(doc->data.GetText(), u"LD X0\nCALL Blender\n"_qs);
    EXPECT_TRUE(doc->IsModified()) << "an open unit changes through its editor";
    for (std::uint32_t untouched : {sealed, library})
        EXPECT_EQ(ReadText(untouched), call) << untouched;
    EXPECT_EQ(ReadText(mixer), u"CALL Mixer\n"_qs);
    EXPECT_EQ(ReadVarFile(FbVarPath())->GetAt(0)->m_strTypeName, u"Mixer"_qs)
        << "a subroutine has no instances";
}

TEST_F(UnitServicesTest, ANewFbNameReachesItsInstancesOpenOrClosed) {
    const std::uint32_t motor = AddBlock(FILE_CATEGORY_FB, u"FB_Motor"_qs, {u"Speed"_qs});
    const std::uint32_t main = AddProgram(FILE_CATEGORY_MAIN, u"MAIN"_qs, u"CALL FB_Motor:m1\n"_qs);
    AddFbVarTable([](CCustomVarData& set) { set.AddFbVar(u"m1"_qs, u"FB_Motor"_qs, nullptr); });
    // Building the project may already have set the flag; cleared here, it can be set later only
    // by the rename.
    theApp.ClearVarsChanged();
    // Does both steps of a rename. A failed ASSERT in here leaves only the lambda, and the test
    // goes on.
    auto rename = [&](const QString& from, const QString& to) {
        SetEntry(motor, [&](tagFileProp& e) { e.strName = to; });
        tagFileProp renamed;
        ASSERT_TRUE(centre.GetFileProp(motor, renamed));
        UpdateCallNames(from, renamed);
    };
    rename(u"FB_Motor"_qs, u"FB_Drive"_qs);
    EXPECT_EQ(ReadText(main), u"CALL FB_Drive:m1\n"_qs);
    EXPECT_EQ(ReadVarFile(FbVarPath())->GetAt(0)->m_strTypeName, u"FB_Drive"_qs);
    EXPECT_TRUE(theApp.IsVarsChanged());

    // The second rename runs with the table open, so the new name must reach both the window's set
    // and the file. Unlike the open program above, the table does not stay modified.
    auto* table = static_cast<VarTableDoc*>(theApp.OpenProjectFile(CTamberlinApp::kFbVarTableId, 17));
    ASSERT_NE(table, nullptr);
    rename(u"FB_Drive"_qs, u"FB_Axis"_qs);
    EXPECT_EQ(table->set.GetAt(0)->m_strTypeName, u"FB_Axis"_qs);
    EXPECT_FALSE(table->IsModified()) << "the open table saved itself";
    EXPECT_EQ(ReadVarFile(FbVarPath())->GetAt(0)->m_strTypeName, u"FB_Axis"_qs);
}

TEST_F(UnitServicesTest, AStructureTypeNameFollowsIntoEveryTable) {
    const std::uint32_t block = AddBlock(FILE_CATEGORY_FB, u"FB_a"_qs, {});
    {
        // The local table is filled through the block's file, and the inner scope ends this object
        // before the rename rewrites that file.
        CILData unit;
        ASSERT_TRUE(unit.OpenFile(PathOf(block)));
        AddVar(*unit.m_LVTList.GetVarData(), u"p"_qs, u"Pair"_qs);
        ASSERT_TRUE(unit.SaveFile(PathOf(block)));
    }
    const std::uint32_t plant = AddVarFile(u"Plant"_qs, [](CCustomVarData& set) {
        CVarItem* var = AddVar(set, u"q"_qs);
        var->m_nDataType = VAR_TYPE_STRUCT;
        var->m_strTypeName = u"Pair"_qs;
    });
    // Both flags are cleared because both kinds of table are touched: a variable file, and the
    // local table of a function block.
    theApp.ClearVarsChanged();
    theApp.ClearFbListChanged();
    RenameStructType(u"Pair"_qs, u"Couple"_qs);
    EXPECT_EQ(ReadVarFile(PathOf(plant))->GetAt(0)->m_strTypeName, u"Couple"_qs);
    // A fresh object reads the block from disk, so the check sees what was saved.
    CILData unit;
    ASSERT_TRUE(unit.OpenFile(PathOf(block)));
    EXPECT_EQ(unit.m_LVTList.GetVarData()->GetAt(0)->m_strTypeName, u"Couple"_qs);
    EXPECT_TRUE(theApp.IsVarsChanged());
    EXPECT_TRUE(theApp.IsFbListChanged());
}

TEST_F(UnitServicesTest, VariablesTheCompileNoLongerKnowsLeaveTheVariableFiles) {
    const std::uint32_t plant = AddVarFile(u"Plant"_qs, [](CCustomVarData& set) {
        AddVar(set, u"Keep"_qs);
        AddVar(set, u"Drop"_qs);
    });
    // This set plays the part of the compile's result. It holds only Keep, so Drop is the variable
    // that no longer exists.
    CCustomVarData& all = *hub->GetAllVarData();
    AddVar(all, u"Keep"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    // With the changed flag unset nothing is removed, although Drop is already missing from the
    // set. The box comes up all the same, hence the same key twice at the end.
    UpdateAllVarViews();
    EXPECT_EQ(ReadVarFile(PathOf(plant))->GetCount(), 2) << "the all-variable set was not marked changed";
    all.m_bChanged = 1;
    Dialogs().ExpectBox(platform::IDOK);
    UpdateAllVarViews();
    auto kept = ReadVarFile(PathOf(plant));
    ASSERT_EQ(kept->GetCount(), 1);
    EXPECT_EQ(kept->GetAt(0)->m_strName, u"Keep"_qs);
    // The service resets the flag itself, so the same compile result is not applied a second time.
    EXPECT_FALSE(all.m_bChanged);
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210988"_qs, u"210988"_qs}));
}

TEST_F(UnitServicesTest, LocalTablesComeFromTheOpenWindowOrTheFile) {
    const std::uint32_t sub = AddProgram(FILE_CATEGORY_SUB, u"Mixer"_qs, {});
    const std::uint32_t plant = AddVarFile(u"Plant"_qs, [](CCustomVarData&) {});
    tagFileProp entry;
    CLVTList table;
    ASSERT_TRUE(centre.GetFileProp(plant, entry));
    EXPECT_FALSE(GetUnitLVTList(entry, table)) << "a data table has none";
    ASSERT_TRUE(centre.GetFileProp(sub, entry));
    ASSERT_TRUE(GetUnitLVTList(entry, table));
    EXPECT_EQ(table.GetSize(), 0);

    CMDIDocBase* doc = theApp.OpenProjectFile(sub);
    ASSERT_NE(doc, nullptr);
    // The two rows exist only in the window; the file still has none. A count of 2 therefore shows
    // that an open document wins over its file.
    doc->GetLVTList()->AddElemToEnd(2);
    ASSERT_TRUE(GetUnitLVTList(entry, table));
    EXPECT_EQ(table.GetSize(), 2) << "the unsaved rows of the window";
    GetDocManager().CloseAllDocuments();
    // With the window closed and the file gone neither source is left, and the call must report
    // failure instead of an empty table.
    QFile::remove(entry.strPath);
    EXPECT_FALSE(GetUnitLVTList(entry, table));

    QStringList paths;
    CollectProgramFilePaths(paths);
    // The list comes from the project entries, not from the disk: the deleted program file is
    // still in it, and the data table's path is not.
    EXPECT_EQ(paths, QStringList{entry.strPath});
}

TEST_F(UnitServicesTest, NamesAreNormalisedAndChecked) {
    // Taken names are compared without regard to case: "motor_1" blocks Motor_1, so the result is
    // Motor_2. With true as the last argument a free name stays bare; with false it gets a number
    // even when it is free.
    EXPECT_EQ(MakeUniqueName(u"Motor"_qs, {u"Motor"_qs, u"motor_1"_qs}, true), u"Motor_2"_qs);
    EXPECT_EQ(MakeUniqueName(u"Motor"_qs, {u"Pump"_qs}, true), u"Motor"_qs);
    EXPECT_EQ(MakeUniqueName(u"Motor"_qs, {u"Pump"_qs}, false), u"Motor_1"_qs);
    // Outer blanks are cut, and function blocks and functions get their prefix unless it is there
    // already in any case. Subroutines get none.
    EXPECT_EQ(CheckPOUName(u" Speed "_qs, FILE_CATEGORY_FB), u"FB_Speed"_qs);
    EXPECT_EQ(CheckPOUName(u"fb_Speed"_qs, FILE_CATEGORY_FB), u"fb_Speed"_qs);
    EXPECT_EQ(CheckPOUName(u"Calc"_qs, FILE_CATEGORY_FC), u"FC_Calc"_qs);
    EXPECT_EQ(CheckPOUName(u" Mixer"_qs, FILE_CATEGORY_SUB), u"Mixer"_qs);

    // The two tables keep their names in different places, the block in its variable data and the
    // program in its rows, and the check has to search both.
    CLVTList block;
    block.m_nPOUType = CLVTList::POU_FB;
    block.SetVarData(std::make_unique<CCustomVarData>());
    AddVar(*block.GetVarData(), u"Temp"_qs);
    CLVTList program;
    program.m_nPOUType = CLVTList::POU_SUB;
    program.Add(std::make_unique<CLVTItem>(u"Count"_qs, PARAM_IO_TEMP, 2, u"V0"_qs));
    program.RefreshMap();
    const QStringList used = {u"Level"_qs};
    struct {
        QString name;
        const CLVTList* local;
        bool valid;
    } cases[] = {
        {u"#Temp"_qs, &block, false},     {u"#temp2"_qs, &block, true}, {u"#Count"_qs, &program, false},
        {u"#Other"_qs, &program, true},   {u"#x1"_qs, nullptr, false},  {u"level"_qs, nullptr, false},
        {u"Speed"_qs, nullptr, true},     {u"D100"_qs, nullptr, false}, {u"IF"_qs, nullptr, false},
        {u"Reserved"_qs, nullptr, false},
    };
    // A name with # is tested against the local table: #Temp exists in the block, #temp2 does not,
    // and #x1 fails for want of a table. Other names are tested against the used and reserved
    // lists, where "level" meets Level despite its case. D100 and IF are refused without being in
    // either list.
    for (const auto& c : cases)
        EXPECT_EQ(IsNewNameValid(c.name, used, c.local, {u"RESERVED"_qs}), c.valid) << c.name.toStdString();
}

TEST_F(UnitServicesTest, OperandWordsAreReadInPiecesOfAThousand) {
    QStringList elements;
    int failAt = -1;
    Link().wordReader = [&](std::uint32_t, const QString& element, std::uint16_t count,
                            QVector<std::uint16_t>* words) {
        // The list length is the number of pieces served so far. It cannot equal -1, so reading
        // fails only once failAt is set.
        if (elements.size() == failAt)
            return 0;
        elements.append(element + u'/' + QString::number(count));
        if (words->size() < count)
            return 0; // as the real link, which fills the words it is given
        // Each word tells its piece and place: the first piece starts at 10000, the second at
        // 20000, and the third runs from 30000 to 30499, which still fits 16 bits.
        for (int i = 0; i < count; ++i)
            (*words)[i] = std::uint16_t(elements.size() * 10000 + i);
        return 1;
    };
    hub->GetGVTList()->Add(std::make_unique<CGVTItem>(u"Recipe"_qs, u"D100"_qs));
    QVector<std::uint16_t> words;
    ASSERT_TRUE(ReadOperandWords(u"Recipe"_qs, 2500, &words, nullptr));
    // Recipe resolves to D100, and 2500 words are cut into 1000, 1000 and 500, each piece starting
    // where the last one ended.
    EXPECT_EQ(elements, (QStringList{u"D100/1000"_qs, u"D1100/1000"_qs, u"D2100/500"_qs}));
    ASSERT_EQ(words.size(), 2500);
    // Index 1000 is the first word of the second piece, so 20000 shows that the pieces were joined
    // without a gap or overlap.
    EXPECT_EQ(words[1000], 20000);

    elements.clear();
    // The first piece succeeds and the second fails. The array held 2500 words from the earlier
    // call and must now hold just the 1000 that were read. The ":3" does not appear in the address
    // that is asked for.
    failAt = 1;
    EXPECT_FALSE(ReadOperandWords(u"D0:3"_qs, 2500, &words, nullptr));
    EXPECT_EQ(elements, QStringList{u"D0/1000"_qs});
    EXPECT_EQ(words.size(), 1000) << "the words read so far stay";

    for (const QString& text : {u"NoSuchName"_qs, u"#local"_qs, u"K5"_qs})
        EXPECT_FALSE(ReadOperandWords(text, 1, &words, nullptr)) << text.toStdString();
    EXPECT_FALSE(ReadOperandWords(u"D0"_qs, 1, nullptr, nullptr));
}

TEST_F(UnitServicesTest, OperandWordsComeFromTheController) {
    UseRealLink();
    // TCP port 0 lets the system pick a free port, so the number to connect to has to be asked of
    // the simulator afterwards.
    SimulatorProcess simulator({QStringLiteral("--tcp"), QStringLiteral("0")});
    ASSERT_TRUE(simulator.Ready());
    tagSerialInfo info;
    info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    info.nTcpPort = simulator.Port();
    CommLink().SetInterface(INTERFACE_TCP);
    CommLink().SetCommunicatCPPCfg(info, nullptr);
    // Values on both sides of each piece boundary of a 2,500-word run.
    const std::map<int, int> written{{100, 11}, {1099, 22}, {1100, 33}, {2099, 44}, {2100, 55}, {2599, 66}};
    CSoftAddrMap values;
    for (const auto& [number, value] : written) {
        auto* element = new tagSoftAddr(QStringLiteral("D%1").arg(number), 0, QString(), ZQM_DATA_WORD, 0);
        element->m_strValue = QString::number(value);
        values.SetAt(element->GetKey(), element);
    }
    // Written synchronously, so the values are in the simulator before the read begins.
    ASSERT_EQ(CCommunicater::WriteElemValue(&values, nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    hub->GetGVTList()->Add(std::make_unique<CGVTItem>(u"Recipe"_qs, u"D100"_qs));
    QVector<std::uint16_t> words;
    const bool read = ReadOperandWords(u"Recipe"_qs, 2500, &words, nullptr);
    // Closed before the result is checked, because a failing ASSERT leaves the test at once and
    // would skip the close.
    CommLink().ClosePort();
    ASSERT_TRUE(read);
    ASSERT_EQ(words.size(), 2500);
    // The run starts at D100, so D1099 is index 999, the last word of the first piece, and D1100
    // is index 1000, the first of the second.
    for (const auto& [number, value] : written)
        EXPECT_EQ(words[number - 100], value) << "D" << number;
    EXPECT_EQ(words[1], 0);
}

TEST_F(UnitServicesTest, APastedTableGetsItsOwnVariableFile) {
    CCustomVarData copied;
    AddVar(copied, u"Level"_qs);
    // NewVarFileForPaste is given only a name; the variables themselves reach it through the
    // clipboard, so the copy has to come first.
    ASSERT_TRUE(copied.CopyToClip(CCustomVarData::m_ClipFormatVarTable));
    AddVarFile(u"Plant_1"_qs, [](CCustomVarData&) {});
    const std::uint32_t fileId = NewVarFileForPaste(u"Plant"_qs);
    tagFileProp entry;
    ASSERT_TRUE(centre.GetFileProp(fileId, entry));
    // Plant itself is free but the name is numbered all the same, and since Plant_1 is taken the
    // new file becomes Plant_2.
    EXPECT_EQ(entry.strName, u"Plant_2"_qs);
    EXPECT_EQ(entry.dwType, std::uint32_t(FILE_TYPE_USER_VARS));
    EXPECT_TRUE(ReadVarFile(entry.strPath)->FindVarByName(u"Level"_qs));

    // Opened so that the deletion has a window to close as well as an entry to remove.
    ASSERT_NE(theApp.OpenProjectFile(fileId), nullptr);
    DeleteProjectFile(fileId);
    // The window may be released by deferred deletion, which takes effect only when these events
    // are handled, so they are sent before the frames are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(centre.GetFileProp(fileId, entry));
    EXPECT_TRUE(GetDocManager().GetFrames().isEmpty()) << "its window closes";
}

} // namespace
