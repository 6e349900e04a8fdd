/*
 * Tests CProjCenter, which keeps the table of a project's files with their ids, numbers, names and
 * paths, and locks the project file. Entry and Fill load hand-made entries, while CreateFileProp
 * and CreateDefaultFiles let the centre make its own. Hardware limits reach the centre through a
 * CDataManageCenter, so the hub is set before a limited add. Paths follow from the project file's
 * folder, so SetProjectFilePath comes before the calls that read them. Several tests clear the
 * modified flag to see which calls set it again.
 */
#include "baslet/core/projcenter.h"

#include "baslet/core/datamanagecenter.h"
#include "fakedobrin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

tagFileProp Entry(std::uint32_t id, std::uint32_t category, const QString& name, int number = 0,
                  std::uint32_t type = FILE_TYPE_LD) {
    tagFileProp e;
    e.dwFileId = id;
    e.dwCategory = category;
    e.dwType = type;
    e.strName = name;
    e.nNumber = number;
    return e;
}

// A centre whose table holds the given entries exactly as given (ids and numbers kept).
void Fill(CProjCenter& centre, const QList<tagFileProp>& entries) {
    for (const tagFileProp& e : entries) {
        // AddFile writes the id it hands out into its argument, so it works on a copy and e keeps
        // the wanted values for the next step.
        tagFileProp added = e;
        centre.AddFile(added, CProjCenter::ADD_PLAIN); // the id handed out is always free
        // Replaces the whole record, id included. For the ids 1, 2, 4 the third entry is first
        // added as 3 and becomes 4 here, which leaves 3 free.
        centre.SetFileProp(added.dwFileId, e, false);
    }
}

TEST(CProjCenter, FileIdsReuseTheLowestFreeAndKeepMaxOneAboveTheLargest) {
    CProjCenter empty;
    EXPECT_EQ(empty.GetMaxFileId(), 1);
    // Returns the value from before the step: 1 is handed out and the stored maximum moves on to
    // 2.
    EXPECT_EQ(empty.UpdateMaxFileId(), 1u);
    EXPECT_EQ(empty.GetMaxFileId(), 2);

    struct Case {
        QList<std::uint32_t> ids;
        std::uint32_t next;
        int max;
    };
    // In the first case the new file fills gap 3 and the maximum stays at 5, one above the 4; in
    // the second the new file itself is the 4.
    for (const Case& c : {Case{{1, 2, 4}, 3, 5}, Case{{1, 2, 3}, 4, 5}}) {
        CProjCenter centre;
        QList<tagFileProp> entries;
        for (std::uint32_t id : c.ids)
            entries.append(Entry(id, FILE_CATEGORY_FB, QStringLiteral("FB%1").arg(id)));
        Fill(centre, entries);
        EXPECT_EQ(centre.CreateFileProp(FILE_TYPE_LD, FILE_CATEGORY_FB, 0, {}, 0), c.next);
        EXPECT_EQ(centre.GetMaxFileId(), c.max);
    }
}

TEST(CProjCenter, SubroutineNumbersKeepTheLowAndHighRangesApart) {
    CProjCenter centre;
    QList<tagFileProp> entries;
    for (int n = 0; n < 43; ++n)
        entries.append(Entry(std::uint32_t(n + 1), FILE_CATEGORY_SUB, QStringLiteral("S%1").arg(n), n));
    entries.append(Entry(100, FILE_CATEGORY_SUB, QStringLiteral("HIGH"), 300));
    entries.append(Entry(101, FILE_CATEGORY_SUB, QStringLiteral("H257"), 257));
    Fill(centre, entries);
    // Numbers 0 to 42 are taken, so 43 is the lowest free one.
    EXPECT_EQ(centre.AllocSubId(CProjCenter::SUB_RANGE_LOW), 43);   // 300 does not block 43
    // The answer is 258 although 256 is unused too, so the high range starts at 257; the 300 does
    // not push the result above itself.
    EXPECT_EQ(centre.AllocSubId(CProjCenter::SUB_RANGE_HIGH), 258); // 5 etc. do not block the high range
}

TEST(CProjCenter, AddFileWithLimitsRefusesAtTheLimitOrWithoutANumber) {
    FakeHardwareDobrin hw;
    hw.progLimit.MaxSubProg = 64;
    CDataManageCenter hub;
    // The hub gets a pointer, and the test later changes hw.progLimit without setting it again.
    // Declaring hw first keeps it alive for as long as the hub.
    hub.SetHardwareFile(QStringLiteral("m.hw"), &hw, 0);

    CProjCenter full;
    full.SetDataManageCenter(&hub);
    QList<tagFileProp> entries;
    for (int n = 0; n < 64; ++n)
        entries.append(Entry(std::uint32_t(n + 1), FILE_CATEGORY_SUB, QStringLiteral("S%1").arg(n), n));
    Fill(full, entries);
    // With a limit of 64 the low numbers run from 0 to 63, and all of them are in use.
    EXPECT_EQ(full.AllocSubId(CProjCenter::SUB_RANGE_LOW), -1);
    tagFileProp refused = Entry(0, FILE_CATEGORY_SUB, QStringLiteral("NEW"), 7);
    EXPECT_FALSE(full.AddFile(refused, CProjCenter::ADD_CHECK_LIMITS));
    EXPECT_EQ(full.GetFileList().size(), 64);
    // A refused add must not hand out an id, so the caller's entry still has 0.
    EXPECT_EQ(refused.dwFileId, 0u);

    // Below the category's count limit but no free number: library entries do not count, numbers do.
    hw.progLimit.MaxSubProg = 3;
    CProjCenter numbers;
    numbers.SetDataManageCenter(&hub);
    tagFileProp lib = Entry(1, FILE_CATEGORY_SUB, QStringLiteral("LIB"), 0);
    lib.dwLibrary = 1;
    Fill(numbers, {lib, Entry(2, FILE_CATEGORY_SUB, QStringLiteral("A"), 1),
                   Entry(3, FILE_CATEGORY_SUB, QStringLiteral("B"), 2)});
    tagFileProp noNumber = Entry(0, FILE_CATEGORY_SUB, QStringLiteral("C"), 9);
    // Only two entries count against the limit of 3, but 0, 1 and 2 are all taken, the 0 by the
    // library entry.
    EXPECT_FALSE(numbers.AddFile(noNumber, CProjCenter::ADD_CHECK_LIMITS));
    // The number passed in, 9, is not kept on failure; -1 tells the caller that none was free.
    EXPECT_EQ(noNumber.nNumber, -1);
    EXPECT_EQ(numbers.GetFileList().size(), 3);

    hw.progLimit.MaxSubProg = 4;
    tagFileProp accepted = Entry(0, FILE_CATEGORY_SUB, QStringLiteral("C"), 9);
    numbers.SetModified(false);
    EXPECT_TRUE(numbers.AddFile(accepted, CProjCenter::ADD_CHECK_LIMITS));
    // The raised limit opens number 3. The 9 asked for is replaced, because a limited add allots
    // the number itself.
    EXPECT_EQ(accepted.nNumber, 3);
    EXPECT_EQ(accepted.dwFileId, 4u);
    EXPECT_TRUE(numbers.IsModified());

    tagFileProp quiet = Entry(0, FILE_CATEGORY_FB, QStringLiteral("LIBFB"), 5);
    numbers.SetModified(false);
    EXPECT_TRUE(numbers.AddFile(quiet, CProjCenter::ADD_UNMARKED));
    // This mode keeps the caller's number and leaves the modified flag alone, unlike the limited
    // add above.
    EXPECT_EQ(quiet.nNumber, 5);
    EXPECT_FALSE(numbers.IsModified());
}

TEST(CProjCenter, NewProjectWithSfcEditorAndRoutines) {
    FakeHardwareDobrin hw;
    hw.SetCharacter(QStringLiteral("SupportCustomVar"), 1);
    CDataManageCenter hub;
    hub.SetHardwareFile(QStringLiteral("m.hw"), &hw, 0);
    // Checked first because the wanted table below is written for hardware with this support.
    ASSERT_NE(hub.IsSupportCustomVar(), 0);

    CProjCenter centre;
    centre.SetDataManageCenter(&hub);
    centre.SetProjectFilePath(QStringLiteral("/p/Proj/Proj.kprj"));
    centre.SetProjectInfo(QStringLiteral("PX1"), QStringLiteral("d"), QStringLiteral("/p/Proj/Config/m.hw"),
                          2);
    EXPECT_EQ(centre.GetCPUVersion(), QStringLiteral("RT2.0"));
    centre.SetModified(false);
    ASSERT_TRUE(centre.CreateDefaultFiles(true));
    EXPECT_TRUE(centre.IsModified());

    struct Want {
        std::uint32_t type, category;
        const char* path;
    };
    // The order is part of the check, because ids are given out in sequence and entry i must have
    // id i + 1. The type decides folder and extension, and CROSSREF and ELEM_USAGE deliberately
    // name the same file.
    const Want want[] = {
        {FILE_TYPE_SFC, FILE_CATEGORY_MAIN, "/p/Proj/POUS/MAIN.SFC"},
        {FILE_TYPE_LD, FILE_CATEGORY_SUB, "/p/Proj/POUS/SBR_01.LD"},
        {FILE_TYPE_LD, FILE_CATEGORY_INTERRUPT, "/p/Proj/POUS/INT_01.LD"},
        {FILE_TYPE_USER_VARS, FILE_CATEGORY_NO_POU, "/p/Proj/DATA/VAR_1.var"},
        {FILE_TYPE_GVT, FILE_CATEGORY_NO_POU, "/p/Proj/POUS/GlobalVarTbl.GVT"},
        {FILE_TYPE_MONITOR, FILE_CATEGORY_NO_POU, "/p/Proj/DATA/EMT_1.CMT"},
        {FILE_TYPE_DB, FILE_CATEGORY_NO_POU, "/p/Proj/DATA/DatBlock.DB"},
        {FILE_TYPE_SYSBLOCK, FILE_CATEGORY_NO_POU, "/p/Proj/DATA/SysCfgInfo.SSC"},
        {FILE_TYPE_CROSSREF, FILE_CATEGORY_NO_POU, "/p/Proj/DATA/CrossRefTbl.CRS"},
        {FILE_TYPE_ELEM_USAGE, FILE_CATEGORY_NO_POU, "/p/Proj/DATA/CrossRefTbl.CRS"},
        {FILE_TYPE_LINKED, FILE_CATEGORY_NO_POU, "/p/Proj/POUS/AnyDrvTbl.adt"},
    };
    const QList<tagFileProp>& files = centre.GetFileList();
    // Has to stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(files.size(), qsizetype(std::size(want)));
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(files[i].dwFileId, std::uint32_t(i + 1));
        EXPECT_EQ(files[i].dwType, want[i].type);
        EXPECT_EQ(files[i].dwCategory, want[i].category);
        EXPECT_EQ(files[i].strPath, QString::fromLatin1(want[i].path));
        EXPECT_EQ(files[i].strCreateTime, files[i].strModifyTime);
        EXPECT_EQ(files[i].strCreateTime.size(), 19);
    }
    // The subroutine gets the first free number, 0, while the interrupt routine and the global
    // variable table have -1.
    EXPECT_EQ(files[1].nNumber, 0);
    EXPECT_EQ(files[2].nNumber, -1);
    EXPECT_EQ(files[4].nNumber, -1);
    EXPECT_EQ(centre.GetMaxSubId(), 1);
    EXPECT_EQ(centre.GetMaxIntId(), 1);

    CProjCenter unknownEditor;
    unknownEditor.SetProjectInfo({}, {}, {}, 7);
    // Editor 7 is not known. The call fails without leaving a partly filled table behind.
    EXPECT_FALSE(unknownEditor.CreateDefaultFiles(true));
    EXPECT_TRUE(unknownEditor.GetFileList().isEmpty());
}

TEST(CProjCenter, MovingTheProjectFileMovesEveryPathAndMarksModified) {
    CProjCenter centre;
    centre.SetProjectFilePath(QStringLiteral("/a/P.kprj"));
    centre.CreateFileProp(FILE_TYPE_IL, FILE_CATEGORY_MAIN, 0, {}, 0);
    centre.CreateFileProp(FILE_TYPE_SYSBLOCK, FILE_CATEGORY_NO_POU, 0, {}, 0);
    centre.SetModified(false);
    // The new folder replaces the old one in each stored path and the part below it stays:
    // /a/POUS/MAIN.IL becomes /b/c/POUS/MAIN.IL.
    centre.SetProjectFilePath(QStringLiteral("/b/c/P.kprj"));
    EXPECT_TRUE(centre.IsModified());
    QStringList paths;
    centre.CollectFilePaths(paths);
    EXPECT_EQ(paths,
              (QStringList{QStringLiteral("/b/c/POUS/MAIN.IL"), QStringLiteral("/b/c/DATA/SysCfgInfo.SSC")}));

    centre.SetModified(false);
    centre.SetProjectFilePath(QStringLiteral("/b/c/P.kprj")); // nothing moves, still marked
    EXPECT_TRUE(centre.IsModified());

    // Without a folder part there are no data paths.
    CProjCenter bare;
    bare.SetProjectFilePath(QStringLiteral("P.kprj"));
    const std::uint32_t id = bare.CreateFileProp(FILE_TYPE_LD, FILE_CATEGORY_MAIN, 0, {}, 0);
    EXPECT_TRUE(bare.GetFileDataPathById(id).isEmpty());
    tagFileProp stored = Entry(9, FILE_CATEGORY_MAIN, QStringLiteral("MAIN"));
    stored.strPath = QStringLiteral("MAIN.LD");
    // Without a project folder there is nothing to build on, so the stored path is kept. The
    // centre below has a folder and puts the same entry under its POUS folder.
    bare.ResolveFilePath(stored);
    EXPECT_EQ(stored.strPath, QStringLiteral("MAIN.LD"));
    centre.ResolveFilePath(stored);
    EXPECT_EQ(stored.strPath, QStringLiteral("/b/c/POUS/MAIN.LD"));
}

TEST(CProjCenter, DefaultNames) {
    CProjCenter centre;
    Fill(centre, {Entry(1, FILE_CATEGORY_SUB, QStringLiteral("SBR_01")),
                  Entry(2, FILE_CATEGORY_SUB, QStringLiteral("sbr_02")),
                  Entry(3, FILE_CATEGORY_NO_POU, QStringLiteral("SBR_03"), -1, FILE_TYPE_MONITOR),
                  Entry(4, FILE_CATEGORY_NO_POU, QStringLiteral("TRACE1"), -1, FILE_TYPE_TRACE)});
    // Case is ignored, so sbr_02 blocks SBR_02. The monitor table called SBR_03 is not a program
    // and leaves that name free.
    EXPECT_EQ(centre.MakeUniqueProgramName(QStringLiteral("SBR_")), QStringLiteral("SBR_03"));
    // The prefix comes back in capitals and the counter has two digits; the two calls below keep
    // the prefix as given and do not pad the number.
    EXPECT_EQ(centre.MakeUniqueProgramName(QStringLiteral("fb_")), QStringLiteral("FB_01"));
    EXPECT_EQ(centre.MakeUniqueFileName(QStringLiteral("Trace"), FILE_TYPE_TRACE), QStringLiteral("Trace2"));
    EXPECT_EQ(centre.MakeUniqueMonitorName(QStringLiteral("EMT_")), QStringLiteral("EMT_1"));
    // Only type 16 keeps a given name among the tables.
    const std::uint32_t vars =
        centre.CreateFileProp(FILE_TYPE_USER_VARS, FILE_CATEGORY_NO_POU, 0, QStringLiteral("Mine"), 0);
    const std::uint32_t db =
        centre.CreateFileProp(FILE_TYPE_ELEM_MEMORY, FILE_CATEGORY_NO_POU, 0, QStringLiteral("Mine"), 0);
    tagFileProp e;
    ASSERT_TRUE(centre.GetFileProp(vars, e));
    EXPECT_EQ(e.strName, QStringLiteral("Mine"));
    ASSERT_TRUE(centre.GetFileProp(db, e));
    // The given name is dropped for this type and a numbered default takes its place.
    EXPECT_EQ(e.strName, QStringLiteral("DATA1"));
}

TEST(CProjCenter, LookupsByIdNameAndLabel) {
    CProjCenter centre;
    centre.SetProjectFilePath(QStringLiteral("/p/P.kprj"));
    Fill(centre, {Entry(1, FILE_CATEGORY_MAIN, QStringLiteral("MAIN")),
                  Entry(2, FILE_CATEGORY_SUB, QStringLiteral("motor"))});
    // 2 reports a clash with the main program, 1 a clash with another file and 0 a free name; case
    // is ignored.
    EXPECT_EQ(centre.CheckFileName(QStringLiteral("main")), 2);
    EXPECT_EQ(centre.CheckFileName(QStringLiteral("MOTOR")), 1);
    EXPECT_EQ(centre.CheckFileName(QStringLiteral("pump")), 0);
    // Only the part before the colon is compared, without regard to case; a label without a colon
    // is compared whole.
    EXPECT_TRUE(centre.FindFileByLabel(QStringLiteral("Motor:12")));
    EXPECT_TRUE(centre.FindFileByLabel(QStringLiteral("motor")));
    EXPECT_FALSE(centre.FindFileByLabel(QStringLiteral("Pump:1")));
    tagFileProp found;
    EXPECT_FALSE(centre.FindFileByName(QStringLiteral("Motor"), found)); // exact case
    EXPECT_TRUE(centre.FindFileByName(QStringLiteral("motor"), found));
    EXPECT_EQ(found.dwFileId, 2u);

    // Unknown ids: nothing happens, nothing is marked.
    centre.SetModified(false);
    EXPECT_FALSE(centre.GetFileProp(77, found));
    EXPECT_TRUE(centre.RenameFile(77, QStringLiteral("X")).isEmpty());
    EXPECT_TRUE(centre.RefreshFilePath(77).isEmpty());
    EXPECT_TRUE(centre.GetFileDataPathById(77).isEmpty());
    centre.SetFileProp(77, found, true);
    centre.SetFileFolder(77, 3);
    centre.DeleteFile(77);
    EXPECT_FALSE(centre.IsModified());
    EXPECT_EQ(centre.GetFileList().size(), 2);

    // The return value is the new path, built from the new name and the extension of the unchanged
    // type.
    EXPECT_EQ(centre.RenameFile(2, QStringLiteral("PUMP")), QStringLiteral("/p/POUS/PUMP.LD"));
    EXPECT_TRUE(centre.IsModified());
}

TEST(CProjCenter, MatchingSkipsLibraryEntriesAndOneSidedLibraryProtection) {
    CProjCenter centre;
    tagFileProp lib = Entry(1, FILE_CATEGORY_FB, QStringLiteral("TON2"));
    lib.dwLibrary = 1;
    tagFileProp locked = Entry(2, FILE_CATEGORY_FB, QStringLiteral("Mix"));
    locked.dwProtect = FILE_PROTECT_LIBRARY;
    Fill(centre, {lib, locked, Entry(3, FILE_CATEGORY_NO_POU, QStringLiteral("T"), -1, FILE_TYPE_MONITOR)});
    // The name fits apart from case, but an entry that comes from a library never matches.
    EXPECT_EQ(centre.FindMatchingFile(Entry(0, FILE_CATEGORY_FB, QStringLiteral("ton2"))), nullptr);
    // Here only the stored entry has library protection, and one-sided protection rules out a
    // match. With the same flag on both sides, as below, the entry is found.
    EXPECT_EQ(centre.FindMatchingFile(Entry(0, FILE_CATEGORY_FB, QStringLiteral("MIX"))), nullptr);
    tagFileProp otherLocked = Entry(0, FILE_CATEGORY_FB, QStringLiteral("MIX"));
    otherLocked.dwProtect = FILE_PROTECT_LIBRARY;
    ASSERT_NE(centre.FindMatchingFile(otherLocked), nullptr);
    EXPECT_EQ(centre.FindMatchingFile(otherLocked)->dwFileId, 2u);
    // Outside the program categories the type has to agree too: a trace does not match a monitor
    // table of the same name.
    EXPECT_EQ(
        centre.FindMatchingFile(Entry(0, FILE_CATEGORY_NO_POU, QStringLiteral("t"), -1, FILE_TYPE_TRACE)),
        nullptr);
    centre.RemoveLibraryFiles();
    // Only the entry with dwLibrary set is removed; the one that merely has library protection
    // stays.
    EXPECT_EQ(centre.GetFileList().size(), 2);
}

TEST(CProjCenter, DeletingAnEntryDeletesItsDataFileButNotOneAnotherEntryShares) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Opening a QFile for writing does not create folders, so DATA must exist before the files are
    // made.
    QDir(dir.path()).mkpath(QStringLiteral("DATA"));
    CProjCenter centre;
    centre.SetProjectFilePath(dir.filePath(QStringLiteral("P.kprj")));
    const std::uint32_t cross = centre.CreateFileProp(FILE_TYPE_CROSSREF, FILE_CATEGORY_NO_POU, 0, {}, 0);
    const std::uint32_t usage = centre.CreateFileProp(FILE_TYPE_ELEM_USAGE, FILE_CATEGORY_NO_POU, 0, {}, 0);
    const std::uint32_t trace = centre.CreateFileProp(FILE_TYPE_TRACE, FILE_CATEGORY_NO_POU, 0, {}, 0);
    // Two files serve three entries, because the usage entry shares the cross-reference file.
    for (const QString& path :
         {centre.GetFilePathByType(FILE_TYPE_CROSSREF), centre.GetFilePathByType(FILE_TYPE_TRACE)}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    }
    // Both paths are fetched before any deletion, since they are looked up through entries that
    // are gone afterwards.
    const QString crossPath = centre.GetFilePathByType(FILE_TYPE_CROSSREF);
    const QString tracePath = centre.GetFilePathByType(FILE_TYPE_TRACE);
    centre.DeleteFile(usage);
    // The cross-reference entry still names this file, so deleting the usage entry must not remove
    // it. Once the last entry naming it is deleted below, the file goes too.
    EXPECT_TRUE(QFile::exists(crossPath));
    centre.DeleteFile(trace);
    EXPECT_FALSE(QFile::exists(tracePath));
    centre.DeleteFile(cross);
    EXPECT_FALSE(QFile::exists(crossPath));
    EXPECT_TRUE(centre.GetFileList().isEmpty());
}

TEST(CProjCenter, TheProjectFileLockKeepsASecondCentreOutUntilClose) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("P.kprj"));
    CProjCenter first;
    CProjCenter second;
    EXPECT_FALSE(first.LockProjectFile()); // no path
    first.SetProjectFilePath(path);
    second.SetProjectFilePath(path);
    // The lock needs a file that exists; it does not create one.
    EXPECT_FALSE(first.LockProjectFile()); // no file
    {
        // The inner block closes this handle before the first lock is tried.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(first.LockProjectFile());
    EXPECT_TRUE(first.LockProjectFile()); // taken again by its holder
    EXPECT_FALSE(second.LockProjectFile());
    // Closing the centre gives up its lock, so no separate unlock is needed before another centre
    // can take it.
    first.Close();
    EXPECT_TRUE(second.LockProjectFile());
    EXPECT_TRUE(second.UnlockProjectFile());
    // Unlocking again without holding the lock still counts as success, so callers may unlock
    // without tracking the state.
    EXPECT_TRUE(second.UnlockProjectFile());
}

} // namespace
