/*
 * Checks how function block libraries in the public folder become read-only units of the open
 * project. WriteLibrary saves library files there, ImportLibraryUnits reads the folder, and
 * LibraryEntries picks the imported units out of the project's file list. An import replaces the
 * one before it, so it can be repeated after the folder or the hardware model has changed. The
 * last fixture adds the message that names the registered units.
 */
#include "projectservices.h"

#include "ladrion/shell/libraryunits.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/varstructdata.h"

#include <QDir>
#include <QFile>

namespace {

class LibraryUnitsTest : public ProjectServicesTest {
protected:
    void SetUp() override {
        ProjectServicesTest::SetUp();
        folder = CTamberlinApp::GetPublicPath();
        // Deletes everything under the public path, here and again in TearDown, so that a library
        // left by one test is not imported by the next.
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override {
        QDir(folder).removeRecursively();
        ProjectServicesTest::TearDown();
    }
    // A library file of the public folder.
    void WriteLibrary(const QString& file, int category, int type, bool systemFb,
                      const QString& structName = {}) {
        CILData data;
        data.SetLibPrgProp(category, type, u"210053"_qs);
        data.SetSysFb(systemFb);
        data.m_LVTList.m_nPOUType = category;
        // With a name given, the library also carries a struct of one member, which lets a test
        // follow the definition into the project's system structs.
        if (!structName.isEmpty()) {
            std::vector<std::unique_ptr<CVarItem>> structs;
            auto def = std::make_unique<CVarItem>();
            def->m_strName = def->m_strTypeName = structName;
            def->m_nDataType = VAR_TYPE_STRUCT;
            def->AddStructMember()->m_strName = u"a"_qs;
            structs.push_back(std::move(def));
            data.m_LVTList.SetStructs(std::move(structs));
        }
        data.SetLibOprMod(1);
        // ASSERT leaves only this helper: the calling test is marked as failed but runs on.
        ASSERT_TRUE(data.SaveFile(folder + u'/' + file));
    }
    QStringList LibraryEntries() const {
        QStringList names;
        for (const tagFileProp& e : centre.GetFileList()) {
            // The flag separates imported units from the project's own blocks, such as the
            // FB_Taken that a test adds itself.
            if (e.dwLibrary)
                names.append(e.strName);
        }
        return names;
    }

    QString folder;
};

TEST_F(LibraryUnitsTest, SystemFbsOfThePublicFolderBecomeReadOnlyUnitsOnce) {
    // The project already owns this name, so the library file of the same name below must not be
    // imported.
    AddBlock(FILE_CATEGORY_FB, u"FB_Taken"_qs, {});
    WriteLibrary(u"FB_Ramp.EXP"_qs, FILE_CATEGORY_FB, FILE_TYPE_IL, true, u"RampCfg"_qs);
    // Two cases in one: the extension also counts in lower case, and the missing prefix is added,
    // so the unit is listed as FB_Timer.
    WriteLibrary(u"Timer.exp"_qs, FILE_CATEGORY_FB, FILE_TYPE_LD, true);
    WriteLibrary(u"FB_Taken.EXP"_qs, FILE_CATEGORY_FB, FILE_TYPE_IL, true);
    // This file and the next three each miss one condition: not a system block, ST without support
    // for it, category FC, and the wrong extension. The broken file after them must not stop the
    // import of the others.
    WriteLibrary(u"FB_User.EXP"_qs, FILE_CATEGORY_FB, FILE_TYPE_IL, false);
    WriteLibrary(u"FB_Text.EXP"_qs, FILE_CATEGORY_FB, FILE_TYPE_ST, true);
    WriteLibrary(u"FC_Calc.EXP"_qs, FILE_CATEGORY_FC, FILE_TYPE_IL, true);
    WriteLibrary(u"FB_Ramp.txt"_qs, FILE_CATEGORY_FB, FILE_TYPE_IL, true);
    QFile broken(folder + u"/FB_Broken.EXP"_qs);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a library");
    broken.close();

    // Cleared first, so that the flag could only be set by the import.
    centre.SetModified(false);
    ImportLibraryUnits();
    EXPECT_FALSE(centre.IsModified()) << "adding the library units does not mark the project modified";
    // Each round checks the list and then imports again; the second round would show duplicates if
    // the units were added on top of the old ones.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(LibraryEntries(), (QStringList{u"FB_Ramp"_qs, u"FB_Timer"_qs})) << "round " << round;
        ImportLibraryUnits();
    }
    tagFileProp ramp;
    ASSERT_TRUE(centre.FindFileByName(u"FB_Ramp"_qs, ramp));
    EXPECT_EQ(ramp.dwCategory, std::uint32_t(FILE_CATEGORY_FB));
    EXPECT_EQ(ramp.strPath, folder + u"/FB_Ramp.EXP"_qs);
    // The library stores a text key as its description, and the unit gets the text looked up for
    // it.
    EXPECT_EQ(ramp.strDescription, platform::LookupText(u"210053"_qs));
    const CVarItem* def = hub->GetSysStructData()->FindStructByName(u"RampCfg"_qs);
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(def->m_dwKind & kVarKindLibrary);
    EXPECT_TRUE(theApp.IsFbListChanged());

    // With ST the ST block comes too; a model without user variables only drops the earlier import.
    fake.hardware.SetCharacter(u"SupportST"_qs, 1);
    hub->SetHardwareFile(u"FAKE"_qs, &fake.hardware, 0);
    ImportLibraryUnits();
    EXPECT_EQ(LibraryEntries(), (QStringList{u"FB_Ramp"_qs, u"FB_Text"_qs, u"FB_Timer"_qs}));
    SetCustomVarSupport(2);
    ImportLibraryUnits();
    EXPECT_TRUE(LibraryEntries().isEmpty());
    // The struct that came with the library goes away together with its unit.
    EXPECT_EQ(hub->GetSysStructData()->FindStructByName(u"RampCfg"_qs), nullptr);
}

TEST_F(LibraryUnitsTest, OpeningAProjectImportsTheLibrary) {
    WriteLibrary(u"FB_Ramp.EXP"_qs, FILE_CATEGORY_FB, FILE_TYPE_IL, true);
    // The second argument decides: true loads the project without the library, false imports it.
    ASSERT_TRUE(theApp.AfterProjectLoad(false, true));
    EXPECT_TRUE(LibraryEntries().isEmpty()) << "a load that skips the library";
    ASSERT_TRUE(theApp.AfterProjectLoad(false, false));
    EXPECT_EQ(LibraryEntries(), QStringList{u"FB_Ramp"_qs});
}

} // namespace

namespace {

class LibraryNoticeTest : public LibraryUnitsTest {
protected:
    // The general page's lines that name the registered library units.
    static QStringList Notices() {
        // Collects every message of the page, not only those about libraries, so the test clears
        // the page before it starts.
        QStringList lines;
        CErrorCenter* store = CErrorCenter::Instance();
        for (int i = 0; i < store->GetMessageCount(ERROR_PAGE_GENERAL); ++i) {
            tagErrorMessage record;
            if (store->GetStoredMessage(i, ERROR_PAGE_GENERAL, record))
                lines.append(record.strMessage);
        }
        return lines;
    }
};

TEST_F(LibraryNoticeTest, OutputPaneTellsWhichLibraryUnitsAreRegisteredWhenTheyChange) {
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_GENERAL);
    const QString text = platform::LookupText(u"219470"_qs);
    WriteLibrary(u"FB_Ramp.EXP"_qs, FILE_CATEGORY_FB, FILE_TYPE_IL, true);
    WriteLibrary(u"FB_Lift.EXP"_qs, FILE_CATEGORY_FB, FILE_TYPE_IL, true);
    ImportLibraryUnits();
    // FB_Lift comes first although its file was written second.
    EXPECT_EQ(Notices(), QStringList{platform::FormatText(text, u"FB_Lift, FB_Ramp"_qs)});
    ImportLibraryUnits();
    EXPECT_EQ(Notices().size(), 1) << "the same set is not told again";
    ASSERT_TRUE(QFile::remove(folder + u"/FB_Lift.EXP"_qs));
    ImportLibraryUnits();
    // Removing a file changes the set, so a new message follows the old one and names only what is
    // left.
    EXPECT_EQ(Notices().back(), platform::FormatText(text, u"FB_Ramp"_qs));
}

} // namespace
