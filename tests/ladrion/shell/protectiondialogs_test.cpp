// The unit password, project password and batch protection dialogs over units of a temp project written
// by the real documents, with the real cross-reference table and editors open on them.

#include "docframework.h"
#include "legacyprotection.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/cryptdlg.h"
#include "ladrion/maintenance/filecryptdlg.h"
#include "ladrion/maintenance/projcryptdlg.h"
#include "ladrion/maintenance/unitprotection.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crypter.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/elements/crossrefdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Short names for the header length and the flag position that the cipher calls below take.
constexpr int H = ZQM::kDocHeaderLength;
constexpr int F = ZQM::kDocCryptFlagPos;

QByteArray Read(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Matches(const QString& path, const QString& password) {
    int match = 0;
    // The call has to succeed and also set match, so a file that cannot be checked counts as not
    // matching.
    return CCrypter::VerifyPSW(path, password, H, match, 0) && match;
}

// Types the text; one with a tab or a letter beyond the keyboard's keys is pasted in.
void Type(QWidget* dialog, int id, const QString& text) {
    auto* edit = Control<QLineEdit>(dialog, id);
    edit->clear();
    // Key events cover a text such as "Ab 1~"; "a\tb" goes in through insert, because a tab key
    // event can move the focus instead of adding a character.
    if (IsPrintablePassword(text))
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// Counts workspace refreshes through the application's hook and offers helpers that put a unit and
// its cross-reference rows into a known state. The dialogs under test work on the same files,
// entries and rows.
class ProtectionTest : public DocFrameworkTest {
protected:
    void SetUp() override {
        DocFrameworkTest::SetUp();
        theApp.GetProjectHooks().refreshWorkspace = [this] { ++rebuilds; };
    }
    void TearDown() override {
        // The hook captures this fixture, so it is cleared before the fixture goes away.
        theApp.GetProjectHooks().refreshWorkspace = {};
        DocFrameworkTest::TearDown();
    }
    // Cross-reference rows of the unit's file name in two spellings, and one of another file.
    void AddUses(const QString& fileName) {
        // For Valve.IL this adds rows for VALVE.IL, valve.il and OTHER.IL. Marking the unit must
        // reach the first two whatever their case and leave the third alone.
        for (const QString& name : {fileName.toUpper(), fileName.toLower(), u"OTHER.IL"_qs}) {
            auto* info = new CCrossRefInfo;
            info->SetElemName(u"M0"_qs);
            info->SetFileName(name);
            info->m_nRow = 3;
            hub->GetCrossRefData()->Add(info);
        }
    }
    // Which cross-reference rows are marked encrypted, in the order added.
    QList<bool> Marked() const {
        QList<bool> marks;
        // The mark is carried by the row number itself, so it is read from m_nRow and not from a
        // flag of its own.
        for (const CCrossRefInfo* info : *hub->GetCrossRefData()->GetCrossRefArray())
            marks << CCrossRefInfo::IsHiddenPosition(info->m_nRow);
        return marks;
    }
    // Protects a unit without a dialog: the file is encrypted and the project entry marked, as
    // both are looked at later. The id is handed back so the call can wrap AddUnit.
    std::uint32_t Protect(std::uint32_t id, const QString& password) {
        EXPECT_TRUE(CCrypter::EncryptFileW(PathOf(id), password, H, F));
        SetEntry(id, [](tagFileProp& entry) { entry.dwProtect = FILE_PROTECT_PASSWORD; });
        return id;
    }
    int rebuilds = 0;
};

// Protect: each refusal keeps the dialog open with what was typed; then the file is protected, the
// unit's cross-reference rows marked and its modified editor saved first and closed.
TEST_F(ProtectionTest, ProtectAUnit) {
    const std::uint32_t id = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Valve"_qs);
    const QString path = PathOf(id);
    AddUses(QFileInfo(path).fileName());
    StandInDoc* doc = static_cast<StandInDoc*>(theApp.OpenProjectFile(id));
    ASSERT_NE(doc, nullptr);
    doc->data.SetText(u"LD X1"_qs);
    // The new text exists only in the editor at this point, which lets the case tell whether the
    // dialog saved it.
    doc->SetModifiedFlag(true);

    // The second argument chooses the job: true protects, false unprotects.
    CCryptDlg dialog(path, true);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.windowTitle(), platform::LookupText(u"210414"_qs));
    // An empty password gives 210416, even with a differing confirmation. A tab or an accented
    // letter gives 210678 although both fields agree, a missing confirmation 210417 and a
    // differing one 210418.
    const struct {
        const char16_t* password;
        const char16_t* confirm;
        const char* key;
    } refusals[] = {
        {u"", u"x", "210416"},   {u"a\tb", u"a\tb", "210678"}, {u"caf\u00e9", u"caf\u00e9", "210678"},
        {u"abc", u"", "210417"}, {u"abc", u"abd", "210418"},
    };
    const QByteArray before = Read(path);
    for (const auto& r : refusals) {
        Type(&dialog, CCryptDlg::IDC_PASSWORD, QString::fromUtf16(r.password));
        Type(&dialog, CCryptDlg::IDC_CONFIRM, QString::fromUtf16(r.confirm));
        Dialogs().ExpectBox(platform::IDOK);
        Press(&dialog, CScrollDialog::IDOK);
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(r.key));
        // A result of 0 means the dialog has not been closed.
        EXPECT_EQ(dialog.result(), 0) << r.key;
        EXPECT_EQ(Control<QLineEdit>(&dialog, CCryptDlg::IDC_CONFIRM)->text(), QString::fromUtf16(r.confirm));
        // Unchanged bytes show two things: nothing was encrypted, and the modified editor was not
        // saved for a refused password either.
        EXPECT_EQ(Read(path), before) << r.key;
    }

    // The password runs from a space to a tilde, the first and last printable ASCII characters, so
    // both ends of the accepted range are used.
    Type(&dialog, CCryptDlg::IDC_PASSWORD, u"Ab 1~"_qs);
    Type(&dialog, CCryptDlg::IDC_CONFIRM, u"Ab 1~"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Press(&dialog, CScrollDialog::IDOK);
    EXPECT_EQ(Dialogs().Keys().last(), u"210421"_qs);
    EXPECT_EQ(dialog.result(), CScrollDialog::IDOK);
    EXPECT_TRUE(Matches(path, u"Ab 1~"_qs));
    // The two spellings of the unit's name are marked, the row of the other file is not.
    EXPECT_EQ(Marked(), (QList<bool>{true, true, false}));
    EXPECT_EQ(theApp.GetMainFrame()->FindFileFrame(int(id)), nullptr);
    CILData saved;
    // The protected file still opens through CILData, which gives its text and reports it as
    // encrypted.
    ASSERT_TRUE(saved.OpenFile(path));
    EXPECT_EQ(saved.GetText(), u"LD X1"_qs) << "the editor's changes were saved before";
    EXPECT_TRUE(saved.IsCrypted());
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(ProtectionTest, AnEditorThatCannotBeSavedOrAFileThatCannotBeRewrittenChangesNothing) {
    const std::uint32_t id = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Pump"_qs);
    const QString path = PathOf(id);
    StandInDoc* doc = static_cast<StandInDoc*>(theApp.OpenProjectFile(id));
    ASSERT_NE(doc, nullptr);
    // The modified flag makes the dialog try to save the editor first; with a folder in the file's
    // place that save fails and 210419 appears.
    doc->SetModifiedFlag(true);
    // The unit's place is taken by a folder: neither the editor nor the cipher can write it.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    CCryptDlg dialog(path, true);
    ASSERT_TRUE(dialog.OnInitDialog());
    Type(&dialog, CCryptDlg::IDC_PASSWORD, u"pw"_qs);
    Type(&dialog, CCryptDlg::IDC_CONFIRM, u"pw"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Press(&dialog, CScrollDialog::IDOK);
    EXPECT_EQ(Dialogs().Keys().last(), u"210419"_qs);
    // Without the flag there is nothing to save, so the second attempt gets as far as the
    // encryption and fails there with 210420.
    doc->SetModifiedFlag(false);
    Dialogs().ExpectBox(platform::IDOK);
    Press(&dialog, CScrollDialog::IDOK);
    EXPECT_EQ(Dialogs().Keys().last(), u"210420"_qs);
    EXPECT_EQ(dialog.result(), 0);
    // The editor is still open, so a failure at either step does not cost the user the window.
    EXPECT_NE(theApp.GetMainFrame()->FindFileFrame(int(id)), nullptr);

    CCryptDlg unprotect(path, false);
    ASSERT_TRUE(unprotect.OnInitDialog());
    Type(&unprotect, CCryptDlg::IDC_PASSWORD, u"pw"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Press(&unprotect, CScrollDialog::IDOK);
    // Unprotecting reports 210422 for a path that is not a readable unit file, the same key the
    // batch list shows for a damaged one.
    EXPECT_EQ(Dialogs().Keys().last(), u"210422"_qs);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// Unprotect accepts any character and either stored form; the wrong password leaves the file as it was,
// the right one saves the open editor even when unchanged, writes the file plain and unmarks the rows.
TEST_F(ProtectionTest, UnprotectAUnitOfEitherForm) {
    const std::uint32_t id = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Mixer"_qs);
    const QString path = PathOf(id);
    const QByteArray plain = Read(path);
    AddUses(QFileInfo(path).fileName());
    // The earlier form is written from a copy with the two bytes that end at the flag position set
    // to 1. It starts from the bytes read at the beginning, so the second round does not depend on
    // what the first left on disk.
    QByteArray flagged = plain;
    flagged[F - 1] = 1;
    flagged[F] = 1;
    const struct {
        // Chooses which stored form is written: false for the one EncryptFileW makes, true for the
        // earlier one.
        bool earlier;
        const char16_t* password;
    } cases[] = {{false, u"t\u00e9\tx"}, {true, u"Ab 1~"}};
    for (const auto& c : cases) {
        const QString password = QString::fromUtf16(c.password);
        if (c.earlier)
            ASSERT_TRUE(WriteEarlierProtectedForm(path, flagged, H, password));
        else
            ASSERT_TRUE(CCrypter::EncryptFileW(path, password, H, F));
        // The file was encrypted without the dialog, so its rows are marked by hand; otherwise the
        // check for unmarked rows would pass without any work by the dialog.
        hub->GetCrossRefData()->CryptChange(QFileInfo(path).fileName(), true);
        StandInDoc* doc = static_cast<StandInDoc*>(theApp.OpenProjectFile(id));
        ASSERT_NE(doc, nullptr);
        doc->data.SetText(u"LD X9"_qs);
        // The text was changed without setting the modified flag. Finding it on disk later proves
        // that the save does not depend on the flag.
        ASSERT_FALSE(doc->IsModified());

        CCryptDlg dialog(path, false);
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_TRUE(Control<QLineEdit>(&dialog, CCryptDlg::IDC_CONFIRM)->isHidden());
        // Taken after the editor was opened and right before the wrong password, so the comparison
        // covers that one attempt.
        const QByteArray stored = Read(path);
        Type(&dialog, CCryptDlg::IDC_PASSWORD, u"wrong"_qs);
        Dialogs().ExpectBox(platform::IDOK);
        Press(&dialog, CScrollDialog::IDOK);
        EXPECT_EQ(Dialogs().Keys().last(), u"210374"_qs);
        EXPECT_EQ(Read(path), stored) << "byte-identical";

        // In the first round this password holds an accented letter and a tab, which protecting
        // refuses with 210678 but unprotecting must accept.
        Type(&dialog, CCryptDlg::IDC_PASSWORD, password);
        Dialogs().ExpectBox(platform::IDOK);
        Press(&dialog, CScrollDialog::IDOK);
        EXPECT_EQ(Dialogs().Keys().last(), u"210424"_qs) << c.earlier;
        EXPECT_EQ(dialog.result(), CScrollDialog::IDOK);
        EXPECT_EQ(CCrypter::FormOf(path, H), CCrypter::DocumentForm::Plain);
        CILData saved;
        ASSERT_TRUE(saved.OpenFile(path));
        EXPECT_EQ(saved.GetText(), u"LD X9"_qs) << "the unchanged editor was saved first";
        EXPECT_FALSE(saved.IsCrypted());
        // The rows were added once, before the loop, so there are still three in either round.
        EXPECT_EQ(Marked(), (QList<bool>{false, false, false}));
        EXPECT_EQ(theApp.GetMainFrame()->FindFileFrame(int(id)), nullptr);
    }
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(ProtectionTest, ProjectPasswordRules) {
    CProjCryptDlg dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_EQ(dialog.windowTitle(), platform::LookupText(u"433"_qs));
    // Differing entries give 210418, a tab 210678, and an empty password with a confirmation
    // 210416. Two empty fields are not an error: they bring up the question 210788, and answering
    // No keeps the dialog open.
    const struct {
        const char16_t* password;
        const char16_t* confirm;
        const char* key;
        int answer;
    } refusals[] = {
        {u"abc", u"abd", "210418", platform::IDOK},
        {u"t\tb", u"t\tb", "210678", platform::IDOK},
        {u"", u"x", "210416", platform::IDOK},
        {u"", u"", "210788", platform::IDNO},
    };
    for (const auto& r : refusals) {
        Type(&dialog, CProjCryptDlg::IDC_PASSWORD, QString::fromUtf16(r.password));
        Type(&dialog, CProjCryptDlg::IDC_CONFIRM, QString::fromUtf16(r.confirm));
        Dialogs().ExpectBox(r.answer);
        Press(&dialog, CScrollDialog::IDOK);
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(r.key));
        EXPECT_EQ(dialog.result(), 0) << r.key;
    }
    // Both fields are still empty from the last refusal. Yes to the same question closes the
    // dialog with an empty password.
    Dialogs().ExpectBox(platform::IDYES);
    Press(&dialog, CScrollDialog::IDOK);
    EXPECT_EQ(dialog.result(), CScrollDialog::IDOK);
    EXPECT_TRUE(dialog.GetPassword().isEmpty());

    CProjCryptDlg again;
    ASSERT_TRUE(again.OnInitDialog());
    Type(&again, CProjCryptDlg::IDC_PASSWORD, u"s3cret"_qs);
    Type(&again, CProjCryptDlg::IDC_CONFIRM, u"s3cret"_qs);
    // No box is expected here: a valid pair is accepted without a message.
    Press(&again, CScrollDialog::IDOK);
    EXPECT_EQ(again.result(), CScrollDialog::IDOK);
    EXPECT_EQ(again.GetPassword(), u"s3cret"_qs);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// The batch list: program units only, by type and then name without regard to case; the counter follows
// the ticks and leaves the typed password alone.
class BatchTest : public ProtectionTest {
protected:
    void SetUp() override {
        ProtectionTest::SetUp();
        // Units are added out of order, so the order in the list must come from sorting. Two of
        // them share the name Alpha but differ in type, which shows whether the dialog tells units
        // apart by more than their names.
        ladder = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_LD, u"zeta"_qs);
        plainB = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"b_unit"_qs);
        sameName = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_LD, u"Alpha"_qs);
        alpha = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Alpha"_qs);
        locked = Protect(AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Cee"_qs), u"old"_qs);
        library = AddUnit(FILE_CATEGORY_FB, FILE_TYPE_IL, u"FB_Lib"_qs);
        // Library protection is a different value from password protection; this unit must not be
        // listed.
        SetEntry(library, [](tagFileProp& entry) { entry.dwProtect = FILE_PROTECT_LIBRARY; });
        removed = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Gone"_qs);
        SetEntry(removed, [](tagFileProp& entry) { entry.bRemoved = true; });
        // An entry that is no program unit.
        centre.CreateFileProp(FILE_TYPE_GVT, FILE_CATEGORY_NO_POU, CProjCenter::SUB_RANGE_LOW, {}, 0);
    }
    QStringList Names(const CFileCryptDlg& dialog) const {
        QStringList names;
        for (int at = 0; at < dialog.List()->topLevelItemCount(); ++at)
            names << dialog.List()->topLevelItem(at)->text(CFileCryptDlg::COL_NAME);
        return names;
    }
    // Looks a row up by file id, because the name Alpha appears twice. It returns null for a unit
    // that is not listed, and the helpers below use the row without a check, so they need listed
    // ids.
    QTreeWidgetItem* Row(const CFileCryptDlg& dialog, std::uint32_t id) const {
        for (int at = 0; at < dialog.List()->topLevelItemCount(); ++at) {
            QTreeWidgetItem* row = dialog.List()->topLevelItem(at);
            if (row->data(0, CFileCryptDlg::kFileIdRole).toUInt() == id)
                return row;
        }
        return nullptr;
    }
    // Sets ticks and never clears any, so ticks from an earlier call in the same dialog stay.
    void Tick(const CFileCryptDlg& dialog, std::initializer_list<std::uint32_t> ids) {
        for (std::uint32_t id : ids)
            Row(dialog, id)->setCheckState(CFileCryptDlg::COL_CHECK, Qt::Checked);
    }
    QString Result(const CFileCryptDlg& dialog, std::uint32_t id) const {
        return Row(dialog, id)->text(CFileCryptDlg::COL_RESULT);
    }
    // Reads the project entry and not the file; the tests check the file separately through
    // Matches or FormOf.
    std::uint32_t Protection(std::uint32_t id) const {
        tagFileProp entry;
        EXPECT_TRUE(centre.GetFileProp(id, entry));
        return entry.dwProtect;
    }
    std::uint32_t ladder = 0, plainB = 0, sameName = 0, alpha = 0, locked = 0, library = 0, removed = 0;
};

TEST_F(BatchTest, ListAndCounter) {
    CFileCryptDlg dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    // Main first (IL), then the IL subs by name, then the LD units.
    const QStringList names = Names(dialog);
    // Comparing starts at the first Alpha, so whatever is listed ahead of it does not matter. That
    // Alpha is the IL unit; the second one is the LD unit.
    ASSERT_EQ(names.mid(names.indexOf(u"Alpha"_qs)),
              (QStringList{u"Alpha"_qs, u"b_unit"_qs, u"Cee"_qs, u"Alpha"_qs, u"zeta"_qs}));
    EXPECT_FALSE(names.contains(u"FB_Lib"_qs));
    EXPECT_FALSE(names.contains(u"Gone"_qs));
    EXPECT_EQ(Row(dialog, alpha)->text(CFileCryptDlg::COL_STATE), u"No"_qs);
    EXPECT_EQ(Row(dialog, locked)->text(CFileCryptDlg::COL_STATE), u"Yes"_qs);
    // A protected unit is marked in its row by a negative number.
    EXPECT_LT(Row(dialog, locked)->data(0, CFileCryptDlg::kItemDataRole).toInt(), 0);

    auto* count = Control<QLabel>(&dialog, CFileCryptDlg::IDC_COUNT);
    // The total is taken from the list itself, so the counter checks hold however many units the
    // base fixture adds.
    const QString all = QString::number(names.size());
    EXPECT_EQ(count->text(), platform::LookupText(u"211458"_qs) + u"0/"_qs + all);
    Type(&dialog, CFileCryptDlg::IDC_PASSWORD, u"typed"_qs);
    Tick(dialog, {alpha, ladder});
    // Two ticks give 2 before the slash.
    EXPECT_EQ(count->text(), platform::LookupText(u"211458"_qs) + u"2/"_qs + all);
    EXPECT_EQ(Control<QLineEdit>(&dialog, CFileCryptDlg::IDC_PASSWORD)->text(), u"typed"_qs);
    // The first click ticks all rows and the second clears them again, which the counter shows.
    QTest::mouseClick(Control<QWidget>(&dialog, CFileCryptDlg::IDC_SELECT_ALL), Qt::LeftButton);
    EXPECT_EQ(count->text(), platform::LookupText(u"211458"_qs) + all + u"/"_qs + all);
    QTest::mouseClick(Control<QWidget>(&dialog, CFileCryptDlg::IDC_SELECT_ALL), Qt::LeftButton);
    EXPECT_EQ(count->text(), platform::LookupText(u"211458"_qs) + u"0/"_qs + all);
}

TEST_F(BatchTest, ProtectTheTickedUnits) {
    CFileCryptDlg dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    // Kept to show later that protecting the IL unit Alpha leaves its LD namesake alone.
    const QByteArray sameNameFile = Read(PathOf(sameName));
    // Nothing ticked: nothing at all.
    Press(&dialog, CFileCryptDlg::IDC_ENCRYPT);
    EXPECT_TRUE(Dialogs().Keys().isEmpty());

    // Cee is already protected, so of the three ticks two can be carried out.
    Tick(dialog, {alpha, plainB, locked});
    const struct {
        const char16_t* password;
        const char16_t* confirm;
        const char* key;
    } refusals[] = {
        {u"", u"", "210416"},
        {u"a\tb", u"a\tb", "210678"},
        {u"pw", u"", "210417"},
        {u"pw", u"pX", "210418"},
    };
    for (const auto& r : refusals) {
        Type(&dialog, CFileCryptDlg::IDC_PASSWORD, QString::fromUtf16(r.password));
        Type(&dialog, CFileCryptDlg::IDC_CONFIRM, QString::fromUtf16(r.confirm));
        // One box per round: a bad password is refused before the question 211465 is asked.
        Dialogs().ExpectBox(platform::IDOK);
        Press(&dialog, CFileCryptDlg::IDC_ENCRYPT);
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(r.key));
    }
    Type(&dialog, CFileCryptDlg::IDC_PASSWORD, u"Ab 1~"_qs);
    Type(&dialog, CFileCryptDlg::IDC_CONFIRM, u"Ab 1~"_qs);
    Dialogs().ExpectBox(platform::IDCANCEL);
    Press(&dialog, CFileCryptDlg::IDC_ENCRYPT);
    EXPECT_EQ(Dialogs().Keys().last(), u"211465"_qs);
    EXPECT_EQ(Protection(alpha), FILE_PROTECT_NONE) << "Cancel on the question does nothing";

    // Two boxes are queued: the question first, then the summary 211464.
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    Press(&dialog, CFileCryptDlg::IDC_ENCRYPT);
    EXPECT_EQ(Dialogs().Keys().last(), u"211464"_qs);
    // The numbers are ticked, done, failed and skipped: 3 ticked, Alpha and b_unit done, none
    // failed, Cee skipped.
    EXPECT_EQ(Dialogs().Boxes().back().text,
              platform::FormatText(platform::LookupText(u"211464"_qs), 3, 2, 0, 1));
    // Two units changed, yet the workspace is refreshed once for the whole batch.
    EXPECT_EQ(rebuilds, 1);
    for (std::uint32_t id : {alpha, plainB}) {
        EXPECT_TRUE(Matches(PathOf(id), u"Ab 1~"_qs));
        EXPECT_EQ(Protection(id), FILE_PROTECT_PASSWORD);
        EXPECT_EQ(Result(dialog, id), platform::LookupText(u"211463"_qs));
    }
    EXPECT_EQ(Result(dialog, locked), platform::LookupText(u"211466"_qs));
    // The skipped unit still opens with its old password, so it was not encrypted a second time.
    EXPECT_TRUE(Matches(PathOf(locked), u"old"_qs));
    EXPECT_EQ(Read(PathOf(sameName)), sameNameFile) << "the LD unit of the same name is not touched";
    // A row that was not ticked gets no result text.
    EXPECT_TRUE(Result(dialog, ladder).isEmpty());

    // Only protected units ticked: all skipped, the tree is not rebuilt.
    Dialogs().ExpectBox(platform::IDOK);
    // The ticks and the password are still in place, but the first run has protected the other two
    // units as well, so all three are now skipped.
    Dialogs().ExpectBox(platform::IDOK);
    Press(&dialog, CFileCryptDlg::IDC_ENCRYPT);
    EXPECT_EQ(Dialogs().Boxes().back().text,
              platform::FormatText(platform::LookupText(u"211464"_qs), 3, 0, 0, 3));
    // Still 1 from the run before, since this one changed no unit.
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(BatchTest, UnprotectTheTickedUnits) {
    Protect(alpha, u"Ab 1~"_qs);
    // b_unit is stored in the earlier form, so one batch has to handle both forms. The helper
    // writes just the file, which is why the entry is marked separately.
    ASSERT_TRUE(WriteEarlierProtectedForm(PathOf(plainB), Read(PathOf(plainB)), H, u"Ab 1~"_qs));
    SetEntry(plainB, [](tagFileProp& entry) { entry.dwProtect = FILE_PROTECT_PASSWORD; });
    const std::uint32_t damaged = Protect(AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Damaged"_qs), u"x"_qs);
    QFile cut(PathOf(damaged));
    // Shortened to 12 bytes after being protected, so the entry says protected while the file can
    // no longer be decrypted.
    ASSERT_TRUE(cut.resize(12));
    // Filled before Vanished is added, so this list does not hold it; a second dialog is made for
    // that part.
    CFileCryptDlg dialog;
    ASSERT_TRUE(dialog.OnInitDialog());
    // A ticked row whose entry went away fails; the counts still add up.
    const std::uint32_t vanished = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Vanished"_qs);
    Protect(vanished, u"Ab 1~"_qs);
    CFileCryptDlg withVanished;
    ASSERT_TRUE(withVanished.OnInitDialog());
    // Deleted after the list was filled: the row remains while its project entry is gone.
    centre.DeleteFile(vanished);
    Tick(withVanished, {vanished, ladder});
    Type(&withVanished, CFileCryptDlg::IDC_PASSWORD, u"Ab 1~"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    Press(&withVanished, CFileCryptDlg::IDC_DECRYPT);
    // Two ticked, none done, Vanished failed, and zeta skipped because it is not protected.
    EXPECT_EQ(Dialogs().Boxes().back().text,
              platform::FormatText(platform::LookupText(u"211464"_qs), 2, 0, 1, 1));
    EXPECT_EQ(Result(withVanished, vanished), platform::LookupText(u"210411"_qs));

    Tick(dialog, {alpha, plainB, locked, damaged, ladder});
    // An empty password is refused with 210416 before any question. Unprotecting needs no
    // confirmation field.
    Type(&dialog, CFileCryptDlg::IDC_PASSWORD, QString());
    Dialogs().ExpectBox(platform::IDOK);
    Press(&dialog, CFileCryptDlg::IDC_DECRYPT);
    EXPECT_EQ(Dialogs().Keys().last(), u"210416"_qs);
    Type(&dialog, CFileCryptDlg::IDC_PASSWORD, u"Ab 1~"_qs);
    // Unprotecting asks a question of its own, 211461, and Cancel leaves the units protected.
    Dialogs().ExpectBox(platform::IDCANCEL);
    Press(&dialog, CFileCryptDlg::IDC_DECRYPT);
    EXPECT_EQ(Dialogs().Keys().last(), u"211461"_qs);
    EXPECT_EQ(Protection(alpha), FILE_PROTECT_PASSWORD);

    // Cee has a different password; its bytes are kept to show that the failed attempt writes
    // nothing.
    const QByteArray lockedFile = Read(PathOf(locked));
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    Press(&dialog, CFileCryptDlg::IDC_DECRYPT);
    // Five ticked: Alpha and b_unit are done, Cee fails on the password and Damaged on its
    // content, and zeta is skipped as unprotected. One failure does not stop the rest of the
    // batch.
    EXPECT_EQ(Dialogs().Boxes().back().text,
              platform::FormatText(platform::LookupText(u"211464"_qs), 5, 2, 2, 1));
    for (std::uint32_t id : {alpha, plainB}) {
        EXPECT_EQ(CCrypter::FormOf(PathOf(id), H), CCrypter::DocumentForm::Plain);
        EXPECT_EQ(Protection(id), FILE_PROTECT_NONE);
        EXPECT_EQ(Result(dialog, id), platform::LookupText(u"211463"_qs));
    }
    // The two failures are told apart in their rows: 190012 for the wrong password, 210422 for the
    // damaged file.
    EXPECT_EQ(Result(dialog, locked), platform::LookupText(u"190012"_qs));
    EXPECT_EQ(Read(PathOf(locked)), lockedFile);
    EXPECT_EQ(Result(dialog, damaged), platform::LookupText(u"210422"_qs));
    EXPECT_EQ(Result(dialog, ladder), platform::LookupText(u"211462"_qs));
    // Of the batches in this case only the last changed any unit; the one with the vanished entry
    // and the cancelled one caused no refresh.
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

} // namespace
