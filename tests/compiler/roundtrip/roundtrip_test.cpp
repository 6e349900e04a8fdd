// A compiled project through the controller and back: its images downloaded to the controller simulator
// over loopback TCP, uploaded into the project's UpLoad folder and rebuilt into the same units.
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dbdata.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/ucodecrypt.h"
#include "baslet/core/zqmfile.h"
#include "baslet/fieldbus/linkedstation.h"
#include "baslet/ladder/lddata.h"
#include "compiler/build/projectimages.h"
#include "compiler/build/ucdformat.h"
#include "compiler/compilerinterfaces.h"
#include "compiler/compilerun.h"
#include "compiler/fileprop.h"
#include "dobrin/dobrintestenv.h"
#include "platform/settings.h"
#include "support/coreapplication.h"
#include "support/simulatorprocess.h"
#include "support/testfiles.h"
#include "trellink/communicater.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The six parts of a program download, each with its command; the upload command is 6 above.
const struct {
    const char* name;
    int command;
} kParts[] = {{"PLCAPP.UCD", CMD_DOWNLOAD_UCD},     {"PLCAPP.SSC", CMD_DOWNLOAD_UCD + 1},
              {"PLCAPP.DB", CMD_DOWNLOAD_UCD + 2},  {"PLCAPP.POU", CMD_DOWNLOAD_UCD + 3},
              {"PLCAPP.GVT", CMD_DOWNLOAD_UCD + 4}, {"PLCAPP.VAR", CMD_DOWNLOAD_VAR}};

// Holds one small project on disk: a ladder main program, a list subroutine and a data block. The
// same hub and file list serve the build and the later rebuild.
class RoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureCoreApplication();
        // Settings go into the test's own folder; TearDown unsets this while the folder still
        // exists.
        platform::Settings::SetStoreFolder(dir.path());
        model = dobrintest::OpenModel(QStringLiteral("MR410"));
        // A failed ASSERT in SetUp makes googletest skip the test body, so nothing goes on with a
        // missing model.
        ASSERT_TRUE(model.instruction);
        hub.SetProjectPath(dir.path());
        hub.SetDobrin(model.hardware.get(), model.instruction.get(), nullptr);
        hub.GetLinkedData()->ReleaseAll();
        CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_COMPILE);
        for (const char* folder : {"POUS", "DATA", "Down", "UpLoad"})
            ASSERT_TRUE(QDir(dir.path()).mkpath(QLatin1String(folder)));

        CLDData main;
        // Only the first entry spells out the tuple; the others take their type from it. No
        // vertical link is set, so rows 0 and 1 are separate networks.
        for (const auto& [row, col, kind, text] : {std::tuple{0, 0, CLDElement::ContactOn, "X0"},
                                                   {0, 1, CLDElement::Coil, "Y0"},
                                                   {1, 0, CLDElement::ContactOff, "M3"},
                                                   {1, 1, CLDElement::Inst, "MOV H1F D5"}}) {
            CLDElementPtr e = CLDData::CreateCorrespondElem(kind);
            e->m_strText = QString::fromLatin1(text);
            main.PlaceElem(e, row, col);
        }
        ASSERT_TRUE(main.SaveFile(Path("POUS/MAIN.LD")));
        Add(1, FILE_TYPE_LD, FILE_CATEGORY_MAIN, "POUS/MAIN.LD");
        CILData sub;
        sub.SetText(QStringLiteral("LD X1\nOUT Y2"));
        ASSERT_TRUE(sub.SaveFile(Path("POUS/SUB2.IL")));
        // The number set here has to come back as nSubId 2 in the compiled table.
        Add(2, FILE_TYPE_IL, FILE_CATEGORY_SUB, "POUS/SUB2.IL").nNumber = 2;
        CDBData db;
        db.SetText(QStringLiteral("D20 5, -6"));
        ASSERT_TRUE(db.SaveFile(Path("DATA/DatBlock.DB")));
        Add(3, FILE_TYPE_DB, FILE_CATEGORY_NO_POU, "DATA/DatBlock.DB");
    }
    void TearDown() override {
        // The communicater is reached through static calls, so its state would otherwise carry
        // over into a following test.
        CCommunicater::Destroy();
        platform::Settings::SetStoreFolder(QString());
    }

    QString Path(const char* relative) const { return dir.filePath(QString::fromLatin1(relative)); }

    // The reference points into the list and holds until the next call appends.
    tagFileProp& Add(std::uint32_t id, std::uint32_t type, std::uint32_t category, const char* relative) {
        files.append(FileProp(id, type, category, Path(relative)));
        return files.last();
    }

    qintptr Compile(EnumCmpOption option) { return CompileAndWait(files, option, hub); }

    QTemporaryDir dir;
    dobrintest::ModelInterfaces model;
    CDataManageCenter hub;
    QList<tagFileProp> files;
};

} // namespace

TEST_F(RoundTrip, DownloadUploadRebuildGivesTheProjectBack) {
    ASSERT_EQ(Compile(CMP_PROJECT), 0) << CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_COMPILE);

    // The controller keeps the images in their plain form: the download sends them so.
    for (const auto& part : kParts)
        ASSERT_TRUE(CUCodeCrypt::UCodeDecrypt(Path("Release/") + QLatin1String(part.name),
                                              Path("Down/") + QLatin1String(part.name)))
            << part.name;
    ucd::Bytes body;
    // Unwrap checks the image against the expected kind and gives the body, which is what
    // DecodePouTable reads.
    ASSERT_EQ(ucd::Unwrap(compiler::ToBytes(ReadAll(Path("Down/PLCAPP.POU"))), ucd::KIND_POU_TABLE, body),
              ucd::OpenResult::Ok);
    CPOUTable compiledPous;
    ASSERT_TRUE(compiler::DecodePouTable(body, compiledPous));
    const QList<tagPOUInfo> pous = compiledPous.GetPOUInfoList();
    // Two entries for three files: the data block is no program unit.
    ASSERT_EQ(pous.size(), 2);
    EXPECT_EQ(pous[0].strName, QStringLiteral("MAIN"));
    EXPECT_EQ(pous[1].strName, QStringLiteral("SUB2"));
    EXPECT_EQ(pous[1].nSubId, 2);

    // Port 0 leaves the choice of port to the system; the number in use is asked from the
    // simulator once it is ready.
    SimulatorProcess simulator({QStringLiteral("--tcp"), QStringLiteral("0")});
    ASSERT_TRUE(simulator.Ready());
    tagSerialInfo link;
    link.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    link.nTcpPort = simulator.Port();
    CCommunicater::SetInterface(INTERFACE_TCP);
    CCommunicater::SetCommunicatCPPCfg(&link, nullptr);

    // Synchronous commands return their own result, so each step has ended before the next begins:
    // stop, six downloads, check, six uploads.
    ASSERT_EQ(CCommunicater::SingleCommand(CMD_STOP, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    for (const auto& part : kParts)
        ASSERT_EQ(CCommunicater::Download(Path("Down/") + QLatin1String(part.name),
                                          EnumCommunicaterCmd(part.command), nullptr, EXECUTE_SYNC,
                                          LEVEL_URGENT),
                  COMM_RESULT_DONE)
            << part.name;

    // The controller answers the program check with the downloaded program's own check value.
    std::uint16_t compiled = 0;
    // Taken from the plain image in Down, since that is what was sent; the file in Release is
    // still encrypted.
    ASSERT_TRUE(CZQMFile::GetFileCRCValue(Path("Down/PLCAPP.UCD"), compiled));
    tagProgramCheck check;
    ASSERT_EQ(CCommunicater::ProgramValidate(&check, CMD_PROGRAM_CHECK, EXECUTE_SYNC, LEVEL_URGENT),
              COMM_RESULT_DONE);
    EXPECT_EQ(check.wCheck, compiled);

    PostedResult progress; // an upload needs a window for its progress
    for (const auto& part : kParts) {
        const QString up = Path("UpLoad/") + QLatin1String(part.name);
        ASSERT_EQ(CCommunicater::Upload(up, EnumCommunicaterCmd(part.command + 6), &progress, EXECUTE_SYNC,
                                        LEVEL_URGENT),
                  COMM_RESULT_DONE)
            << part.name;
        // Each part must come back byte for byte, or the rebuild below would work from something
        // other than what was compiled.
        EXPECT_EQ(ReadAll(up), ReadAll(Path("Down/") + QLatin1String(part.name))) << part.name;
    }

    tagPOUInfo stale;
    stale.strName = QStringLiteral("STALE");
    // Puts a false entry in place of the compiled table, so the comparison after the rebuild fails
    // unless the rebuild has filled the table anew.
    hub.GetPOUTable()->GetPOUInfoList() = {stale};
    ASSERT_EQ(Compile(CMP_REBUILD), 0) << CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_COMPILE);
    EXPECT_EQ(hub.GetPOUTable()->GetPOUInfoList(), pous);
    for (const auto& [temp, source] : {std::pair{"Temp/MAIN.LD", "POUS/MAIN.LD"},
                                       {"Temp/SUB2.IL", "POUS/SUB2.IL"},
                                       {"Temp/DatBlock.DB", "DATA/DatBlock.DB"}}) {
        const QByteArray rebuilt = ReadAll(Path(temp));
        // Two empty reads would be equal, so the comparison below proves nothing without this
        // check.
        EXPECT_FALSE(rebuilt.isEmpty()) << temp;
        // Equal bytes ask for the same spelling too: H1F must come back as H1F and not as 31, and
        // the data line as D20 5, -6.
        EXPECT_EQ(rebuilt, ReadAll(Path(source))) << temp;
    }
}
