/*
 * Exercises opening project units by id through theApp, together with the lookups and step jumps
 * that rest on the same unit entries. The tests add units through the fixture, change their
 * entries or the bytes on disk, and then look at the returned document, the message keys and the
 * open windows. Dialog answers are queued before the call that will show the dialog, so the
 * recorded prompts and boxes tell which questions a call asked. A unit's entry and its file can
 * disagree, and much of what is tested is which of the two decides.
 */
#include "docframework.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crypter.h"
#include "baslet/elements/customvardata.h"
#include "platform/widgets/docmanager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

namespace {

using OpenProjectFileTest = DocFrameworkTest;

// Passing accepted as false plays the user cancelling the prompt; the text then stays empty.
platform::PromptAnswer Typed(const QString& text, bool accepted = true) {
    platform::PromptAnswer answer;
    answer.accepted = accepted;
    answer.text = text;
    return answer;
}

// Three attempts run in order on one unit: cancel, wrong password, right password. Only the last
// may unlock it, and a further open must reuse the window.
TEST_F(OpenProjectFileTest, ProtectedUnitAsksItsPasswordOnceAndOpensOnce) {
    const std::uint32_t id = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Mixer"_qs);
    ASSERT_TRUE(CCrypter::EncryptFileW(PathOf(id), u"pw"_qs, kDocHeaderLength, kDocCryptFlagPos));
    // The encrypted file and the mark in the entry are set separately, because encrypting the file
    // directly leaves the entry untouched.
    SetEntry(id, [](tagFileProp& e) { e.dwProtect = FILE_PROTECT_PASSWORD; });

    Dialogs().ExpectPrompt(Typed({}, false));
    EXPECT_EQ(theApp.OpenProjectFile(id), nullptr) << "cancelled";
    Dialogs().ExpectPrompt(Typed(u"wrong"_qs));
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(theApp.OpenProjectFile(id), nullptr);
    // The list covers both failed attempts. One key in it means the wrong password was reported
    // and the cancelled prompt stayed silent.
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210374"_qs});
    EXPECT_FALSE(theApp.IsUnitUnlocked(id));

    Dialogs().ExpectPrompt(Typed(u"pw"_qs));
    CMDIDocBase* doc = theApp.OpenProjectFile(id);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Dialogs().Prompts().back().kind, platform::PromptKind::Password);
    EXPECT_EQ(doc->GetFileId(), int(id));
    EXPECT_TRUE(doc->IsUnlocked());
    EXPECT_TRUE(doc->IsCrypted());
    // The file remains encrypted on disk, so IsCrypted holds while IsLocked does not: the password
    // frees the document without removing the protection.
    EXPECT_FALSE(doc->IsLocked());
    EXPECT_TRUE(theApp.IsUnitUnlocked(id));
    EXPECT_EQ(doc->GetTitle(), u"Mixer"_qs);

    // Counted after the successful open, so an equal count below proves that reopening asks
    // nothing.
    const size_t prompts = Dialogs().Prompts().size();
    EXPECT_EQ(theApp.OpenProjectFile(id), doc) << "the open window is activated";
    EXPECT_EQ(Dialogs().Prompts().size(), prompts);
    EXPECT_EQ(GetDocManager().GetFrames().size(), 1);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// Separates three states that could be confused: an unreadable file, a protected file that no
// longer deciphers, and a readable file whose entry wrongly claims protection. None of them may
// lead to a password prompt.
TEST_F(OpenProjectFileTest, OnlyAUnitInTheProtectedFormAsksForItsPassword) {
    // An ASSERT inside the lambda leaves only the lambda, so after a failed open the test records
    // the failure and carries on. The local QFile closes on return, which flushes the bytes before
    // the unit is opened.
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    const QByteArray overwritten = "written over by another program; no unit any more";
    const std::uint32_t damaged = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Damaged"_qs);
    write(PathOf(damaged), overwritten);
    const std::uint32_t markedDamaged = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Marked"_qs);
    write(PathOf(markedDamaged), overwritten);
    // Same bytes as the unit before, but with the password mark, to show that the mark alone does
    // not bring up a prompt.
    SetEntry(markedDamaged, [](tagFileProp& e) { e.dwProtect = FILE_PROTECT_PASSWORD; });
    // Cut off inside the stored password: the protected form no longer deciphers.
    const std::uint32_t cut = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Cut"_qs);
    ASSERT_TRUE(CCrypter::EncryptFileW(PathOf(cut), u"pw"_qs, kDocHeaderLength, kDocCryptFlagPos));
    QFile whole(PathOf(cut));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    // The argument is read before write() truncates the same path, so the first 42 bytes are
    // already in memory when the file is emptied.
    write(PathOf(cut), whole.read(2 + 40));
    whole.close();
    SetEntry(cut, [](tagFileProp& e) { e.dwProtect = FILE_PROTECT_PASSWORD; });
    // A mark the file does not carry (the unit was unprotected outside the IDE).
    const std::uint32_t plain = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Plain"_qs);
    SetEntry(plain, [](tagFileProp& e) { e.dwProtect = FILE_PROTECT_PASSWORD; });

    for (const std::uint32_t id : {damaged, markedDamaged, cut}) {
        // Boxes accumulate over the loop, so each round compares with its own starting count.
        const size_t before = Dialogs().Boxes().size();
        Dialogs().ExpectBox(platform::IDOK);
        EXPECT_EQ(theApp.OpenProjectFile(id), nullptr) << id;
        // Must be an ASSERT: back() below needs at least one recorded box.
        ASSERT_EQ(Dialogs().Boxes().size(), before + 1) << id;
        const platform::MessageBoxRequest& box = Dialogs().Boxes().back();
        EXPECT_EQ(box.key, u"3962003"_qs) << id;
        EXPECT_TRUE(box.text.contains(theApp.GetFileDisplayName(int(id)))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(PathOf(id))) << box.text.toStdString();
    }
    // The mark is ignored when the content is plain, so this unit opens with no password, unlike
    // the three above.
    EXPECT_NE(theApp.OpenProjectFile(plain), nullptr);
    EXPECT_TRUE(Dialogs().Prompts().empty());
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// Refusals fall into three groups: 210172 for an unknown id, a missing template or an empty path;
// 210350 for a file that is gone; and silence for library units.
TEST_F(OpenProjectFileTest, RefusedOpensSayWhyOrNothing) {
    const std::uint32_t chart = AddUnit(FILE_CATEGORY_MAIN, FILE_TYPE_SFC); // no SFC template yet
    const std::uint32_t gone = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    QFile::remove(PathOf(gone));
    const std::uint32_t library = AddUnit(FILE_CATEGORY_FB, FILE_TYPE_IL);
    // Two ways of belonging to a library are covered: the dwLibrary flag here, and the library
    // protection value on the next unit.
    SetEntry(library, [](tagFileProp& e) { e.dwLibrary = 1; });
    const std::uint32_t sealed = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    SetEntry(sealed, [](tagFileProp& e) { e.dwProtect = FILE_PROTECT_LIBRARY; });
    const std::uint32_t pathless = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    SetEntry(pathless, [](tagFileProp& e) { e.strPath.clear(); });

    const struct {
        std::uint32_t id;
        QString key; // empty: no message
    } cases[] = {{4711, u"210172"_qs}, {chart, u"210172"_qs}, {pathless, u"210172"_qs},
                 {gone, u"210350"_qs}, {library, {}},         {sealed, {}}};
    for (const auto& c : cases) {
        const size_t before = Dialogs().Boxes().size();
        if (!c.key.isEmpty())
            Dialogs().ExpectBox(platform::IDOK);
        EXPECT_EQ(theApp.OpenProjectFile(c.id), nullptr) << c.id;
        // The count has to match exactly, so a box shown for a silent case fails here as well.
        ASSERT_EQ(Dialogs().Boxes().size(), before + (c.key.isEmpty() ? 0 : 1)) << c.id;
        if (!c.key.isEmpty()) {
            EXPECT_EQ(Dialogs().Boxes().back().key, c.key) << c.id;
        }
    }
    // Index 3 follows from the order of cases: 4711, chart and pathless fill boxes 0 to 2, and
    // gone comes fourth. Reordering the table breaks this line.
    EXPECT_TRUE(Dialogs().Boxes()[3].text.contains(PathOf(gone)));
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(theApp.OpenFirstProgram(), nullptr) << "the main program has no template";
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210172"_qs);
    EXPECT_TRUE(GetDocManager().GetFrames().isEmpty());
}

TEST_F(OpenProjectFileTest, MainProgramOpensWithTheFlagSetOnlyDuringTheCall) {
    const std::uint32_t main = AddUnit(FILE_CATEGORY_MAIN, FILE_TYPE_IL);
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    // Guards the setup: the main program has to be the unit with id 1, hence it is added first.
    ASSERT_EQ(main, 1u);
    auto* first = static_cast<StandInDoc*>(theApp.OpenFirstProgram());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->openingMainSeen, 1);
    EXPECT_EQ(theApp.IsOpeningMainProgram(), 0);
    auto* other = static_cast<StandInDoc*>(theApp.OpenProjectFile(sub));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->openingMainSeen, 0);

    // The mark is set only after the first open, so the same unit is seen opening and then being
    // refused.
    SetEntry(main, [](tagFileProp& e) { e.dwProtect = FILE_PROTECT_PASSWORD; });
    GetDocManager().CloseAllDocuments();
    // Delivers pending deferred deletions at once, as no event loop is running here. Neither first
    // nor other may be used after this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(theApp.OpenFirstProgram(), nullptr) << "a protected main program is not opened at start";
}

// The requested type is only a wish. With editor 0 a subroutine asked for as SFC is made as LD,
// and type 9 becomes IL, LD or ST for editors 1, 2 and 3. A main program keeps SFC even though the
// editor is 1.
TEST_F(OpenProjectFileTest, NewUnitsTakeTheirEditorsLanguageAndGetTheirFile) {
    const struct {
        int defaultEditor;
        std::uint32_t category;
        std::uint32_t type;
        std::uint32_t made;
    } cases[] = {
        {0, FILE_CATEGORY_SUB, FILE_TYPE_SFC, FILE_TYPE_LD},
        {1, FILE_CATEGORY_SUB, 9, FILE_TYPE_IL},
        {3, FILE_CATEGORY_FB, 9, FILE_TYPE_ST},
        {2, FILE_CATEGORY_FC, 9, FILE_TYPE_LD},
        {1, FILE_CATEGORY_MAIN, FILE_TYPE_SFC, FILE_TYPE_SFC},
    };
    for (const auto& c : cases) {
        // The default editor has to be set before AddUnit, since the unit's type is settled when
        // it is added.
        centre.SetProjectInfo(u"M1"_qs, {}, {}, c.defaultEditor);
        const std::uint32_t id = AddUnit(c.category, c.type);
        tagFileProp entry;
        ASSERT_TRUE(centre.GetFileProp(id, entry));
        EXPECT_EQ(entry.dwType, c.made) << c.category << " " << c.type;
        // The reader is picked by the type in the entry, not the requested one, so a successful
        // OpenFile shows that the file was written in the language the entry names.
        std::unique_ptr<CBaseData> data = theApp.GetProjectData(int(entry.dwType));
        ASSERT_TRUE(data->OpenFile(entry.strPath)) << entry.strPath.toStdString();
        EXPECT_EQ(data->m_LVTList.m_nPOUType, int(c.category));
    }
    const std::uint32_t vars = AddUnit(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS);
    EXPECT_TRUE(CCustomVarData().OpenFile(PathOf(vars)));
}

// The library unit is both ST and password protected, yet it counts only for CountFilesOfType. The
// two Has queries turn true only once the project has such a unit of its own.
TEST_F(OpenProjectFileTest, EntryQueries) {
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    const std::uint32_t library = AddUnit(FILE_CATEGORY_FB, FILE_TYPE_ST);
    SetEntry(library, [](tagFileProp& e) {
        e.dwLibrary = 1;
        e.dwProtect = FILE_PROTECT_PASSWORD;
    });
    std::uint32_t found = 0;
    EXPECT_TRUE(theApp.FindFileIdByPath(PathOf(sub), found));
    EXPECT_EQ(found, sub);
    EXPECT_FALSE(theApp.FindFileIdByPath(PathOf(sub).toUpper(), found)) << "letter case counts";
    EXPECT_FALSE(theApp.FindFileIdByPath(PathOf(sub).chopped(1), found)) << "the whole path counts";
    EXPECT_EQ(theApp.CountFilesOfType(FILE_TYPE_ST), 1) << "library entries count";
    EXPECT_FALSE(theApp.HasSTPrograms());
    EXPECT_FALSE(theApp.HasProtectedProgramUnits());
    const std::uint32_t st = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_ST);
    SetEntry(st, [](tagFileProp& e) { e.dwProtect = FILE_PROTECT_PASSWORD; });
    EXPECT_TRUE(theApp.HasSTPrograms());
    EXPECT_TRUE(theApp.HasProtectedProgramUnits());
    EXPECT_EQ(theApp.GetFileIcon(st), int(FILE_CATEGORY_SUB));
    // An unknown id yields the icon of a non-program unit and an empty name instead of an error.
    EXPECT_EQ(theApp.GetFileIcon(999), int(FILE_CATEGORY_NO_POU));
    EXPECT_TRUE(theApp.GetFileDisplayName(999).isEmpty());
}

// Both blocks get the same step starts, so the file id tells which one was opened and the position
// tells which line.
TEST_F(OpenProjectFileTest, StepsLeadToTheirUnitAndLine) {
    const std::uint32_t chart = AddUnit(FILE_CATEGORY_MAIN, FILE_TYPE_SFC);
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    const std::uint32_t fb = AddUnit(FILE_CATEGORY_FB, FILE_TYPE_IL, u"Valve"_qs);
    // Lines start at steps 0, 10 and 20. Step 15 lies between the second and third start and so
    // belongs to line index 1.
    WriteSteps(sub, {0, 10, 20});
    WriteSteps(fb, {0, 10, 20});
    ASSERT_NE(chart, 0u);

    // Without an instance the program units are searched; the chart is skipped.
    theApp.GotoProgramStep(15);
    auto* doc = qobject_cast<CMDIDocBase*>(GetDocManager().GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetFileId(), int(sub));
    EXPECT_EQ(static_cast<StandInView*>(doc->FindEditView())->position, (QList<int>{1, 0, -1, -1}));

    // A step of an instance's code opens its block at the step less the instance's first step.
    CVarItem* instance = hub->GetVarCompileData()->AddVar(u"v1"_qs);
    instance->m_dwKind = kVarKindFbInstance;
    // Spelled in capitals although the unit is named Valve: the type name is matched to its block
    // without regard to case.
    instance->m_strTypeName = u"VALVE"_qs;
    // Step 125 lies within 100 to 130. Less the first step it is 25, which is past the start at 20
    // and gives line index 2.
    instance->m_nStepStart = 100;
    instance->m_nStepEnd = 130;
    theApp.GotoProgramStep(125);
    doc = qobject_cast<CMDIDocBase*>(GetDocManager().GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetFileId(), int(fb));
    EXPECT_EQ(static_cast<StandInView*>(doc->FindEditView())->position, (QList<int>{2, 0, -1, -1}));
}

// Ids such as 0xF3010 belong to no added unit; the second argument selects the template, and the
// title comes from the language table.
TEST_F(OpenProjectFileTest, FixedTemplatesTitleTheirDocumentsAndAFailedItemLeavesNoWindow) {
    CMDIDocBase* usage = theApp.OpenProjectFile(0xF3010, 10);
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->GetTitle(), g_language.GetString(u"210369"_qs));
    EXPECT_EQ(theApp.OpenProjectFile(0xF3011, 5), nullptr) << "no template for the system block";

    // Replaces the document made for template 13 by one whose item fails to load. The templates
    // are registered again afterwards so that the replacement takes effect.
    SetTemplateDocument(13, [] {
        auto* doc = new StandInDoc;
        doc->itemLoads = false;
        return doc;
    });
    RegisterDocTemplates();
    // The usage window from above is still open, so the frame count is compared with this value
    // and not with zero.
    const qsizetype frames = GetDocManager().GetFrames().size();
    EXPECT_EQ(theApp.OpenProjectFile(0xF0000, 13), nullptr);
    EXPECT_EQ(GetDocManager().GetFrames().size(), frames);
}

} // namespace
