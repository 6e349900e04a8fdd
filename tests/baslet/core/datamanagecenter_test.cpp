/*
 * Checks the object that holds the data of one open project: file paths built from the project
 * folder, answers about the controller model, the folder tree, comment lookup, and saving and
 * loading. Each test builds its own hub, and a fake hardware object supplies the model's words
 * where they matter. Calls have an order: the project path comes before the global variable list
 * is used, and the hardware file before the model is queried. The load test runs the full path, in
 * which one hub writes the project files and a second one reads them back from disk.
 */
#include "baslet/core/datamanagecenter.h"

#include "baslet/core/ildata.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/fieldbus/linkedstation.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "fakedobrin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CDataManageCenter, PathsOfTheProjectLayout) {
    CDataManageCenter hub;
    EXPECT_EQ(hub.GetGVTList(), nullptr); // no project yet
    // The trailing slash is dropped, which keeps the paths built from it free of a double
    // separator.
    hub.SetProjectPath(QStringLiteral("/work/Proj/"));
    EXPECT_EQ(hub.GetProjectPath(), QStringLiteral("/work/Proj"));
    EXPECT_EQ(hub.GetAllVarFileName(), QStringLiteral("/work/Proj/DATA/AllVar.data"));
    EXPECT_EQ(hub.GetFbVarFileName(), QStringLiteral("/work/Proj/DATA/FbVarData.data"));
    EXPECT_EQ(hub.GetGVTFileName(), QStringLiteral("/work/Proj/POUS/GlobalVarTbl.GVT"));
    EXPECT_EQ(hub.GetSysBlockFileName(), QStringLiteral("/work/Proj/DATA/SysCfgInfo.SSC"));
    // For these files only the folder is pinned down, so their names may change without breaking
    // the test.
    for (const QString& p : {hub.GetStructDataFileName(), hub.GetVarCompileDataFileName(),
                             hub.GetSimulatorHoldFileName(), hub.GetInsIndexFileName()})
        EXPECT_TRUE(p.startsWith(QStringLiteral("/work/Proj/DATA/"))) << p.toStdString();
    EXPECT_NE(hub.GetGVTList(), nullptr);
    EXPECT_NE(hub.GetCrossRefData(), nullptr);
    EXPECT_EQ(hub.GetCrossRefArray(), nullptr); // no entries yet
}

TEST(CDataManageCenter, EachProjectHasItsOwnLinkedStations) {
    CDataManageCenter first;
    CDataManageCenter second;
    CLinkedData* linked = first.GetLinkedData();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->GetSize(), 5); // a new list holds five empty entries
    // Adds two entries to the initial five, which gives the seven checked below. The second hub
    // still reports five, so the list belongs to its hub and is not shared between projects.
    linked->AddElemToEnd(2);
    EXPECT_EQ(first.GetLinkedData(), linked); // the same list for the project's lifetime
    EXPECT_EQ(first.GetLinkedData()->GetSize(), 7);
    EXPECT_EQ(second.GetLinkedData()->GetSize(), 5);
}

TEST(CDataManageCenter, CamCaptionNamesTheCamsOfTheNewerCamModelOnly) {
    FakeHardwareDobrin hw;
    // The value 2 selects the newer cam model. The fake used further down never sets this word.
    hw.SetCharacter(QStringLiteral("CamModelSuppert"), 2);
    CDataManageCenter hub;
    hub.SetHardwareFile(QStringLiteral("PX9.hw"), &hw, 0);
    tagSysBlockInfo* info = hub.GetSysBlockInfoPtr();
    ASSERT_NE(info, nullptr);
    // The length of CamList decides how many names are taken. With three cams, the fourth name,
    // "extra", is dropped.
    info->CamList.resize(3);
    hub.SetCamCaption(QStringLiteral("Cut,Feed,Wrap,extra"));
    EXPECT_EQ(hub.GetCamCaption(), QStringLiteral("Cut,Feed,Wrap"));
    // Names are assigned from the first cam on, and cams without a new name keep their old one.
    // One name therefore changes Cut to Knife and leaves Feed and Wrap.
    hub.SetCamCaption(QStringLiteral("Knife"));
    EXPECT_EQ(hub.GetCamCaption(), QStringLiteral("Knife,Feed,Wrap"));

    // A model with the older cam model keeps its cams unnamed.
    FakeHardwareDobrin older;
    CDataManageCenter other;
    other.SetHardwareFile(QStringLiteral("PX8.hw"), &older, 0);
    other.GetSysBlockInfoPtr()->CamList.resize(2);
    other.SetCamCaption(QStringLiteral("Cut,Feed"));
    // Two cams with empty names, joined by one comma.
    EXPECT_EQ(other.GetCamCaption(), QStringLiteral(","));
}

// Gives each capability word a distinct value so that a query reading the wrong word would show
// up. Several queries pass the word through unchanged, so callers must test for nonzero rather
// than compare with 1.
TEST(CDataManageCenter, CapabilitiesComeFromTheModel) {
    FakeHardwareDobrin hw;
    hw.SetCharacter(QStringLiteral("EthernetSurport"), 8);
    hw.SetCharacter(QStringLiteral("SupportCustomVar"), 2);
    hw.SetCharacter(QStringLiteral("MotionSupport"), 4);
    hw.SetCharacter(QStringLiteral("SupportFun"), 6);
    hw.SetCharacter(QStringLiteral("SupportCom3"), 3);
    hw.SetCharacter(QStringLiteral("CanOnMain"), 2);
    hw.SetCharacter(QStringLiteral("CamModelSuppert"), 3);
    hw.SetCharacter(QStringLiteral("FilterMode"), 105);
    CDataManageCenter hub;
    hub.SetHardwareFile(QStringLiteral("PX8.hw"), &hw, 0);
    EXPECT_EQ(hub.GetHardwareFile(), QStringLiteral("PX8.hw"));
    EXPECT_EQ(hub.GetHardwareDobrin(), &hw);
    EXPECT_EQ(hub.IsEthernetSupport(), 8); // raw words, not 0/1
    EXPECT_EQ(hub.IsSupportCustomVar(), 2);
    EXPECT_EQ(hub.IsMotionSupport(), 4);
    EXPECT_EQ(hub.GetSupportFun(), 6u);
    EXPECT_EQ(hub.GetSupportCom3(), 3u);
    EXPECT_EQ(hub.GetFilterMode(), 105);
    EXPECT_EQ(hub.GetMaxModalCount(), 16);
    EXPECT_EQ(hub.IsBatterySupport(), 1);
    // With the word at 2, only the newer query answers yes; the two queries do not overlap for
    // this value.
    EXPECT_FALSE(hub.IsCanOnMain());
    EXPECT_TRUE(hub.IsCanOnMainNew());
    EXPECT_FALSE(hub.IsCamModelSupport());
    // The word is 3 but the answer is 2, so unlike the raw words above this result is derived from
    // the value. The older query says no for the same word.
    EXPECT_EQ(hub.IsCamModelSupportNew(), 2);
    EXPECT_EQ(hub.IsSupportST(), 0);

    CDataManageCenter none;
    // Without a hardware object the hub must still answer, here with a count of 0. The last
    // argument is the previous save area mode, as the reset table test below also passes it.
    none.SetHardwareFile(QString(), nullptr, 3);
    EXPECT_EQ(none.GetMaxModalCount(), 0);
}

TEST(CDataManageCenter, SaveAreaResetTable) {
    struct Case {
        int previous, current;
        bool reset;
    };
    // The order of the two modes matters: going from 2 to 3 keeps the area but 3 to 2 resets it,
    // and 4 to 1 keeps it but 1 to 4 resets it. A previous mode of 0 asks for a reset even when
    // the current mode is 0 too.
    const Case cases[] = {{0, 0, true},  {0, 3, true}, {3, 3, false}, {2, 3, false}, {5, 3, false},
                          {4, 1, false}, {1, 4, true}, {3, 2, true},  {2, 5, true},  {1, 2, true}};
    for (const Case& c : cases) {
        FakeHardwareDobrin hw;
        hw.SetCharacter(QStringLiteral("SaveAreaMode"), quint32(c.current));
        CDataManageCenter hub;
        hub.SetHardwareFile(QStringLiteral("m"), &hw, c.previous);
        // The decision is a static function of the two modes alone, so it can be checked without
        // reading any state from the hub.
        EXPECT_EQ(CDataManageCenter::SaveAreaNeedsReset(c.previous, c.current), c.reset);
    }
}

// An id keeps the upper 16 bits of its parent and takes the lowest unused number in the lower 16.
// Each returned pointer is used before the next folder is added, and later steps look the folder
// up again by id.
TEST(CDataManageCenter, FoldersTakeTheFirstFreeIdAndName) {
    CDataManageCenter hub;
    tagTreeFolder* a = hub.AddFolder(0x20000, QString());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->dwFolderId, 0x20001u);
    EXPECT_EQ(a->strName, QStringLiteral("Folder_01"));
    tagTreeFolder* b = hub.AddFolder(0x20000, QStringLiteral("Mine"));
    EXPECT_EQ(b->dwFolderId, 0x20002u);
    // Folder_01 is taken and "Mine" does not count, so the next free number is 02.
    EXPECT_EQ(hub.GetNextFolderName(0x20000), QStringLiteral("Folder_02"));
    tagTreeFolder* sub = hub.AddFolder(0x20001, QString());
    // Ids are shared by the whole branch: the parent is 0x20001, yet the new folder gets 0x20003
    // because 1 and 2 are in use.
    EXPECT_EQ(sub->dwFolderId, 0x20003u);
    EXPECT_EQ(sub->strName, QStringLiteral("Folder_01")); // names count per parent
    ASSERT_TRUE(hub.DeleteFolder(0x20001));
    EXPECT_EQ(hub.GetFolder(0x20001), nullptr);
    EXPECT_NE(hub.GetFolder(0x20003), nullptr); // not its children
    // The id freed by the deletion is handed out again before any higher one.
    EXPECT_EQ(hub.AddFolder(0x20000, QString())->dwFolderId, 0x20001u);
    hub.GetFolder(0x20002)->strName = QStringLiteral("Renamed");
    // Only the parent changes. The folder keeps the id 0x20002 although its new parent lies in
    // another range.
    ASSERT_TRUE(hub.SetFolderParent(0x20002, 0x30000));
    EXPECT_EQ(hub.GetFolder(0x20002)->dwParentId, 0x30000u);
    EXPECT_FALSE(hub.SetFolderParent(0x29999, 0));
    EXPECT_EQ(hub.GetFolderList().size(), 3);
}

TEST(CDataManageCenter, FullFolderRangeGivesNull) {
    CDataManageCenter hub;
    QList<tagTreeFolder> folders;
    // Fills all 65535 ids from 0x40001 to 0x4FFFF; the number 0 is left out because that is the
    // parent itself. The counter is 32 bits wide because a 16-bit one would wrap from 0xFFFF to 0
    // and the loop would not end.
    for (quint32 low = 1; low <= 0xFFFF; ++low)
        folders.append({0x40000, 0x40000 | low, QStringLiteral("F%1").arg(low)});
    hub.SetFolderList(folders);
    EXPECT_EQ(hub.AddFolder(0x40000, QStringLiteral("x")), nullptr);
    // Another upper half has its own numbers, so a full range does not block it.
    EXPECT_NE(hub.AddFolder(0x50000, QStringLiteral("x")), nullptr);
    // Frees one id in the middle of the range. The next folder must get exactly that one, whatever
    // way the search for a free id is done.
    ASSERT_TRUE(hub.DeleteFolder(0x4ABCD));
    EXPECT_EQ(hub.AddFolder(0x40000, QStringLiteral("x"))->dwFolderId, 0x4ABCDu);
}

TEST(CDataManageCenter, FolderIdsFollowTheList) {
    CDataManageCenter hub;
    // A damaged project names 0x20001 twice: the id stays taken until both are gone.
    hub.SetFolderList({{0x20000, 0x20001, "a"}, {0x20000, 0x20001, "b"}, {0x20000, 0x20003, "c"}});
    EXPECT_EQ(hub.AddFolder(0x20000, QString())->dwFolderId, 0x20002u);
    // Removes the first of the two entries only, so "b" remains under the same id. With 1, 2 and 3
    // still in use, the next new folder gets 0x20004.
    ASSERT_TRUE(hub.DeleteFolder(0x20001));
    EXPECT_EQ(hub.GetFolder(0x20001)->strName, "b");
    EXPECT_EQ(hub.AddFolder(0x20000, QString())->dwFolderId, 0x20004u);
    ASSERT_TRUE(hub.DeleteFolder(0x20001));
    EXPECT_FALSE(hub.DeleteFolder(0x20001));
    EXPECT_EQ(hub.AddFolder(0x20000, QString())->dwFolderId, 0x20001u);
    // Replacing the list also releases the ids of the old one, so numbering starts again at 1.
    hub.SetFolderList({});
    EXPECT_EQ(hub.GetFolder(0x20003), nullptr);
    EXPECT_EQ(hub.AddFolder(0x20000, QString())->dwFolderId, 0x20001u);
}

TEST(CDataManageCenter, CommentsComeFromGlobalsThenSystemElements) {
    CDataManageCenter hub;
    hub.SetProjectPath(QStringLiteral("/p"));
    hub.GetGVTList()->SetCommByAddr(QStringLiteral("X0"), QStringLiteral("start button"));
    hub.GetGVTList()->SetNameByAddress(QStringLiteral("X0"), QStringLiteral("Start"), 0);
    hub.GetSysElemList()->SetCommByAddr(QStringLiteral("SM0"), QStringLiteral("always on"));
    // X0 now has a comment in both lists. The lookups below must return the one from the global
    // variables, whether asked by address or by name.
    hub.GetSysElemList()->SetCommByAddr(QStringLiteral("X0"), QStringLiteral("system X0"));
    EXPECT_EQ(hub.GetVarOrElemComment(QStringLiteral("X0")), QStringLiteral("start button"));
    EXPECT_EQ(hub.GetVarOrElemComment(QStringLiteral("Start")), QStringLiteral("start button"));
    EXPECT_EQ(hub.GetVarOrElemComment(QStringLiteral("SM0")), QStringLiteral("always on"));
    EXPECT_EQ(hub.GetVarOrElemComment(QStringLiteral("D9")), QString());
    // The list belongs to the test and is handed over by address, so it has to stay alive for the
    // lookups that follow.
    CLVTList local;
    local.Add(std::make_unique<CLVTItem>(QStringLiteral("t"), PARAM_IO_TEMP, 1, QStringLiteral("LM0"),
                                         QStringLiteral("temp")));
    hub.SetLVTList(&local);
    // The # marks a local variable and is not part of the stored name. Locals are searched only
    // when the second argument is 1; with 0 the same text finds nothing.
    EXPECT_EQ(hub.GetVarOrElemComment(QStringLiteral("#t"), 1), QStringLiteral("temp"));
    EXPECT_EQ(hub.GetVarOrElemComment(QStringLiteral("#t"), 0), QString());
}

TEST(CDataManageCenter, SaveAllOnlyWhenModified) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SysCfgInfo.SSC"));
    CDataManageCenter hub;
    EXPECT_EQ(hub.SaveAll(QString()), 0);
    // With nothing modified the call reports success without touching the disk, as the missing
    // file shows. An empty path fails even then.
    EXPECT_EQ(hub.SaveAll(path), 1);
    EXPECT_FALSE(QFile::exists(path));
    hub.SetModifyFlag(1);
    EXPECT_TRUE(hub.IsModified());
    EXPECT_EQ(hub.SaveAll(QString()), 0);
    EXPECT_TRUE(hub.IsModified());
    // The folder does not exist and is not created, so the save fails. The modify flag must
    // survive the failure, otherwise the unsaved changes would look saved.
    EXPECT_EQ(hub.SaveAll(dir.filePath(QStringLiteral("missing/SysCfgInfo.SSC"))), 0);
    EXPECT_TRUE(hub.IsModified());
    EXPECT_EQ(hub.SaveAll(path), 1);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(hub.IsModified());
}

TEST(CDataManageCenter, LoadAllReadsWhatTheProjectSaved) {
    QTemporaryDir dir;
    for (const char* sub : {"POUS", "DATA", "Release", "Temp", "UpLoad"})
        QDir(dir.path()).mkpath(QString::fromUtf8(sub));
    {
        // This hub lives only inside the block. Whatever the second hub shows later must therefore
        // have come from the files.
        CDataManageCenter hub;
        hub.SetProjectPath(dir.path());
        hub.GetGVTList()->SetCommByAddr(QStringLiteral("D0"), QStringLiteral("speed"));
        hub.GetStructData()->AddStruct();
        hub.GetVarCompileData()->AddVar(QStringLiteral("Counter"));
        ASSERT_EQ(hub.GetVarCompileData()->SaveFile(hub.GetVarCompileDataFileName()), 1);
        ASSERT_EQ(hub.SaveGVTTable(hub.GetGVTFileName()), 1);
        ASSERT_EQ(hub.SaveStructData(), 1);
        CILData main;
        main.SetText(QStringLiteral("LD X0\nOUT Y0"));
        ASSERT_EQ(main.SaveFile(dir.path() + QStringLiteral("/POUS/Main.il")), 1);
    }
    CDataManageCenter hub;
    hub.SetProjectPath(dir.path());
    // Raised on purpose, so that the check after loading proves that LoadAll clears it.
    hub.SetModifyFlag(1);
    // Two of the names are left empty, and nothing above calls SaveAll to write the system block
    // file, yet the load succeeds. The structure and compile data have no argument here; the hub
    // finds them through its project path.
    ASSERT_EQ(hub.LoadAll(hub.GetGVTFileName(), QString(), hub.GetSysBlockFileName(), QString()), 1);
    EXPECT_FALSE(hub.IsModified());
    ASSERT_EQ(hub.GetGVTList()->GetSize(), 1);
    EXPECT_EQ(hub.GetVarOrElemComment(QStringLiteral("D0")), QStringLiteral("speed"));
    EXPECT_EQ(hub.GetStructData()->GetCount(), 1);
    ASSERT_EQ(hub.GetVarCompileData()->GetCount(), 1);
    EXPECT_EQ(hub.GetVarCompileData()->GetAt(0)->m_strName, QStringLiteral("Counter"));
    CILData main;
    ASSERT_EQ(main.OpenFile(dir.path() + QStringLiteral("/POUS/Main.il"), 0), 1);
    EXPECT_EQ(main.GetText(), QStringLiteral("LD X0\nOUT Y0"));

    // A damaged structure file leaves an empty table, not a half-read one.
    QFile broken(hub.GetStructDataFileName());
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The length is given explicitly because the second byte is zero and would otherwise end the
    // string after one byte.
    broken.write("\x05\x00", 2);
    broken.close();
    // The hub still holds one structure from the first load. The damaged file must clear it
    // without making the whole load fail.
    ASSERT_EQ(hub.LoadAll(QString(), QString(), QString(), QString()), 1);
    EXPECT_EQ(hub.GetStructData()->GetCount(), 0);
}

} // namespace
