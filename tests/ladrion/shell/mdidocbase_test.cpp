/*
 * Follows project documents from opening to saving: which files open at all, what the save
 * question says, how the first save numbers a unit, and how protection, edit locks, placement
 * checks and titles behave. Tests usually add a unit to the project, open it by its file id and
 * act on the document they get. Answers to message boxes are queued before the call that shows
 * them, and the boxes are then checked by key and text. The project file writer and the main
 * frame's modes are shared between tests, so a test that changes them sets them back.
 */
#include "docframework.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/textdoc.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/crypter.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/lvtlist.h"
#include "baslet/ladder/ldelement.h"
#include "platform/file.h"
#include "platform/formatter.h"
#include "platform/widgets/commandmanager.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/doctemplate.h"

#include <QAction>
#include <QFile>
#include <QSignalSpy>

namespace {

class MDIDocBaseTest : public DocFrameworkTest {
protected:
    // The cast relies on the fixture's templates creating StandInDoc objects. A failed opening
    // passes through as null, so callers check the result first.
    StandInDoc* Open(std::uint32_t id) { return static_cast<StandInDoc*>(theApp.OpenProjectFile(id)); }
    // A file that cannot be opened gives an empty array.
    QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(MDIDocBaseTest, FilesTheCipherRefusesOpenNoWindowAndNoMessage) {
    const QString shortFile = dir.filePath(u"POUS/short.IL"_qs);
    QFile file(shortFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Twenty bytes are too few for the cipher. Like the missing file, this one must be turned down
    // silently.
    file.write(QByteArray(20, 'x'));
    file.close();
    for (const QString& path : {dir.filePath(u"POUS/missing.IL"_qs), shortFile})
        EXPECT_EQ(theApp.GetTemplate(0)->OpenDocumentFile(path), nullptr);
    EXPECT_TRUE(Dialogs().Boxes().empty());

    // A file whose header marker is not accepted: "210174" and no window.
    const QString foreign = dir.filePath(u"POUS/foreign.IL"_qs);
    // Starts from a well-formed file, so that the marker changed below is the only thing wrong
    // with it.
    ASSERT_TRUE(CILData().SaveFile(foreign));
    QByteArray bytes = Bytes(foreign);
    // Looks for the marker in two-byte characters first and in single bytes after that. The length
    // is given because the literal contains zero bytes, at which a plain string would end: six
    // letters and the five zeros between them make 11.
    qsizetype marker = bytes.indexOf(QByteArray("Z\0E\0V\0A\0R\0O", 11));
    if (marker < 0)
        marker = bytes.indexOf("ZEVARO");
    ASSERT_GE(marker, 0);
    // One changed letter is enough, and it leaves the file's length and layout as they were.
    bytes[marker] = 'Q';
    QFile rewrite(foreign);
    ASSERT_TRUE(rewrite.open(QIODevice::WriteOnly));
    rewrite.write(bytes);
    rewrite.close();
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_EQ(theApp.GetTemplate(0)->OpenDocumentFile(foreign), nullptr);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210174"_qs});
    EXPECT_TRUE(GetDocManager().GetFrames().isEmpty());
}

TEST_F(MDIDocBaseTest, SaveQuestionNamesTheUnitAndNoOnABlockMarksTheBlocksChanged) {
    const std::uint32_t fb = AddUnit(FILE_CATEGORY_FB, FILE_TYPE_IL, u"Valve"_qs);
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    // Cancel keeps the document open and No lets it close. Only No on a function block also marks
    // the block list as changed; the same answer on a subroutine leaves it alone.
    const struct {
        std::uint32_t id;
        int answer;
        bool closes;
        bool blocksChanged;
    } cases[] = {{fb, platform::IDCANCEL, false, false},
                 {fb, platform::IDNO, true, true},
                 {sub, platform::IDNO, true, false}};
    for (const auto& c : cases) {
        StandInDoc* doc = Open(c.id);
        ASSERT_NE(doc, nullptr);
        // Cleared for each case, so that a mark found afterwards comes from this answer.
        theApp.ClearFbListChanged();
        doc->SetModifiedFlag();
        Dialogs().ExpectBox(c.answer);
        EXPECT_EQ(doc->SaveModified(), c.closes);
        EXPECT_EQ(theApp.IsFbListChanged() != 0, c.blocksChanged);
        EXPECT_EQ(Dialogs().Boxes().back().key, u"211115"_qs);
        EXPECT_EQ(Dialogs().Boxes().back().text,
                  platform::FormatText(g_language.GetString(u"211115"_qs), theApp.GetFileDisplayName(c.id)));
        // The next case may open the same unit again and should find it unmodified.
        doc->SetModifiedFlag(false);
    }

    // A document of no project entry is named by "211113".
    CDocument* loose = theApp.GetTemplate(0)->OpenDocumentFile({});
    ASSERT_NE(loose, nullptr);
    loose->SetModifiedFlag();
    Dialogs().ExpectBox(platform::IDNO);
    EXPECT_TRUE(loose->SaveModified());
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(g_language.GetString(u"211113"_qs)));
}

TEST_F(MDIDocBaseTest, FirstSaveGivesAProvisionalNumberAFinalOneAndWritesTheProject) {
    int writes = 0;
    // Counts the writes and reports success each time, because the count is above zero once it has
    // been raised.
    CMDIDocBase::SetProjectFileWriter([&] { return ++writes > 0; });
    AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL); // takes number 0
    const std::uint32_t fresh = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    const std::uint32_t kept = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    // The number 300 is provisional and is replaced at the first save by 1, since 0 is taken. The
    // number 256 is already final and stays.
    SetEntry(fresh, [](tagFileProp& e) { e.nNumber = 300; });
    SetEntry(kept, [](tagFileProp& e) { e.nNumber = 256; });

    StandInDoc* doc = Open(fresh);
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag();
    // The save command, as the menu and toolbar give it.
    QAction* save = GetCommandManager().GetAction(ID_FILE_SAVE);
    // Brings the action's enabled state up to date, since a disabled QAction ignores trigger().
    GetCommandManager().UpdateActions();
    EXPECT_TRUE(save->isEnabled());
    save->trigger();
    EXPECT_FALSE(doc->IsModified());
    tagFileProp entry;
    ASSERT_TRUE(centre.GetFileProp(fresh, entry));
    EXPECT_EQ(entry.nNumber, 1);
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(save->isEnabled()) << "nothing left to save";

    doc = Open(kept);
    ASSERT_TRUE(doc->DoFileSave());
    ASSERT_TRUE(centre.GetFileProp(kept, entry));
    EXPECT_EQ(entry.nNumber, 256);
    // Nothing was renumbered, so the project file is not written again.
    EXPECT_EQ(writes, 1);
    // The writer refers to the local counter, so it must be removed before the test returns.
    CMDIDocBase::SetProjectFileWriter({});
}

TEST_F(MDIDocBaseTest, APasswordGivenAfterOpeningIsTheOneTheFileKeeps) {
    const std::uint32_t id = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    StandInDoc* doc = Open(id);
    ASSERT_NE(doc, nullptr);
    // The file was opened without a password, so the protection has to reach it through the
    // document when it is saved.
    doc->SetProtection(CProtection::FromPassword(u"later"_qs));
    ASSERT_TRUE(doc->OnSaveDocument(PathOf(id)));
    int match = 0;
    ASSERT_TRUE(CCrypter::VerifyPSW(PathOf(id), u"later"_qs, kDocHeaderLength, match, 0));
    // The return value only says that the file could be checked; whether the password fits comes
    // back in match.
    EXPECT_EQ(match, 1);
}

TEST_F(MDIDocBaseTest, ReadOnlyOrVanishedFilesAreNotOverwritten) {
    const std::uint32_t gone = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    StandInDoc* doc = Open(gone);
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag();
    // Removes the file behind the open document's back. The save must then report the path and
    // must not create the file anew, and the document stays modified so its changes are not taken
    // for saved.
    QFile::remove(PathOf(gone));
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210587"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(PathOf(gone)));
    EXPECT_FALSE(QFile::exists(PathOf(gone)));
    EXPECT_TRUE(doc->IsModified());

    // A save the cipher cannot write: no message, still modified.
    const size_t boxes = Dialogs().Boxes().size();
    // The folder does not exist, so writing fails. OnSaveDocument reports this only by its result;
    // it shows no box of its own.
    EXPECT_FALSE(doc->OnSaveDocument(dir.filePath(u"no/folder/x.IL"_qs)));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Dialogs().Boxes().size(), boxes);
}

TEST_F(MDIDocBaseTest, EditLocksFollowTheMainFrame) {
    CMainFrame* frame = theApp.GetMainFrame();
    StandInDoc doc;
    // Monitoring locks the document unless online editing is on as well. An operation other than 0
    // locks it in either case, as the row 4, 1, 1 shows, and also keeps a modified document from
    // counting as one that needs saving.
    const struct {
        int operation;
        int monitoring;
        int onlineEdit;
        bool locked;
    } cases[] = {{0, 0, 0, false}, {0, 1, 0, true}, {0, 1, 1, false}, {6, 0, 0, true}, {4, 1, 1, true}};
    for (const auto& c : cases) {
        frame->SetOperation(c.operation);
        frame->SetMonitoring(c.monitoring);
        frame->SetOnlineEdit(c.onlineEdit);
        EXPECT_EQ(doc.IsEditLocked(), c.locked) << c.operation << c.monitoring << c.onlineEdit;
        doc.SetModifiedFlag();
        EXPECT_EQ(doc.NeedsSave(), c.operation == 0);
    }
    // The main frame outlives this test, so its modes go back to zero for the tests that follow.
    frame->SetOperation(0);
    frame->SetMonitoring(0);
    frame->SetOnlineEdit(0);
}

// A text document over a protected IL program.
class LockedTextDoc : public CTextDoc {
public:
    // Supplies an empty program only. The protection comes with the encrypted file that the test
    // opens into it.
    LockedTextDoc() {
        auto data = std::make_unique<CILData>();
        SetProgramData(std::move(data));
    }
    int reloads = 0;
    bool readOnly = false;
    void ReloadProgram() override { ++reloads; }
    void SetReadOnly(bool on) override { readOnly = on; }
};

TEST_F(MDIDocBaseTest, ProtectedTextDocumentIsLockedUntilUnlocked) {
    const std::uint32_t id = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL);
    // The file is encrypted on disk before it is opened, so the program is loaded as a protected
    // one.
    ASSERT_TRUE(CCrypter::EncryptFileW(PathOf(id), u"pw"_qs, kDocHeaderLength, kDocCryptFlagPos));
    LockedTextDoc doc;
    ASSERT_TRUE(static_cast<CILData*>(doc.GetProgramData())->OpenFile(PathOf(id)));
    ASSERT_TRUE(doc.IsCrypted());
    // The flag is kept though the lock hides it: IsModified() gives false here and true after the
    // unlock below, without being set again.
    doc.SetModifiedFlag();
    EXPECT_TRUE(doc.IsLocked());
    EXPECT_FALSE(doc.IsModified()) << "a locked document has nothing to save";
    EXPECT_TRUE(doc.IsEditLocked());
    // Even with monitoring off the text stays read-only, because the lock alone is reason enough.
    doc.SetMonitorMode(0);
    EXPECT_TRUE(doc.readOnly);

    // An attempt that did not unlock changes nothing and reloads nothing. A successful one reloads
    // the program once, and a later false does not lock it again.
    doc.SetUnlocked(false);
    EXPECT_EQ(doc.reloads, 0);
    doc.SetUnlocked(true);
    EXPECT_EQ(doc.reloads, 1);
    EXPECT_FALSE(doc.IsLocked());
    EXPECT_TRUE(doc.IsModified());
    doc.SetOnlineEditMode(0);
    EXPECT_FALSE(doc.readOnly);
    doc.SetUnlocked(false);
    EXPECT_FALSE(doc.IsLocked()) << "an unlock lasts";
}

TEST_F(MDIDocBaseTest, PlacementChecksByCodeContextAndUnit) {
    // Adds one unit for each category used in the table. Category 3 is left out, as it stands for
    // a document without a project entry.
    std::map<int, std::uint32_t> unitOf; // category -> file id
    for (std::uint32_t category : {0u, 1u, 2u, 4u, 5u})
        unitOf[int(category)] = AddUnit(category, FILE_TYPE_IL);
    // Several neighbouring rows differ in one value, to show which input decides. With code 3 in
    // context 2, classes 5 and 6 are refused and class 4 passes, while in context 1 class 5 passes
    // too. With code 0 in context 3, OUT is refused in category 1 and accepted in category 0.
    // Codes 6 and 7 mirror each other in categories 4 and 5.
    const struct {
        int code;
        int context;
        int category; // 3: no project entry
        QString instruction;
        quint16 insClass;
        QString message; // empty: valid
    } cases[] = {
        {-1, 3, 3, u"LD"_qs, 0, {}},
        {0, 0, 1, u"STL"_qs, 0, u"E1112"_qs},
        {0, 0, 1, u"RET"_qs, 0, u"E1112"_qs},
        {0, 0, 1, u"OUT"_qs, 0, {}},
        {0, 3, 1, u"OUT"_qs, 0, u"E1112"_qs},
        {0, 3, 0, u"OUT"_qs, 0, {}},
        {1, 3, 1, u"SRET"_qs, 0, {}},
        {1, 3, 0, u"SRET"_qs, 0, u"E1113"_qs},
        {2, 3, 2, u"IRET"_qs, 0, {}},
        {2, 3, 3, u"IRET"_qs, 0, u"E1114"_qs},
        {3, 2, 1, u"PLS"_qs, 5, u"E1117"_qs},
        {3, 2, 1, u"PLS"_qs, 6, u"E1117"_qs},
        {3, 1, 1, u"PLS"_qs, 5, {}},
        {3, 2, 1, u"PLS"_qs, 4, {}},
        {4, 2, 0, u"TRAN"_qs, 0, {}},
        {4, 1, 0, u"TRAN"_qs, 0, u"E1119"_qs},
        {5, 3, 2, u"FOR"_qs, 0, u"E1118"_qs},
        {5, 3, 4, u"FOR"_qs, 0, u"E1118"_qs},
        {5, 3, 5, u"FOR"_qs, 0, u"E1118"_qs},
        {5, 3, 1, u"FOR"_qs, 0, {}},
        {6, 3, 5, u"TON"_qs, 0, u"E1145"_qs},
        {6, 3, 4, u"TON"_qs, 0, {}},
        {7, 3, 4, u"CALL"_qs, 0, u"E0021"_qs},
        {7, 3, 5, u"CALL"_qs, 0, {}},
        {8, 3, 4, u"X"_qs, 0, {}},
        {65535, 3, 0, u"ZZZ"_qs, 0, u"E0001"_qs},
    };
    for (const auto& c : cases) {
        StandInDoc doc;
        if (c.category != 3)
            doc.SetFileId(int(unitOf[c.category]));
        tagCheckResult result;
        result.wCheckKind = 5; // an instruction
        result.nCheckCode = c.code;
        result.strInstruction = c.instruction;
        result.wInsClass = c.insClass;
        // A marker text: a valid result must leave the output as it was, not empty it.
        QString out = u"untouched"_qs;
        const bool valid = doc.ReportCheckResult(&result, false, c.context, out);
        EXPECT_EQ(valid, c.message.isEmpty()) << c.code << " " << c.context << " " << c.category;
        if (c.message.isEmpty()) {
            EXPECT_EQ(out, u"untouched"_qs);
            continue;
        }
        const QString text = g_language.GetString(c.message);
        // A key without a text would leave nothing to compare, so this is ruled out first.
        ASSERT_FALSE(text.isEmpty()) << c.message.toStdString();
        // The message normally names the instruction as GetInsByCheckRet gives it. For codes 5 and
        // 6 the text is used as it stands, and code 7 puts in the instruction's own string.
        QString expected = platform::FormatText(text, CLDElement::GetInsByCheckRet(result, 0));
        if (c.code == 5 || c.code == 6)
            expected = text;
        else if (c.code == 7)
            expected = platform::FormatText(text, c.instruction);
        EXPECT_EQ(out, expected) << c.code;
    }
    EXPECT_TRUE(Dialogs().Boxes().empty()) << "shown only when asked";
}

TEST_F(MDIDocBaseTest, TitlesCarryTheModifiedMarkWithinTheirBuffer) {
    const std::uint32_t id = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    StandInDoc* doc = Open(id);
    ASSERT_NE(doc, nullptr);
    // Attached after the opening, so only later changes are counted: one when the mark appears and
    // one when the save removes it.
    QSignalSpy titles(doc, &CDocument::titleChanged);
    doc->SetModifiedFlag();
    EXPECT_EQ(doc->GetTitle(), u"Fill *"_qs);
    EXPECT_EQ(doc->GetFrame()->windowTitle(), u"Fill *"_qs);
    ASSERT_TRUE(doc->DoFileSave());
    EXPECT_EQ(doc->GetTitle(), u"Fill"_qs);
    EXPECT_EQ(titles.size(), 2);
    doc->UpdateTitle();
    EXPECT_EQ(titles.size(), 2) << "an unchanged title refreshes nothing";

    // The title is limited to 515 characters with the mark included. Of the 600 letters 513 remain
    // and the last two places go to the space and the star, so a long name cannot push the mark
    // out.
    SetEntry(id, [](tagFileProp& e) { e.strName = QString(600, u'n'); });
    // Drops the old title, so the next one is built from the changed name.
    doc->SetTitle({});
    doc->SetModifiedFlag();
    EXPECT_EQ(doc->GetTitle().size(), 515);
    EXPECT_TRUE(doc->GetTitle().endsWith(u" *"_qs));
}

} // namespace
