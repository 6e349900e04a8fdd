// The project tree's clipboard, unit property, protection and project commands on a temp project, their
// dialogs answered by recorders registered under the dialogs' names.

#include "treefixture.h"
#include "widgetdriver.h"

#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspaceids.h"

#include "ladrion/maintenance/cryptdlg.h"
#include "ladrion/maintenance/projcryptdlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "platform/widgets/docmanager.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

namespace {

using namespace treeid;
using namespace treecmd;
using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

// The template of the variable files' windows.
constexpr int kVarFileTemplate = 16;

// The window of a variable file: it shows whatever the file holds.
class VarFileDoc : public StandInDoc {
public:
    // The path is not looked at, so the window opens without the file being read.
    bool OnOpenDocument(const QString&) override { return true; }
};

// Each test starts with a project that can be saved and holds one program, MAIN. Dialogs are
// answered by functions registered during the test and taken out again in TearDown().
class TreeProjectTest : public TreeFixture {
protected:
    void SetUp() override {
        TreeFixture::SetUp();
        // The document and view classes have to be named before RegisterDocTemplates(), which
        // builds the templates from them. TearDown() likewise resets the document first and
        // registers afterwards.
        SetTemplateDocument(kVarFileTemplate, [] { return new VarFileDoc; });
        RegisterViewClass(u"CCustomVarView"_qs, [] { return new StandInView; });
        RegisterDocTemplates();
        centre.SetDataManageCenter(hub.get());
        MakeProjectSavable();
        // The limits leave room for the subroutines and function blocks that the tests add to
        // MAIN.
        fakeModel.progLimit.MaxSubProg = 8;
        fakeModel.progLimit.MaxFbProg = 8;
        UseModel({{"SupportCustomVar", 1}});
        mainId = AddUnit(FILE_CATEGORY_MAIN, FILE_TYPE_IL, u"MAIN"_qs);
    }
    void TearDown() override {
        // The boxes asked during the test are written to the log with key and text, which helps
        // when the list of keys does not match.
        for (const auto& b : Dialogs().Boxes())
            qWarning() << "BOX" << b.key << b.text;
        // The openers often hold references to local variables of the test, which no longer exist
        // here. Leaving one registered would let a later call reach them.
        for (const QString& key : registered)
            RegisterDialog(key, {});
        // Windows are closed while the templates they were opened from are still in place.
        GetDocManager().CloseAllDocuments();
        SetTemplateDocument(kVarFileTemplate, {});
        RegisterDocTemplates();
        TreeFixture::TearDown();
    }

    // Registers the dialog for this test.
    void Answer(const QString& key, DialogOpener opener) {
        // A second call for the same key replaces the opener, so one test can give a dialog
        // several answers in turn. The key is then listed twice and simply cleared twice.
        RegisterDialog(key, std::move(opener));
        registered << key;
    }
    // The unit is read before its text is replaced, so the rest of the file's data is written back
    // as it was. A failed ASSERT leaves only this helper.
    void SetText(std::uint32_t fileId, const QString& text) {
        CILData data;
        ASSERT_TRUE(data.OpenFile(PathOf(fileId)));
        data.SetText(text);
        ASSERT_TRUE(data.SaveFile(PathOf(fileId)));
    }
    // A file that cannot be read gives an empty text, the same as an empty unit. Compare with a
    // text that is not empty to tell the two apart.
    QString TextOf(std::uint32_t fileId) const {
        CILData data;
        return data.OpenFile(PathOf(fileId)) ? data.GetText() : QString();
    }
    // Makes the project entry first and then writes the variables to its path, so a Rebuild() is
    // needed before the tree shows the file. The check is an EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    std::uint32_t AddVarFile(const QStringList& names) {
        const std::uint32_t id =
            theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, false, 0, {});
        CCustomVarData set;
        for (const QString& name : names)
            set.AddVar(name);
        EXPECT_EQ(set.SaveFile(PathOf(id)), 1);
        return id;
    }

    std::uint32_t mainId = 0;
    QStringList registered;
};

TEST_F(TreeProjectTest, UnitPropertiesRenameTheFileAndAfterYesTheCalls) {
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    SetText(mainId, u"LD X0\nCALL Fill\n"_qs);
    const QString oldPath = PathOf(sub);
    Rebuild();
    QVariantMap shown;
    Answer(dialogkey::kUnitProperties, [&](DialogArgs& args) {
        // The dialog's values come in and go out through the same map. It is copied before the
        // change, so the test can see which name the dialog was given.
        shown = args.results;
        args.results[u"name"_qs] = u"Refill"_qs;
        args.results[u"author"_qs] = u"Ann"_qs;
        return IDOK;
    });
    // Yes allows the calls to be changed too. MAIN, which is not open in a window, is rewritten in
    // its file.
    Dialogs().ExpectBox(IDYES);
    ASSERT_TRUE(Run(TreeCtrl()->FindFileItem(qint32(sub)), kProperties));
    EXPECT_EQ(shown.value(u"name"_qs).toString(), u"Fill"_qs);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"211098"_qs});
    // The entry is filled as a copy. It has to be fetched again after a later command to show the
    // project's current state.
    tagFileProp entry;
    ASSERT_TRUE(centre.GetFileProp(sub, entry));
    EXPECT_EQ(entry.strName, u"Refill"_qs);
    EXPECT_EQ(entry.strAuthor, u"Ann"_qs);
    EXPECT_FALSE(QFile::exists(oldPath));
    EXPECT_TRUE(QFile::exists(entry.strPath));
    EXPECT_EQ(TextOf(mainId), u"LD X0\nCALL Refill\n"_qs);
    EXPECT_EQ(TreeCtrl()->FindFileItem(qint32(sub))->text(0), u"Refill"_qs);

    // The same name again asks nothing; Cancel in the dialog changes nothing at all.
    Run(TreeCtrl()->FindFileItem(qint32(sub)), kProperties);
    // The opener still answers with Refill, which is already the name. The number of questions
    // stays at 1.
    EXPECT_EQ(Dialogs().Keys().size(), 1);
    // The new name is filled in although the dialog is cancelled, to show that the answer decides
    // and not the contents of the map.
    Answer(dialogkey::kUnitProperties, [](DialogArgs& args) {
        args.results[u"name"_qs] = u"Other"_qs;
        return IDCANCEL;
    });
    Run(TreeCtrl()->FindFileItem(qint32(sub)), kProperties);
    // A name that cannot be a file's or a call's is refused.
    Answer(dialogkey::kUnitProperties, [](DialogArgs& args) {
        // The unit's name is also used for its file, where a slash would separate a folder.
        args.results[u"name"_qs] = u"a/b"_qs;
        return IDOK;
    });
    Dialogs().ExpectBox(IDOK);
    Run(TreeCtrl()->FindFileItem(qint32(sub)), kProperties);
    EXPECT_EQ(Dialogs().Keys().back(), u"210240"_qs);
    ASSERT_TRUE(centre.GetFileProp(sub, entry));
    EXPECT_EQ(entry.strName, u"Refill"_qs);
    EXPECT_TRUE(QFile::exists(entry.strPath));
}

TEST_F(TreeProjectTest, RenamingAFunctionBlockRenamesItsInstanceStructure) {
    const std::uint32_t fb = AddUnit(FILE_CATEGORY_FB, FILE_TYPE_IL, u"FB_Scale"_qs);
    Rebuild();
    // The instance structures as the compiler's view of the units left them.
    CVarStructData* structs = hub->GetStructData();
    // FB_Taken has a structure but no unit, so the refusal below can only come from the
    // structure's name.
    for (const QString& name : {u"FB_Scale"_qs, u"FB_Taken"_qs}) {
        CVarItem instance;
        instance.m_strName = name;
        instance.m_nDataType = VAR_TYPE_STRUCT;
        ASSERT_TRUE(structs->AddFbStruct(instance));
    }
    // The flag is cleared here so that finding it set at the end can be put down to the renaming.
    theApp.ClearFbListChanged();
    // The opener holds this variable by reference, so setting it later changes the answer without
    // registering the dialog again.
    QString newName = u"FB_Taken"_qs;
    Answer(dialogkey::kUnitProperties, [&](DialogArgs& args) {
        args.results[u"name"_qs] = newName;
        return IDOK;
    });
    // A name whose structure exists is refused before anything moves.
    Dialogs().ExpectBox(IDOK);
    Run(TreeCtrl()->FindFileItem(qint32(fb)), kProperties);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"211038"_qs});
    tagFileProp entry;
    ASSERT_TRUE(centre.GetFileProp(fb, entry));
    EXPECT_EQ(entry.strName, u"FB_Scale"_qs);

    newName = u"FB_Gain"_qs;
    // No leaves the calls as they are. The structure is renamed all the same, because it belongs
    // to the function block and not to its callers.
    Dialogs().ExpectBox(IDNO);
    Run(TreeCtrl()->FindFileItem(qint32(fb)), kProperties);
    EXPECT_TRUE(theApp.IsFbListChanged());
    EXPECT_NE(structs->FindStructByName(u"FB_Gain"_qs), nullptr);
    EXPECT_EQ(structs->FindStructByName(u"FB_Scale"_qs), nullptr);
}

TEST_F(TreeProjectTest, ProtectingHidesTheNotesAndUnprotectingOpensTheUnitWithThem) {
    const std::uint32_t sub = AddUnit(FILE_CATEGORY_SUB, FILE_TYPE_IL, u"Fill"_qs);
    SetEntry(sub, [](tagFileProp& e) {
        tagFileNote note;
        note.nRow = 3;
        note.strText = u"valve"_qs;
        e.lstCurrentNotes = {note};
    });
    Rebuild();
    QList<int> modes;
    // The dialog only confirms and changes nothing itself. Setting the protection in the entry is
    // left to the command, which is what the test looks at.
    Answer(dialogkey::kProtectUnit, [&](DialogArgs& args) {
        modes << args.mode;
        return IDOK;
    });
    ASSERT_EQ(TreeCtrl()->FindFileItem(qint32(sub))->childCount(), 1);
    ASSERT_TRUE(Run(TreeCtrl()->FindFileItem(qint32(sub)), kProtect));
    tagFileProp entry;
    ASSERT_TRUE(centre.GetFileProp(sub, entry));
    EXPECT_EQ(entry.dwProtect, std::uint32_t(FILE_PROTECT_PASSWORD));
    // The item is looked up again after the command, so the test does not depend on the old item
    // being kept.
    QTreeWidgetItem* item = TreeCtrl()->FindFileItem(qint32(sub));
    EXPECT_EQ(Tree::GetItemImage(item), IMG_LOCKED_SUB);
    // The note is still in the entry and is only hidden. It comes back below without being entered
    // again.
    EXPECT_EQ(item->childCount(), 0);
    EXPECT_EQ(theApp.GetMainFrame()->FindFileFrame(int(sub)), nullptr);

    // The same command turns the protection off when it is on. The mode tells the dialog which way
    // it goes: 1 to protect, 0 to unprotect.
    ASSERT_TRUE(Run(item, kProtect));
    EXPECT_EQ(modes, (QList<int>{1, 0}));
    item = TreeCtrl()->FindFileItem(qint32(sub));
    EXPECT_EQ(Tree::GetItemImage(item), IMG_SUB);
    ASSERT_EQ(item->childCount(), 1);
    EXPECT_EQ(item->child(0)->text(0), u"valve"_qs);
    // Removing the protection opens the unit, while setting it above left no window open.
    EXPECT_NE(theApp.GetMainFrame()->FindFileFrame(int(sub)), nullptr);
}

// The project password command runs the project password dialog: its accepted password becomes the
// project's, Cancel keeps the one there, and both edits empty remove it after the question.
TEST_F(TreeProjectTest, ProjectPasswordIsTypedTwiceAndAnEmptyOneRemovesItAfterTheQuestion) {
    Rebuild();
    // This test runs the real dialogs and not a recorder. Their keys are noted by hand in the next
    // line, because Answer() is not used and TearDown() would not clear them otherwise.
    RegisterProtectionDialogs();
    registered << dialogkey::kProtectUnit << dialogkey::kProjectPassword;
    // Only prepares the input for the next modal dialog, so it must be called before the command.
    // The inner function copies its values, because it runs after this call has returned.
    const auto type = [&](const char* first, const char* second, int button) {
        AnswerNextModal([=](QWidget* dialog) {
            Control<QLineEdit>(dialog, CProjCryptDlg::IDC_PASSWORD)->setText(QString::fromLatin1(first));
            Control<QLineEdit>(dialog, CProjCryptDlg::IDC_CONFIRM)->setText(QString::fromLatin1(second));
            QTest::mouseClick(Control<QPushButton>(dialog, button), Qt::LeftButton);
        });
    };
    type("s3cret", "s3cret", IDOK);
    ASSERT_TRUE(Run(TreeCtrl()->topLevelItem(0), kOpenPassword));
    EXPECT_EQ(centre.GetPassword(), u"s3cret"_qs);

    // Both edits hold the same valid password, so only the Cancel button can be the reason that
    // the old one stays.
    type("other", "other", IDCANCEL);
    Run(TreeCtrl()->topLevelItem(0), kOpenPassword);
    EXPECT_EQ(centre.GetPassword(), u"s3cret"_qs) << "Cancel keeps it";
    type("", "", IDOK);
    // Two answers are waiting at this point: the input for the dialog and the Yes for the question
    // that follows the empty password.
    Dialogs().ExpectBox(IDYES);
    Run(TreeCtrl()->topLevelItem(0), kOpenPassword);
    EXPECT_EQ(Dialogs().Keys().last(), u"210788"_qs);
    EXPECT_TRUE(centre.GetPassword().isEmpty());
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(TreeProjectTest, ProjectPasswordImportAndExportGoThroughTheirDialogs) {
    Rebuild();
    // The accepted password is handed back under the key "password", and the command stores it in
    // the project.
    Answer(dialogkey::kProjectPassword, [](DialogArgs& args) {
        args.results[u"password"_qs] = u"s3cret"_qs;
        return IDOK;
    });
    ASSERT_TRUE(Run(TreeCtrl()->topLevelItem(0), kOpenPassword));
    EXPECT_EQ(centre.GetPassword(), u"s3cret"_qs);

    int mode = -1;
    // Cancel ends the command once the mode is noted, so no programs are imported.
    Answer(dialogkey::kImportPrograms, [&](DialogArgs& args) {
        mode = args.mode;
        return IDCANCEL;
    });
    const struct {
        Tree::Category root;
        int mode;
    } cases[] = {{Tree::PROGRAMS, 1}, {Tree::FB_ROOT, 2}, {Tree::FC_ROOT, 3}, {Tree::LIBRARY, 4}};
    for (const auto& c : cases) {
        // A root that the model does not have is passed over, so its mode is not tested here.
        if (!Node(c.root))
            continue;
        // Reset for each root, so a dialog that is not opened cannot pass with the mode of the
        // round before.
        mode = -1;
        ASSERT_TRUE(Run(Node(c.root), kImport)) << c.mode;
        EXPECT_EQ(mode, c.mode);
    }
}

TEST_F(TreeProjectTest, PastedStructureTakesTheNextNameOfTheCopiedOne) {
    CVarStructData* structs = hub->GetStructData();
    CVarItem* original = structs->AddStruct();
    // A new structure already has one member. With the one added below there are two, the number
    // expected in the copy.
    original->GetMember(0)->m_strName = u"speed"_qs;
    original->AddStructMember()->m_strName = u"level"_qs;
    // The name is given by AddStruct(), so it is kept here and the expected name of the copy is
    // built from it.
    const QString name = original->m_strName;
    Rebuild();
    QTreeWidgetItem* item = Child(Node(Tree::STRUCTURES), name);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(Run(item, kCopyStructure));
    ASSERT_TRUE(Run(item, kPaste));
    const CVarItem* pasted = structs->FindStructByName(name + u"_01"_qs);
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(pasted->GetMemberCount(), 2);
    EXPECT_EQ(pasted->GetMember(1)->m_strName, u"level"_qs);
    EXPECT_EQ(original->GetMemberCount(), 2) << "the copied structure keeps its members";
    EXPECT_EQ(TreeCtrl()->currentItem()->text(0), name + u"_01"_qs);
    EXPECT_TRUE(theApp.IsVarsChanged());

    // A clipboard that does not read is told and changes nothing.
    auto* broken = new QMimeData;
    // The data carries the proper format name but just a single byte. Paste thus accepts the
    // format and fails on reading the contents.
    broken->setData(g_ClipboardMimeType(CCustomVarData::m_ClipFormatStruct), "x");
    // The clipboard takes ownership of the object, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(broken);
    Dialogs().ExpectBox(IDOK);
    Run(item, kPaste);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210576"_qs});
    // The original and the first copy are still the only ones.
    EXPECT_EQ(Node(Tree::STRUCTURES)->childCount(), 2);
}

TEST_F(TreeProjectTest, PastedVariableFileRenamesClashingVariablesAndOpens) {
    const std::uint32_t vars = AddVarFile({u"speed"_qs, u"level"_qs});
    Rebuild();
    // The copy command of the structures also serves variable files. The paste is run on the node
    // that holds the files.
    ASSERT_TRUE(Run(TreeCtrl()->FindFileItem(qint32(vars)), kCopyStructure));
    ASSERT_TRUE(Run(Node(Tree::VAR_FILES), kPaste));
    ASSERT_EQ(Node(Tree::VAR_FILES)->childCount(), 2);
    // The pasted file becomes the current item, which is the way to its id. It must differ from
    // the copied file's.
    const qint32 pastedId = Tree::GetItemData(TreeCtrl()->currentItem());
    ASSERT_NE(pastedId, qint32(vars));
    CCustomVarData pasted;
    ASSERT_EQ(pasted.OpenFile(PathOf(std::uint32_t(pastedId))), 1);
    ASSERT_EQ(pasted.GetCount(), 2);
    // Both variables exist in the copied file, which stays in the project, so neither name may
    // appear again in the new one.
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(pasted.GetAt(i)->m_strName, u"speed"_qs);
        EXPECT_NE(pasted.GetAt(i)->m_strName, u"level"_qs);
    }
    // The new name starts with the old one, so the variable can still be recognised.
    EXPECT_TRUE(pasted.GetAt(0)->m_strName.startsWith(u"speed"_qs));
    EXPECT_NE(theApp.GetMainFrame()->FindFileFrame(pastedId), nullptr);
}

TEST_F(TreeProjectTest, HmiExportStopsAtAVariableWithoutACompiledAddress) {
    AddVarFile({u"speed"_qs});
    // The variables are marked as changed and nothing has been compiled, so speed has no address
    // to export.
    theApp.SetVarsChanged();
    Rebuild();
    Dialogs().ExpectBox(IDOK);
    // The command counts as run although the export stops with a message.
    ASSERT_TRUE(Run(Node(Tree::VARIABLES), kExportHmi));
    // Checked with ASSERT because the next line reads the last box, which must exist.
    ASSERT_EQ(Dialogs().Keys(), QStringList{u"84"_qs});
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"speed"_qs));
    EXPECT_TRUE(Dialogs().Prompts().empty()) << "no file is asked for";
}

} // namespace
