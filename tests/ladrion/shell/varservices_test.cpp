/*
 * Checks the services that gather variables, units and symbols of a project into shared lists and
 * look them up again. Each test writes its own units and tables through the fixture, calls a
 * service, and then reads the result from the hub, the files on disk, an open document or the
 * clipboard. The verifier list is shared state ruled by two changed flags in theApp: a rebuild
 * acts on them and clears them, so a later change counts only after a flag is set again. The order
 * of calls within a test therefore matters.
 */
#include "projectservices.h"

#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/gvtitem.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/varstructdata.h"
#include "platform/widgets/docmanager.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>

namespace {

using VarServicesTest = ProjectServicesTest;
using Symbol = QPair<int, QString>;

// The names keep the order of the set, so comparisons with this list also check the order in which
// variables were appended.
QStringList NamesOf(const CCustomVarData& set) {
    QStringList names;
    for (int i = 0; i < set.GetCount(); ++i)
        names.append(set.GetAt(i)->m_strName);
    return names;
}

TEST_F(VarServicesTest, VerifierListFollowsTheTablesAndIsRebuiltOnlyWhenAFlagIsSet) {
    AddProgram(FILE_CATEGORY_SUB, u"Mixer"_qs, u"LD X0\n"_qs);
    const std::uint32_t motor = AddBlock(FILE_CATEGORY_FB, u"FB_Motor"_qs, {u"Speed"_qs});
    AddBlock(FILE_CATEGORY_FC, u"FC_Scale"_qs, {u"Gain"_qs});
    AddVarFile(u"Plant"_qs, [](CCustomVarData& set) {
        AddVar(set, u"Level"_qs);
        AddVar(set, u"Flow"_qs, u"REAL"_qs);
    });
    AddFbVarTable([](CCustomVarData& set) { set.AddFbVar(u"m1"_qs, u"FB_Motor"_qs, nullptr); });

    ASSERT_TRUE(RebuildVarVerifierData(true));
    // Plain variables such as Level and Flow are left out of the symbols, and so is the block type
    // FB_Motor; only its instance m1 appears.
    EXPECT_EQ(GetVerifierSymbols(), (QList<Symbol>{{VERIFIER_SYMBOL_SUBROUTINE, u"Mixer"_qs},
                                                   {VERIFIER_SYMBOL_FC, u"FC_Scale"_qs},
                                                   {VERIFIER_SYMBOL_FB_INSTANCE, u"m1"_qs}}));
    const CCustomVarData& verifier = *hub->GetVarVerifierData();
    // The function comes first, then the file's variables in their order, then the FB instances.
    // The index checks below depend on this. The subroutine Mixer is no entry here and is counted
    // in GetSbrStruct instead.
    EXPECT_EQ(NamesOf(verifier), (QStringList{u"FC_Scale"_qs, u"Level"_qs, u"Flow"_qs, u"m1"_qs}));
    EXPECT_EQ(verifier.GetAt(0)->m_dwKind, kVarKindFunction);
    EXPECT_EQ(verifier.GetAt(1)->m_strSource, u"Plant"_qs) << "the first variable of a file names it";
    EXPECT_EQ(verifier.GetAt(3)->GetMemberCount(), 1) << "the instance takes the FB's interface";
    EXPECT_EQ(hub->GetSbrStruct()->GetCount(), 1);
    EXPECT_FALSE(theApp.IsVarsChanged());
    EXPECT_FALSE(theApp.IsFbListChanged());

    // A new FB variable reaches the structures only after the FB list was marked changed.
    CILData unit;
    ASSERT_TRUE(unit.OpenFile(PathOf(motor)));
    AddVar(*unit.m_LVTList.GetVarData(), u"Torque"_qs)->m_nIoType = PARAM_IO_IN;
    // The unit is saved straight to disk, which sets no flag. The next rebuild therefore still
    // sees the one member Speed, and only the rebuild after SetFbListChanged finds Speed and
    // Torque, in the structure and in the instance m1.
    ASSERT_TRUE(unit.SaveFile(PathOf(motor)));
    ASSERT_TRUE(RebuildVarVerifierData(true));
    EXPECT_EQ(GetStructData()->FindStructByName(u"FB_Motor"_qs)->GetMemberCount(), 1);
    theApp.SetFbListChanged();
    ASSERT_TRUE(RebuildVarVerifierData(true));
    EXPECT_EQ(GetStructData()->FindStructByName(u"FB_Motor"_qs)->GetMemberCount(), 2);
    EXPECT_EQ(hub->GetVarVerifierData()->GetAt(3)->GetMemberCount(), 2);
}

TEST_F(VarServicesTest, AVariableThatDoesNotFitStopsTheRebuildWithItsMessage) {
    AddVarFile(u"Plant"_qs, [](CCustomVarData& set) {
        AddVar(set, u"Level"_qs);
        // Valve names a structure that does not exist. It stands between two good variables to
        // show where the rebuild stops: Level is already in the list, Flow is never reached.
        CVarItem* broken = AddVar(set, u"Valve"_qs);
        broken->m_nDataType = VAR_TYPE_STRUCT;
        broken->m_strTypeName = u"NoSuchStruct"_qs;
        AddVar(set, u"Flow"_qs);
    });
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(RebuildVarVerifierData(true));
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"211056"_qs});
    EXPECT_EQ(NamesOf(*hub->GetVarVerifierData()), QStringList{u"Level"_qs}) << "what was appended stays";
    // The flag is cleared even though the rebuild failed. Without a new change the next call
    // returns true and leaves the shortened list as it is.
    EXPECT_FALSE(theApp.IsVarsChanged());
    EXPECT_TRUE(RebuildVarVerifierData(true)) << "no flag set: nothing is checked again";

    theApp.SetVarsChanged();
    // The flag is set again, so the same fault is found a second time, but the argument false
    // keeps the box away and the count of boxes stays at 1.
    EXPECT_FALSE(RebuildVarVerifierData(false));
    EXPECT_EQ(Dialogs().Keys().size(), 1) << "no message unless asked";
}

TEST_F(VarServicesTest, AModelWithoutUserVariablesListsNoneAndNeverFails) {
    // With user variables switched off, the unknown type x and the missing block FB_Missing are
    // not looked at, so they cannot fail the rebuild. The system variable is left out as well, and
    // the FB flag is still cleared.
    SetCustomVarSupport(0);
    AddVarFile(u"Plant"_qs, [](CCustomVarData& set) { AddVar(set, u"Level"_qs)->m_strTypeName = u"x"_qs; });
    AddFbVarTable([](CCustomVarData& set) { set.AddFbVar(u"m1"_qs, u"FB_Missing"_qs, nullptr); });
    AddVar(*hub->GetSysVarData(), u"SysTick"_qs);
    EXPECT_TRUE(RebuildVarVerifierData(true));
    EXPECT_EQ(hub->GetVarVerifierData()->GetCount(), 0);
    EXPECT_FALSE(theApp.IsFbListChanged());
}

TEST_F(VarServicesTest, NamesOfUnitsAndVariables) {
    EXPECT_EQ(CollectFbNames(), QString()) << "a project without FBs";
    // The blocks are added as b, then a, while the expected text is FB_a|FB_b, so the names come
    // back sorted and joined by a bar.
    AddBlock(FILE_CATEGORY_FB, u"FB_b"_qs, {});
    AddBlock(FILE_CATEGORY_FB, u"FB_a"_qs, {u"In1"_qs});
    AddProgram(FILE_CATEGORY_SUB, u"Mixer"_qs, {});
    AddVarFile(u"Plant"_qs, [](CCustomVarData& set) { AddVar(set, u"Level"_qs); });
    AddFbVarTable([](CCustomVarData& set) { set.AddFbVar(u"m1"_qs, u"FB_a"_qs, nullptr); });
    hub->GetGVTList()->Add(std::make_unique<CGVTItem>(u"Pump"_qs, u"Y0"_qs));
    EXPECT_EQ(CollectFbNames(), u"FB_a|FB_b"_qs);

    QStringList names;
    CollectGlobalVarNames(names, true);
    // Symbols come first, then subroutines, variable files and FB instances. The function blocks
    // themselves are not among these names.
    EXPECT_EQ(names, (QStringList{u"Pump"_qs, u"Mixer"_qs, u"Level"_qs, u"m1"_qs}));
    // The clash with Level is found without regard to case, and the suffix is added to the name as
    // it was typed, giving level_1.
    EXPECT_EQ(CollectVarNamesForCopy(u"level"_qs), u"level_1"_qs);

    // Block names are looked up without regard to case too. The caller owns the returned copy, and
    // an unknown block gives a null pointer.
    std::unique_ptr<CCustomVarData> copy = GetFbLocalVarData(u"fb_A"_qs);
    ASSERT_TRUE(copy);
    EXPECT_EQ(NamesOf(*copy), QStringList{u"In1"_qs});
    EXPECT_FALSE(GetFbLocalVarData(u"FB_none"_qs));

    CCustomVarData exported;
    EXPECT_TRUE(ExportLVTToVarFile(u"FB_A"_qs, exported));
    EXPECT_EQ(NamesOf(exported), QStringList{u"In1"_qs});
    EXPECT_FALSE(ExportLVTToVarFile(u"Plant"_qs, exported)) << "a variable file is no unit";
}

TEST_F(VarServicesTest, CompletionsOfSymbolsAndVariables) {
    auto pump = std::make_unique<CGVTItem>(u"Pump"_qs, u"D100"_qs);
    pump->SetComment(u"main pump"_qs);
    hub->GetGVTList()->Add(std::move(pump));
    hub->GetGVTList()->Add(std::make_unique<CGVTItem>(u"Valve"_qs, u"Y1"_qs));
    AddVarFile(u"Plant"_qs, [](CCustomVarData& set) { AddVar(set, u"PumpSpeed"_qs)->SetRemark(u"rpm"_qs); });
    QStringList out, names;
    CollectSymbolCompletions(u"pu"_qs, out, &names);
    // Each line is the name, then the address or type in brackets, then the comment directly after
    // it. "pu" matches both Pump and PumpSpeed regardless of case, and Valve drops out. The second
    // list runs parallel, with the bare name at the same index.
    EXPECT_EQ(out, (QStringList{u"Pump [D100]main pump"_qs, u"PumpSpeed [INT]rpm"_qs}));
    EXPECT_EQ(names, (QStringList{u"Pump"_qs, u"PumpSpeed"_qs}));
}

TEST_F(VarServicesTest, InstructionListsLeaveOutTheSTAssignment) {
    const QString groups = u"//INSTRUCTION_DESC/STINSTRUCTTYPE/instruct"_qs;
    // Only the exact spelling FUZHI is left out. The lower-case entry in the third group stays,
    // and the remaining names keep the order of their groups.
    fake.instruction.groups[groups] = {FakeGroup{u"1"_qs, u"Bits"_qs, {u"SET"_qs}},
                                       FakeGroup{u"2"_qs, u"Moves"_qs, {u"FUZHI"_qs, u"MOVE"_qs}},
                                       FakeGroup{u"3"_qs, u"Other"_qs, {u"fuzhi"_qs}}};
    ASSERT_TRUE(theApp.CreateModelDobrins(u"FAKE"_qs));
    EXPECT_TRUE(LoadInstructionLists());
    EXPECT_EQ(GetSTInstructionNames(), (QStringList{u"SET"_qs, u"MOVE"_qs, u"fuzhi"_qs}));
    // The lists are read through the model's objects, so loading succeeds only between
    // CreateModelDobrins and this release.
    theApp.ReleaseModelDobrins();
    EXPECT_FALSE(LoadInstructionLists());
}

TEST_F(VarServicesTest, CommentsGoToTheFirstTableHoldingTheName) {
    const std::uint32_t plant =
        AddVarFile(u"Plant"_qs, [](CCustomVarData& set) { AddVar(set, u"Level"_qs); });
    const std::uint32_t open = AddVarFile(u"Open"_qs, [](CCustomVarData& set) { AddVar(set, u"Flow"_qs); });
    AddFbVarTable([](CCustomVarData& set) { set.AddFbVar(u"m1"_qs, u"FB_a"_qs, nullptr); });
    // Open is loaded as a document while Plant stays closed, so the two ways of storing a comment
    // can be told apart.
    auto* doc = static_cast<VarTableDoc*>(theApp.OpenProjectFile(open));
    ASSERT_NE(doc, nullptr);
    // Adding and opening the files may have set the flag. It is cleared here so that the later
    // check shows the comment update setting it.
    theApp.ClearVarsChanged();

    EXPECT_TRUE(UpdateVarComments(u"Level"_qs, u"tank level"_qs));
    EXPECT_EQ(ReadVarFile(PathOf(plant))->GetAt(0)->GetRemark(), u"tank level"_qs)
        << "a closed file is written";
    EXPECT_TRUE(theApp.IsVarsChanged());
    EXPECT_TRUE(UpdateVarComments(u"Flow"_qs, u"in"_qs));
    EXPECT_EQ(doc->set.GetAt(0)->GetRemark(), u"in"_qs);
    EXPECT_TRUE(doc->IsModified()) << "an open table keeps the change for its own save";
    EXPECT_GT(doc->reloads, 0);
    // The table of FB instances is not open, so its comment goes to the file like that of any
    // closed table.
    EXPECT_TRUE(UpdateVarComments(u"m1"_qs, u"motor"_qs));
    EXPECT_EQ(ReadVarFile(FbVarPath())->GetAt(0)->GetRemark(), u"motor"_qs);
    EXPECT_FALSE(UpdateVarComments(u"Nobody"_qs, u"x"_qs));
}

TEST_F(VarServicesTest, GoToDefinitionOpensTheDefiningTableAtTheRow) {
    const std::uint32_t plant = AddVarFile(u"Plant"_qs, [](CCustomVarData& set) {
        AddVar(set, u"Level"_qs);
        AddVar(set, u"Flow"_qs);
    });
    // Both targets sit in row 1 behind another entry, so a view merely left at the top would fail
    // the check.
    AddFbVarTable([](CCustomVarData& set) {
        set.AddFbVar(u"m0"_qs, u"FB_a"_qs, nullptr);
        set.AddFbVar(u"m1"_qs, u"FB_a"_qs, nullptr);
    });
    struct {
        QString name;
        int fileId;
        // FLOW finds the variable Flow, so the search ignores case. The FB instance is expected in
        // the table with the fixed id kFbVarTableId, as that table has no id returned by the
        // fixture.
        int row;
    } cases[] = {{u"FLOW"_qs, int(plant), 1}, {u"m1"_qs, int(CTamberlinApp::kFbVarTableId), 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(GotoVariableDefinition(c.name)) << c.name.toStdString();
        auto* doc = static_cast<CMDIDocBase*>(GetDocManager().GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetFileId(), c.fileId);
        EXPECT_EQ(static_cast<StandInView*>(doc->FindEditView())->position.value(0), c.row);
    }
    EXPECT_FALSE(GotoVariableDefinition(u"Nobody"_qs));
}

TEST_F(VarServicesTest, CopyOfAVariableFileReachesTheClipboardInTheTableFormat) {
    AddVarFile(u"Plant"_qs, [](CCustomVarData& set) { AddVar(set, u"Level"_qs); });
    ASSERT_TRUE(CopyVarFileToClipboard(u"Plant"_qs));
    EXPECT_FALSE(CopyVarFileToClipboard(u"plant"_qs)) << "the file name is compared with case";
    CCustomVarData pasted;
    // Pasting into a separate set proves that the clipboard data can be read back in the variable
    // table format, not merely that something was copied.
    ASSERT_TRUE(pasted.PasteFromClip(CCustomVarData::m_ClipFormatVarTable));
    EXPECT_EQ(NamesOf(pasted), QStringList{u"Level"_qs});
}

TEST_F(VarServicesTest, AfterCompileClearsTheMarksAndWritesOnlyWhatChanged) {
    const std::uint32_t plain = AddVarFile(u"Plain"_qs, [](CCustomVarData& set) { AddVar(set, u"B"_qs); });
    const std::uint32_t open = AddVarFile(u"Open"_qs, [](CCustomVarData& set) { AddVar(set, u"C"_qs); });
    // Plain and FB_a carry no marks, so together they show that neither a variable file nor a unit
    // is written without need.
    const std::uint32_t block = AddBlock(FILE_CATEGORY_FB, u"FB_a"_qs, {u"In1"_qs});
    auto* doc = static_cast<VarTableDoc*>(theApp.OpenProjectFile(open));
    ASSERT_NE(doc, nullptr);
    // The mark is set by hand in the open document, and the modified flag with it, to give
    // AfterCompile something to clear and to save.
    doc->set.GetAt(0)->m_bNew = 1;
    doc->SetModifiedFlag(true);
    // A structure is marked new as soon as it is added. The structure data owns it, and the
    // pointer is used again after AfterCompile to see the mark gone.
    CVarItem* fresh = hub->GetStructData()->AddStruct();
    ASSERT_TRUE(fresh->m_bNew);
    // The write times are taken before the call, so equal times afterwards mean the files were not
    // written again.
    const QDateTime plainWritten = QFileInfo(PathOf(plain)).lastModified();
    const QDateTime blockWritten = QFileInfo(PathOf(block)).lastModified();

    AfterCompile();
    EXPECT_FALSE(doc->set.GetAt(0)->m_bNew);
    EXPECT_FALSE(doc->IsModified()) << "an open table saves itself";
    EXPECT_GT(doc->reloads, 0);
    EXPECT_FALSE(fresh->m_bNew);
    EXPECT_TRUE(QFileInfo::exists(hub->GetStructDataFileName())) << "the structures are written";
    EXPECT_EQ(QFileInfo(PathOf(plain)).lastModified(), plainWritten) << "files without marks stay";
    EXPECT_EQ(QFileInfo(PathOf(block)).lastModified(), blockWritten);
}

} // namespace
