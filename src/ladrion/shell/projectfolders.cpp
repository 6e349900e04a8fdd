// The folders of a project, the copy that converts old document files, and the device description files
// that travel between a project's Config folder and the Public folder.

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/fieldbus/canopeneds.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

namespace {

// The marker that begins the document header of the older product's files, and that header's length.
constexpr QByteArrayView kOldHeaderMarker = "Tamberlin";
constexpr int kOldHeaderLength = 125;
constexpr int kOldCryptFlagOffset = 124;
const QStringList kProjectSubFolders = {u"POUS"_qs, u"Release"_qs, u"DATA"_qs, u"Temp"_qs, u"UpLoad"_qs};

// The current document header with the given encrypted flag.
QByteArray CurrentHeader(char cryptFlag) {
    QByteArray header(2, '\0');
    qToLittleEndian<quint16>(quint16(ZQM::kProductMarkerLength), header.data());
    header += ZQM::kProductMarker.toString().toLatin1();
    QByteArray version(2, '\0');
    qToLittleEndian<quint16>(ZQM::kConvertedHeaderVersion, version.data());
    header += version;
    header += cryptFlag;
    header += QByteArray(16, '\xff');
    return header;
}

// The older product's document files begin with a 125-byte header that starts with the marker; only there
// is the marker taken for a header, so the same letters elsewhere (inside a comment) stay as they are.
QByteArray ConvertOldHeader(const QByteArray& bytes) {
    if (bytes.size() < kOldHeaderLength || !bytes.startsWith(kOldHeaderMarker))
        return bytes;
    return CurrentHeader(bytes[kOldCryptFlagOffset]) + bytes.mid(kOldHeaderLength);
}

// The files of the Config folder by their paths in upper case (names are compared without case).
using StaleFiles = QHash<QString, QString>;

// Copies a device file into the folder under its own plain name; the stale files lose it.
void CopyDeviceFile(const QString& source, const QString& folder, const QString& name, StaleFiles& stale) {
    const QString target = EsiLibraryFile(folder, name);
    if (source.isEmpty() || target.isEmpty() || !QFileInfo(source).isFile())
        return;
    const QString key = QFileInfo(target).absoluteFilePath().toUpper();
    // A copy held under another letter case is replaced by the one of the name in use.
    if (const auto held = stale.constFind(key);
        held != stale.constEnd() && *held != QFileInfo(target).absoluteFilePath())
        g_fSafeDelFile(*held);
    g_CmdCopy(source, target);
    stale.remove(key);
}

} // namespace

void CTamberlinApp::CreateProjectFolders(const QString& folder) {
    for (const QString& name : kProjectSubFolders)
        QDir().mkdir(folder + u'/' + name);
}

bool CTamberlinApp::CopyFolder(const QString& source, const QString& target) {
    if (!QFileInfo(source).isDir() || !QFileInfo(target).isDir())
        return false;
    bool result = true;
    for (const QFileInfo& entry : QDir(source).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile in(entry.absoluteFilePath());
        QFile out(QDir(target).filePath(entry.fileName()));
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            result = false;
            continue;
        }
        const QByteArray bytes = in.readAll();
        if (bytes.size() != entry.size() || out.write(ConvertOldHeader(bytes)) < 0)
            result = false;
    }
    return result;
}

void CTamberlinApp::CopyConfigFiles() {
    if (!m_pDataCenter)
        return;
    const QString folder = m_pDataCenter->GetProjectPath() + u"/Config"_qs;
    if (!g_fCreateAllDir(folder))
        return;
    StaleFiles stale;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        stale.insert(file.absoluteFilePath().toUpper(), file.absoluteFilePath());
    const QString publicFolder = GetPublicPath();
    tagSysBlockInfo* info = m_pDataCenter->GetSysBlockInfoPtr();
    const quint16 motion = m_pDataCenter->IsMotionSupport();
    if (info && motion != 0 && motion != 4) {
        for (const tagEtherCATSlave& slave : info->EtherCATSetting.arrSlaves)
            CopyDeviceFile(EsiLibraryFile(publicFolder, slave.strText4), folder, slave.strText4, stale);
    }
    // The CANopen master of the main unit, when enabled: each node's device file is found first (by its
    // name, else by its identity, which relinks the node). The older form keeps the network in its CANopen
    // module, whose nodes carry no file name.
    CanopenData olderNetwork;
    CanopenData* network = nullptr;
    if (info && m_pDataCenter->IsCanOnMainNew() && info->CanopenData.byProtocol == 2) {
        network = &info->CanopenData;
    } else if (info && m_pDataCenter->IsCanOnMain() && info->CanopenSetting.byProtocol == 2) {
        info->CanopenSetting.module.GetCanopenData(olderNetwork);
        network = &olderNetwork;
    }
    if (network) {
        for (tagCanSlave& node : network->lstSlaves) {
            FindSlaveEdsFile(node, publicFolder);
            CopyDeviceFile(EsiLibraryFile(publicFolder, node.strEdsFile), folder, node.strEdsFile, stale);
        }
    }
    for (const QString& path : stale)
        g_fSafeDelFile(path);
}

void CTamberlinApp::LoadConfigFiles() {
    if (!m_pDataCenter)
        return;
    const QString publicFolder = GetPublicPath();
    QDir().mkpath(publicFolder);
    const QDir config(m_pDataCenter->GetProjectPath() + u"/Config"_qs);
    for (const QFileInfo& file : config.entryInfoList(QDir::Files)) {
        const QString suffix = file.suffix().toUpper();
        // Only a plain name of a device file, and never over a file the Public folder already has.
        const QString target = EsiLibraryFile(publicFolder, file.fileName());
        if ((suffix == u"EDS"_qs || suffix == u"XML"_qs) && !target.isEmpty() && !QFileInfo::exists(target))
            QFile::copy(file.absoluteFilePath(), target);
    }
}

QString CTamberlinApp::GetPublicPath() {
    return g_fGetPublicPath();
}

QString CTamberlinApp::GetFastMonitorPath() const {
    return m_pDataCenter ? m_pDataCenter->GetProjectPath() + u"/DATA/FastMonitor.MON"_qs : QString();
}
