// The rebuilt files of an upload joining the project: units into POUS with their records, a library unit
// into the public folder without overwriting, variable files into DATA, and names from the controller
// that would leave their folder refused.

#include "docframework.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/base64coder.h"
#include "baslet/core/crypter.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/poutable.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varstructdata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An ASSERT in a helper leaves only the helper, so the calling test runs on after a failed open.
// An existing file is replaced, and the data is flushed when the QFile goes out of scope.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as empty, the same as an empty file. The expected contents in
// these tests are never empty, so a missing file still fails the comparison.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A record as the controller's unit table would give it. The language stays 0 unless the test sets
// another, and subType takes one of the FILE_CATEGORY values.
tagPOUInfo Unit(const QString& name, int subType, int library = 0) {
    tagPOUInfo pou;
    pou.strName = name;
    pou.nLanguage = 0;
    pou.nSubType = subType;
    pou.bLibrary = library;
    return pou;
}

class UploadRestoreTest : public DocFrameworkTest {
protected:
    // The project with the folders an upload fills.
    QDir TransferFolders() {
        // The hub must know the project path before the restore, since the expected POUS and DATA
        // paths are all built below this temporary folder.
        hub->SetProjectPath(dir.path());
        const QDir project(dir.path());
        for (const char* folder : {"Temp", "UpLoad", "Release"})
            EXPECT_TRUE(project.mkpath(QString::fromLatin1(folder)));
        return project;
    }
};

TEST_F(UploadRestoreTest, RebuiltFilesJoinTheProjectAndForeignNamesStayInTemp) {
    const QDir project = TransferFolders();
    WriteFile(project.filePath(u"Temp/SBR_A.IL"_qs), "unit");
    WriteFile(project.filePath(u"Temp/FB_LIB.IL"_qs), "new");
    WriteFile(project.filePath(u"Evil.IL"_qs), "outside"); // what "../Evil" names from Temp
    // The library unit's target lies in the public folder, outside the temporary project. It is
    // filled beforehand with other bytes than the rebuilt file, so an overwrite would show as
    // "new" in place of "kept".
    const QString exported = CTamberlinApp::GetPublicPath() + u"/FB_LIB.EXP"_qs;
    // Opening a file for writing does not create its folder, so the folder is made first.
    QDir().mkpath(CTamberlinApp::GetPublicPath());
    WriteFile(exported, "kept");

    CPOUTable* pous = hub->GetPOUTable();
    // One plain unit, one whose name climbs out of Temp, and one library block. Each takes a
    // different way through the restore.
    pous->GetPOUInfoList() = {Unit(u"SBR_A"_qs, FILE_CATEGORY_SUB), Unit(u"../Evil"_qs, FILE_CATEGORY_SUB),
                              Unit(u"FB_LIB"_qs, FILE_CATEGORY_FB, 1)};
    // Neither name has a file in Temp. The second would end up as Away.var beside the DATA folder
    // if it were joined to the path unchecked.
    pous->GetVarNameArray() = {u"Vars"_qs, u"../Away"_qs};
    // The unit's stand-in file is no program: opening it says so.
    Dialogs().ExpectBox(platform::IDOK);
    theApp.GetMainFrame()->RestoreProjectFromUpload();
    // A single box appeared in the whole restore, so the refused names are reported in the error
    // list and do not interrupt the user.
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"3962003"_qs});

    tagFileProp unit;
    ASSERT_TRUE(centre.FindFileByName(u"SBR_A"_qs, unit));
    EXPECT_EQ(unit.dwCategory, std::uint32_t(FILE_CATEGORY_SUB));
    EXPECT_EQ(unit.strPath, project.filePath(u"POUS/SBR_A.IL"_qs));
    EXPECT_EQ(ReadFile(unit.strPath), QByteArray("unit"));
    // The unit is moved, not copied: its Temp file is gone once the POUS file exists.
    EXPECT_FALSE(QFileInfo::exists(project.filePath(u"Temp/SBR_A.IL"_qs)));

    EXPECT_FALSE(centre.FindFileByName(u"../Evil"_qs, unit));
    EXPECT_EQ(ReadFile(project.filePath(u"Evil.IL"_qs)), QByteArray("outside"));
    EXPECT_FALSE(QFileInfo::exists(project.filePath(u"Away.var"_qs)));

    EXPECT_EQ(ReadFile(exported), QByteArray("kept")) << "an exported library unit is not overwritten";
    // The rebuilt library file is dropped from Temp even though the existing export won, and the
    // unit gets no record in the project.
    EXPECT_FALSE(QFileInfo::exists(project.filePath(u"Temp/FB_LIB.IL"_qs)));
    EXPECT_FALSE(centre.FindFileByName(u"FB_LIB"_qs, unit));

    tagFileProp vars;
    ASSERT_TRUE(centre.FindFileByName(u"Vars"_qs, vars));
    EXPECT_EQ(vars.dwType, std::uint32_t(FILE_TYPE_USER_VARS));
    EXPECT_TRUE(QFileInfo::exists(project.filePath(u"DATA/Vars.var"_qs))) << "an empty table when none came";

    // Both refused names are reported.
    CErrorCenter* store = CErrorCenter::Instance();
    // Only the start of each message is compared, so whatever follows the text of 219011 does not
    // matter. The two hits stand for "../Evil" among the units and "../Away" among the variable
    // files.
    int refused = 0;
    for (int n = 0; n < store->GetMessageCount(ERROR_PAGE_COMPILE); ++n) {
        tagErrorMessage record;
        if (store->GetStoredMessage(n, ERROR_PAGE_COMPILE, record) &&
            record.strMessage.startsWith(g_language.GetString(u"219011"_qs)))
            ++refused;
    }
    EXPECT_EQ(refused, 2);
    // The public folder is not part of the temporary project, so the export has to be removed by
    // hand.
    QFile::remove(exported);
}

TEST_F(UploadRestoreTest, FunctionBlockWithTextInItsStructureComesBackAsIL) {
    const QDir project = TransferFolders();
    WriteFile(project.filePath(u"Temp/FB_PUMP.ST"_qs), "rebuilt ST");
    WriteFile(project.filePath(u"Temp/FB_PLAIN.ST"_qs), "plain ST");
    // A structure named like the block that also carries source text. That text, and not the
    // rebuilt ST file, is what the restored unit must contain.
    auto structure = std::make_unique<CVarItem>();
    structure->m_strName = structure->m_strTypeName = u"FB_PUMP"_qs;
    structure->m_nDataType = VAR_TYPE_STRUCT;
    structure->m_strSource = u"LD X0\nOUT Y0"_qs;
    structure->AddStructMember()->m_strName = u"Speed"_qs;
    // Ownership passes to the structure data here, and the local pointer is empty afterwards.
    ASSERT_TRUE(hub->GetStructData()->AddStructDef(std::move(structure)));

    CBase64Coder password;
    // The unit record carries the password in encoded form, while the check further down is made
    // with the plain word against the restored file.
    password.Encode(u"pw"_qs);
    tagPOUInfo pump = Unit(u"FB_PUMP"_qs, FILE_CATEGORY_FB);
    pump.nLanguage = FILE_TYPE_ST;
    pump.strPassword = password.EncodedMessage();
    tagPOUInfo plain = Unit(u"FB_PLAIN"_qs, FILE_CATEGORY_FB); // no structure text: stays ST
    plain.nLanguage = FILE_TYPE_ST;
    hub->GetPOUTable()->GetPOUInfoList() = {pump, plain};
    theApp.GetMainFrame()->RestoreProjectFromUpload();

    tagFileProp unit;
    ASSERT_TRUE(centre.FindFileByName(u"FB_PUMP"_qs, unit));
    EXPECT_EQ(unit.dwType, std::uint32_t(FILE_TYPE_IL));
    EXPECT_EQ(unit.strPath, project.filePath(u"POUS/FB_PUMP.IL"_qs));
    CILData restored;
    ASSERT_TRUE(restored.OpenFile(unit.strPath));
    EXPECT_EQ(restored.GetText(), u"LD X0\nOUT Y0"_qs);
    int match = 0;
    // The call's own result and the comparison are separate: match starts at 0 and has to be set
    // to 1 for the right password.
    ASSERT_TRUE(CCrypter::VerifyPSW(unit.strPath, u"pw"_qs, ZQM::kDocHeaderLength, match, 0));
    EXPECT_EQ(match, 1);
    // The local variable table is rebuilt from the structure's members, so the one member Speed
    // gives a count of 1.
    ASSERT_NE(restored.m_LVTList.GetVarData(), nullptr);
    EXPECT_EQ(restored.m_LVTList.GetVarData()->GetCount(), 1);

    // The block without structure text is the counter-example: it keeps its ST type, and its file
    // arrives byte for byte.
    ASSERT_TRUE(centre.FindFileByName(u"FB_PLAIN"_qs, unit));
    EXPECT_EQ(unit.dwType, std::uint32_t(FILE_TYPE_ST));
    EXPECT_EQ(ReadFile(unit.strPath), QByteArray("plain ST"));
}

} // namespace
