/*
 * Checks the project-wide find, replace and cross-reference rebuild against units and variable
 * files written into a temporary project. A case writes its fixtures through the
 * ProjectServicesTest helpers, calls one of the free functions and then reads the outcome from the
 * returned counts, the lines on the find page, the open editors or the files on disk. The find
 * page belongs to a process-wide singleton, so SetUp empties it, and a case empties it again where
 * it must tell one search's lines from the next. The rebuild runs with recording builders in place
 * of the installed ones, which are put back at the end.
 */
#include "projectservices.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/crossrefbuilders.h"
#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crypter.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/crossrefinfo.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "platform/widgets/docmanager.h"

#include <QFileInfo>

namespace {

class ProjectSearchTest : public ProjectServicesTest {
protected:
    void SetUp() override {
        ProjectServicesTest::SetUp();
        // The error centre outlives a single case; lines left by an earlier one would shift the
        // indexes and counts read below.
        CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);
    }
    // The find page as "file|line|text" lines.
    static QStringList FindPage() {
        QStringList lines;
        CErrorCenter* store = CErrorCenter::Instance();
        for (int i = 0; i < store->GetMessageCount(ERROR_PAGE_FIND); ++i) {
            tagErrorMessage record;
            store->GetStoredMessage(i, ERROR_PAGE_FIND, record);
            // The path is cut to its file name because the temporary folder is not known when the
            // expected lines are written.
            lines.append(QStringLiteral("%1|%2|%3")
                             .arg(QFileInfo(record.strFilePath).fileName())
                             .arg(record.nLine)
                             .arg(record.strMessage));
        }
        return lines;
    }
};

TEST_F(ProjectSearchTest, AnElementNameFindsItsVariableByNameAndByAssignment) {
    AddVarFile(u"Plant"_qs, [](CCustomVarData& set) {
        AddVar(set, u"Level"_qs, u"INT"_qs, u"D100"_qs);
        AddVar(set, u"D100"_qs);
        AddVar(set, u"Flow"_qs);
    });
    AddFbVarTable([](CCustomVarData& set) { set.AddFbVar(u"Flowmeter"_qs, u"FB_a"_qs, nullptr); });
    int hits = 0, files = 0;
    // The first flag asks for whole words and the second for matching case: with case off, d100
    // finds D100.
    FindInVariableFiles(hits, files, u"d100"_qs, true, false);
    EXPECT_EQ(hits, 2);
    EXPECT_EQ(files, 1);
    // Level, at index 0, is found through its address, and its line ends in the text as searched,
    // d100. The variable at index 1 is found by its name and shown as stored, D100. The middle
    // number is the variable's index in its file.
    EXPECT_EQ(FindPage(), (QStringList{u"Plant.var|0|Level - d100"_qs, u"Plant.var|1|D100"_qs}));

    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);
    // With whole words off, Flow is also found at the start of Flowmeter, and the FB variable
    // table's line follows that of the variable file.
    FindInVariableFiles(hits, files, u"Flow"_qs, false, true);
    EXPECT_EQ(FindPage(), (QStringList{u"Plant.var|2|Flow"_qs, u"FbVarData.data|0|Flowmeter"_qs}));

    // Both counters restart at zero, so the sum at the end shows that neither of the next two
    // calls added anything.
    hits = files = 0;
    FindInVariableFiles(hits, files, QString(), false, false);
    // The text Flow was found a moment ago, so a zero after this call can come only from the
    // model's missing support.
    SetCustomVarSupport(0);
    FindInVariableFiles(hits, files, u"Flow"_qs, false, false);
    EXPECT_EQ(hits + files, 0) << "an empty text, or a model without user variables";
}

TEST_F(ProjectSearchTest, AProtectedUnitIsSkippedUntilUnlockedAndThenGivesOnlyItsCount) {
    const QString text = u"LD Pump\nAND Pump\nOUT Pump\n"_qs;
    const std::uint32_t plain = AddProgram(FILE_CATEGORY_SUB, u"Open"_qs, text);
    const std::uint32_t sealed = AddProgram(FILE_CATEGORY_SUB, u"Sealed"_qs, text);
    {
        CILData data;
        ASSERT_TRUE(data.OpenFile(PathOf(sealed)));
        data.SetPassword(u"pw"_qs);
        ASSERT_TRUE(data.SaveFile(PathOf(sealed)));
    }
    // The password sits in the unit's file and the protection mark in its project entry; they are
    // separate, so the case sets both.
    SetEntry(sealed, [](tagFileProp& e) { e.dwProtect = FILE_PROTECT_PASSWORD; });
    EXPECT_EQ(FindInProgramFile(u"Pump"_qs, false, false, true, PathOf(plain), false, true, false), 3);
    EXPECT_EQ(FindPage().size(), 3);
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);

    // Starts as true so that the check below proves the search wrote false into it.
    bool searched = true;
    // With the eighth argument false the protected unit is passed over without a line; the next
    // call passes true and gets one line about it.
    EXPECT_EQ(
        FindInProgramFile(u"Pump"_qs, false, false, true, PathOf(sealed), false, true, false, &searched), 0);
    EXPECT_TRUE(FindPage().isEmpty());
    EXPECT_FALSE(searched);
    // Not unlocked since the project opened: one line says so, nothing is counted.
    EXPECT_EQ(FindInProgramFile(u"Pump"_qs, false, false, true, PathOf(sealed), false, true, true, &searched),
              0);
    EXPECT_FALSE(searched);
    ASSERT_EQ(CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_FIND), 1);
    tagErrorMessage skipped;
    CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_FIND, skipped);
    // The line names the unit but not the searched text.
    EXPECT_TRUE(skipped.strMessage.startsWith(u"Sealed.IL"_qs)) << skipped.strMessage.toStdString();
    EXPECT_FALSE(skipped.strMessage.contains(u"Pump"_qs));
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);

    // Opening the unit with the right password is what unlocks it. The documents are then closed,
    // so the next search works on the unlocked unit without an open editor.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"pw"_qs, {}, {}});
    ASSERT_NE(theApp.OpenProjectFile(sealed), nullptr);
    GetDocManager().CloseAllDocuments();
    EXPECT_EQ(FindInProgramFile(u"Pump"_qs, false, false, true, PathOf(sealed), false, true, true, &searched),
              3);
    EXPECT_TRUE(searched);
    ASSERT_EQ(CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_FIND), 1);
    tagErrorMessage summary;
    CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_FIND, summary);
    // The three hits (LD, AND and OUT) shrink to one line with the searched text and the count;
    // the plain unit gave three lines for the same text.
    EXPECT_EQ(summary.strMessage, u"Pump(3)"_qs);
    EXPECT_EQ(summary.strFilePath, PathOf(sealed));
    EXPECT_EQ(summary.nPosKind, int(ERROR_POS_LINE));

    // A path without an extension and one to a GVT file both give zero hits.
    for (const QString& path : {dir.filePath(u"POUS/Open"_qs), dir.filePath(u"DATA/Plant.GVT"_qs)})
        EXPECT_EQ(FindInProgramFile(u"Pump"_qs, false, false, true, path, false, true, true), 0);
}

TEST_F(ProjectSearchTest, AnOpenUnitSearchesThroughItsEditor) {
    const std::uint32_t unit = AddProgram(FILE_CATEGORY_SUB, u"Open"_qs, u"LD Pump\n"_qs);
    EXPECT_EQ(FindInProgramFile(u"Pump"_qs, true, false, true, PathOf(unit), true, true, false), 1);
    auto* doc = static_cast<ProgramDoc*>(GetDocManager().GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    // The counter goes up in ProgramDoc::FindInProgram, so 1 shows that the hit came through the
    // editor and not from a separate read of the file.
    EXPECT_EQ(doc->finds, 1);
    EXPECT_EQ(
        FindInProgramFile(u"Pump"_qs, true, false, true, dir.filePath(u"POUS/none.IL"_qs), true, true, false),
        0);
}

TEST_F(ProjectSearchTest, ReplaceOpensOnlyUnitsWithHitsAndLeavesThemModified) {
    const std::uint32_t without = AddProgram(FILE_CATEGORY_SUB, u"Without"_qs, u"LD X0\n"_qs);
    const std::uint32_t with = AddProgram(FILE_CATEGORY_SUB, u"With"_qs, u"LD Pump\nOUT Pump\n"_qs);
    const std::uint32_t open = AddProgram(FILE_CATEGORY_SUB, u"Open"_qs, u"LD Pump\n"_qs);
    const std::uint32_t sealed = AddProgram(FILE_CATEGORY_SUB, u"Sealed"_qs, u"LD Pump\n"_qs);
    {
        // The password goes into the file alone here; the project entry is not marked with
        // SetEntry as in the search case above.
        CILData data;
        ASSERT_TRUE(data.OpenFile(PathOf(sealed)));
        data.SetPassword(u"pw"_qs);
        ASSERT_TRUE(data.SaveFile(PathOf(sealed)));
    }
    // Opened first so that it is the active window before the replacement opens another unit.
    CMDIDocBase* active = theApp.OpenProjectFile(open);
    ASSERT_NE(active, nullptr);

    Dialogs().ExpectBox(platform::IDOK);
    ReplaceSymbolInPrograms(u"Pump"_qs, u"Motor"_qs, false, true, true, true);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210248"_qs});
    // Three is two hits in With plus one in Open; the hit inside Sealed is not counted.
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"3"_qs))
        << Dialogs().Boxes().back().text.toStdString();
    EXPECT_EQ(FindFileFrame(int(without)), nullptr) << "a unit without hits stays closed";
    EXPECT_EQ(FindFileFrame(int(sealed)), nullptr) << "a protected closed unit is never opened";
    CChildFrame* changed = FindFileFrame(int(with));
    ASSERT_NE(changed, nullptr);
    EXPECT_TRUE(changed->GetDocument()->IsModified());
    EXPECT_EQ(static_cast<ProgramDoc*>(changed->GetDocument())->data.GetText(), u"LD Motor\nOUT Motor\n"_qs);
    // ReadText goes back to the disk, so the old text here and the new text in the editor together
    // show a change that is still unsaved.
    EXPECT_EQ(ReadText(with), u"LD Pump\nOUT Pump\n"_qs) << "nothing is saved";
    EXPECT_EQ(GetDocManager().GetActiveDocument(), active) << "the window active before is active again";
}

TEST_F(ProjectSearchTest, AChartThatHoldsTheTextIsNamedAndLeftUnchanged) {
    const std::uint32_t chart = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_SFC, u"Chart"_qs);
    // Only a main program is a chart; this one stands beside it.
    SetEntry(chart, [this](tagFileProp& e) {
        e.dwType = FILE_TYPE_SFC;
        e.strPath = dir.filePath(u"POUS/Chart.SFC"_qs);
    });
    {
        CSFCData data;
        const tagCoordinate at(0, 0);
        const QString step = u"S2"_qs;
        // The chart holds a single step named S2, which is the text the replacement looks for.
        ASSERT_EQ(data.GetSFCMap()->AddOneElem(CSFCElemBase::CreateElem(CSFCElemBase::SFC_STEP, &at, &step)),
                  0);
        ASSERT_TRUE(data.SaveFile(PathOf(chart)));
    }
    ReplaceSymbolInPrograms(u"S2"_qs, u"S3"_qs, false, true, true, false);
    EXPECT_EQ(FindFileFrame(int(chart)), nullptr);
    const QStringList lines = FindPage();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(u"Chart.SFC|"_qs)) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(u"S2"_qs));
    CSFCData after;
    ASSERT_TRUE(after.OpenFile(PathOf(chart)));
    // The chart is read back from disk and searched for the old name: one hit means the step is
    // still S2.
    EXPECT_EQ(after.FindInProg(PathOf(chart), u"S2"_qs, 1, 1, 0), 1);
}

// Stands in for the real builders: notes the kind and file name of a call and adds one row for
// that file, so the rebuild later finds the unit already present.
class RecordingBuilders : public ICrossRefBuilders {
public:
    QStringList calls;
    void Record(CCrossRefData& refs, const QString& kind, const QString& fileName) {
        calls.append(kind + u':' + fileName);
        auto* info = new CCrossRefInfo;
        info->SetFileName(fileName);
        // An ordinary visible position, so a hidden one found later must have been set by the
        // rebuild.
        info->m_nRow = 1;
        refs.Add(info);
    }
    void BuildILCrossRef(CCrossRefData& r, CILData&, const QString& f) override { Record(r, u"IL"_qs, f); }
    void BuildSTCrossRef(CCrossRefData& r, CILData&, const QString& f) override { Record(r, u"ST"_qs, f); }
    void BuildLDCrossRef(CCrossRefData& r, CLDData&, const QString& f) override { Record(r, u"LD"_qs, f); }
    void BuildSFCCrossRef(CCrossRefData& r, CSFCData&, const QString& f) override { Record(r, u"SFC"_qs, f); }
    // Leaves no row behind; the case expects this call on the second rebuild as well.
    void BuildConfigCrossRef(CCrossRefData&, CDataManageCenter&) override { calls.append(u"config"_qs); }
};

TEST_F(ProjectSearchTest, CrossReferenceIsBuiltForUnitsItDoesNotHoldYet) {
    RecordingBuilders builders;
    ICrossRefBuilders* previous = SetCrossRefBuilders(&builders);
    AddProgram(FILE_CATEGORY_SUB, u"Mixer"_qs, u"LD X0\n"_qs);
    AddProgram(FILE_CATEGORY_SUB, u"Dosing"_qs, u"x := 1;\n"_qs, FILE_TYPE_ST);
    const std::uint32_t sealed = AddProgram(FILE_CATEGORY_SUB, u"Sealed"_qs, u"LD X1\n"_qs);
    SetEntry(sealed, [](tagFileProp& e) { e.dwProtect = FILE_PROTECT_PASSWORD; });
    const std::uint32_t library = AddProgram(FILE_CATEGORY_FB, u"FB_Lib"_qs, u"LD X2\n"_qs);
    // Marked as a library unit, FB_Lib must be missing from the recorded calls.
    SetEntry(library, [](tagFileProp& e) { e.dwLibrary = 1; });

    RebuildCrossReference();
    EXPECT_EQ(builders.calls,
              (QStringList{u"IL:Mixer.IL"_qs, u"ST:Dosing.ST"_qs, u"IL:Sealed.IL"_qs, u"config"_qs}));
    // Index 2 is Sealed because the recorder adds one row per call, in the order Mixer, Dosing,
    // Sealed.
    const CCrossRefInfo& hidden = *hub->GetCrossRefData()->GetCrossRefArray()->at(2);
    EXPECT_EQ(hidden.GetFileName(), u"Sealed.IL"_qs);
    EXPECT_TRUE(CCrossRefInfo::IsHiddenPosition(hidden.m_nRow)) << "a protected unit's positions are hidden";
    EXPECT_FALSE(CCrossRefInfo::IsHiddenPosition(hub->GetCrossRefData()->GetCrossRefArray()->at(0)->m_nRow));
    builders.calls.clear();
    RebuildCrossReference();
    EXPECT_EQ(builders.calls, QStringList{u"config"_qs}) << "units already present are not rebuilt";
    // The builders object is local to this case; leaving it installed would keep a pointer to a
    // destroyed object.
    SetCrossRefBuilders(previous);
}

} // namespace
