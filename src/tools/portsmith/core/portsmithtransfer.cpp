/*
 * Carries a project image to or from the controller through a temporary file, and asks the link
 * which controller answers. Trellink is given a file name, so both directions first create the
 * file beside the project and close it before the call. The unique pointer deletes it on each
 * return path, so a transfer has to be over before its function returns.
 */
#include "tools/portsmith/core/portsmithtransfer.h"

#include "trellink/commtypes.h"
#include "trellink/communicater.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <memory>

namespace portsmith {

namespace {

std::unique_ptr<QTemporaryFile> TransitFile(const QString& projectPath) {
    auto file = std::make_unique<QTemporaryFile>(QFileInfo(projectPath).absolutePath() +
                                                 QStringLiteral("/.portsmith-XXXXXX.psmcfgtmp"));
    // Opening is what creates the file and settles its name; it fails, for example, when the
    // project's folder does not exist.
    if (!file->open())
        return nullptr;
    return file;
}

} // namespace

int DownloadProject(CPortsmithProjectData& project, QObject* window) {
    const auto file = TransitFile(project.m_strPath);
    if (!file)
        return 0;
    const QByteArray image = project.Image();
    if (file->write(image) != image.size() || !file->flush())
        return 0;
    file->close();
    return CCommunicater::Download(file->fileName(), EnumCommunicaterCmd(kDownloadCode), window, EXECUTE_SYNC,
                                   LEVEL_BACKGROUND);
}

bool UploadProject(const QString& projectPath, QObject* window, CPortsmithProjectData& received) {
    const auto file = TransitFile(projectPath);
    if (!file)
        return false;
    file->close();
    if (CCommunicater::Upload(file->fileName(), EnumCommunicaterCmd(kUploadCode), window, EXECUTE_SYNC,
                              LEVEL_BACKGROUND) != COMM_RESULT_DONE)
        return false;
    // The image is checked before it is parsed, so a cut-off file is refused without reaching
    // OpenFile.
    QFile arrived(file->fileName());
    if (!arrived.open(QIODevice::ReadOnly) || !CPortsmithProjectData::ImageIntact(arrived.readAll()))
        return false;
    arrived.close();
    if (!received.OpenFile(file->fileName()))
        return false;
    received.m_strPath = projectPath;
    return true;
}

bool IdentifyController(int configuredDevice, tagControllerIdentity& identity) {
    QList<unsigned> devices;
    CCommunicater::GetUSBCount(&devices);
    // An empty device list counts as the configured device being present. With devices 0 and 2
    // attached and 1 configured, the flag is false and nFirstDevice is 0.
    identity.bConfiguredDevice = devices.isEmpty() || devices.contains(unsigned(configuredDevice));
    identity.nFirstDevice = devices.isEmpty() ? 0 : devices.front();
    tagZQMInfo info;
    if (CCommunicater::GetZQMInfo(&info, EXECUTE_SYNC, LEVEL_URGENT) != COMM_RESULT_DONE)
        return false;
    tagPlcName name;
    CCommunicater::ReadPlcName(&name);
    identity.nModel = info.wModel;
    identity.strName = name.strName;
    return true;
}

} // namespace portsmith
