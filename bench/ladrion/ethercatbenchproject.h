#pragma once
// The EtherCAT benchmarks' project: a data hub of a motion model held by the application, the EtherCAT
// document registered, and one device file written into the device library of a user data folder of its
// own.

#include "ladrion/ethercat/ethercatregister.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/projcenter.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "benchapplication.h"
#include "dobrin/dobrinfactory.h"
#include "fakedobrin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class EtherCATBenchProject {
public:
    explicit EtherCATBenchProject(const QByteArray& deviceFile) {
        benchapp::Application();
        qputenv("XDG_DATA_HOME", m_data.path().toLocal8Bit());
        IDobrinCreater::SetFactory(&dobrin::CDobrinFactory::Instance());
        RegisterEtherCAT();
        m_library = CTamberlinApp::GetPublicPath();
        QDir().mkpath(m_library);
        QFile file(m_library + QStringLiteral("/bench.xml"));
        file.open(QIODevice::WriteOnly);
        file.write(deviceFile);
        file.close();
        m_model.SetCharacter(QStringLiteral("MotionSupport"), 3);
        m_hub.SetHardwareFile(QStringLiteral("FAKE.so"), &m_model, 0);
        theApp.SetProjCenter(&m_centre);
        theApp.SetDataCenter(&m_hub);
    }
    ~EtherCATBenchProject() {
        theApp.SetDataCenter(nullptr);
        theApp.SetProjCenter(nullptr);
        IDobrinCreater::SetFactory(nullptr);
    }
    EtherCATBenchProject(const EtherCATBenchProject&) = delete;
    EtherCATBenchProject& operator=(const EtherCATBenchProject&) = delete;

    const QString& Library() const { return m_library; }
    tagEtherCATSetting& Setting() { return m_hub.GetSysBlockInfoPtr()->EtherCATSetting; }
    // A slave of the device of our vendor with that product code, as the add-device dialog makes it.
    tagEtherCATSlave ReadSlave(quint32 product) const {
        tagEtherCATSlave slave;
        slave.dwVendorId = 0x4C44;
        slave.dwProductCode = product;
        FindSlaveEsiDevice(slave, m_library);
        ReadSlaveFromEsi(slave, m_library);
        return slave;
    }

private:
    QTemporaryDir m_data;
    CProjCenter m_centre;
    CDataManageCenter m_hub;
    FakeHardwareDobrin m_model;
    QString m_library;
};
