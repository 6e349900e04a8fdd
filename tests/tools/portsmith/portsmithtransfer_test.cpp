// Download and upload of a project against the controller simulator behind the simulator USB backend: the
// controller's slot holds exactly the saved bytes, no file is left in the project's folder, and a damaged
// image on the controller never reaches the project.

#include "coreapplication.h"
#include "simulatoronusb.h"
#include "tools/portsmith/core/portsmithtransfer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace portsmith;

namespace {

// Googletest builds a new fixture for each test, so a slot filled by one test is not seen by the
// next. The simulator is the first member and is therefore destroyed last.
class PortsmithTransfer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureCoreApplication(); }
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running without a controller.
        ASSERT_TRUE(m_sim.Ready());
        m_project.m_strPath = m_dir.filePath(QStringLiteral("cell.psmcfg"));
        CPortsmithModuleData module;
        module.m_nSlot = 2;
        // The entries get stations 10, 11, 12 and counts 4, 5, 6, all different, so a lost or
        // swapped entry shows in the comparison.
        for (int i = 0; i < 3; ++i) {
            CComTable entry;
            entry.m_byStation = std::uint8_t(10 + i);
            entry.m_wCount = std::uint16_t(4 + i);
            module.m_arrTable.append(entry);
        }
        m_project.m_arrModules.append(module);
        ASSERT_TRUE(m_project.SaveFile(m_project.m_strPath));
    }
    // Hidden files are listed too, so a leftover whose name starts with a dot is also found.
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    SimulatorOnUsb m_sim;
    QObject m_window; // the transfers' progress goes to a window
    QTemporaryDir m_dir;
    CPortsmithProjectData m_project;
};

} // namespace

TEST_F(PortsmithTransfer, DownloadThenUploadCarriesTheSavedBytes) {
    ASSERT_EQ(DownloadProject(m_project, &m_window), COMM_RESULT_DONE);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("cell.psmcfg")});

    // Trellink's own upload writes the slot's bytes to a file unparsed, which allows a comparison
    // byte by byte.
    const QString copy = m_dir.filePath(QStringLiteral("raw.bin"));
    ASSERT_EQ(CCommunicater::Upload(copy, EnumCommunicaterCmd(kUploadCode), &m_window, EXECUTE_SYNC,
                                    LEVEL_BACKGROUND),
              COMM_RESULT_DONE);
    QFile saved(m_project.m_strPath);
    QFile slot(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly) && slot.open(QIODevice::ReadOnly));
    EXPECT_EQ(slot.readAll(), saved.readAll());
    // The copy has to go before the folder is listed again, or the listing would hold two names.
    QFile::remove(copy);

    CPortsmithProjectData received;
    ASSERT_TRUE(UploadProject(m_project.m_strPath, &m_window, received));
    EXPECT_EQ(received.m_strPath, m_project.m_strPath);
    EXPECT_EQ(received.m_arrModules, m_project.m_arrModules);
    EXPECT_EQ(Files(), QStringList{QStringLiteral("cell.psmcfg")});

    tagControllerIdentity identity;
    ASSERT_TRUE(IdentifyController(SimulatorOnUsb::kDevice, identity));
    EXPECT_TRUE(identity.bConfiguredDevice);
    // Asking for device 5 still succeeds with only device 3 attached: the configured flag is false
    // and the first device found is 3.
    ASSERT_TRUE(IdentifyController(5, identity));
    EXPECT_FALSE(identity.bConfiguredDevice);
    EXPECT_EQ(identity.nFirstDevice, unsigned(SimulatorOnUsb::kDevice));
}

TEST_F(PortsmithTransfer, DamagedImageOnTheControllerIsRefused) {
    QByteArray damaged = m_project.Image();
    // XOR with a nonzero mask changes the byte whatever it held, and the length stays the same.
    damaged[40] = char(damaged[40] ^ 0x11); // an entry byte: the CRC no longer matches
    const QString raw = m_dir.filePath(QStringLiteral("damaged.bin"));
    QFile file(raw);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
    // Closing flushes the buffered bytes to disk before the download reads the file.
    file.close();
    // The raw download takes the damaged image without complaint, so the refusal below comes from
    // UploadProject.
    ASSERT_EQ(CCommunicater::Download(raw, EnumCommunicaterCmd(kDownloadCode), &m_window, EXECUTE_SYNC,
                                      LEVEL_BACKGROUND),
              COMM_RESULT_DONE);
    QFile::remove(raw);
    CPortsmithProjectData received;
    EXPECT_FALSE(UploadProject(m_project.m_strPath, &m_window, received));
    EXPECT_TRUE(received.m_arrModules.isEmpty());
    EXPECT_EQ(Files(), QStringList{QStringLiteral("cell.psmcfg")});
}
