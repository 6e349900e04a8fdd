#pragma once
// A test project compiled from its units, downloaded through the communication facade to the controller
// simulator on loopback TCP and run there; every check reads, writes or forces elements the way the IDE
// does.
#include "baslet/core/errorcenter.h"
#include "baslet/elements/softaddrmap.h"
#include "platform/settings.h"
#include "support/coreapplication.h"
#include "support/simulatorlink.h"
#include "support/simulatorprocess.h"
#include "support/simulatorproject.h"
#include "trellink/communicater.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

struct Value {
    const char* element;
    int type;
};

using Unit = ProgramUnit;

class SimulatorRun : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureCoreApplication();
        m_project = std::make_unique<SimulatorProject>();
        ASSERT_TRUE(m_project->Ready());
        platform::Settings::SetStoreFolder(m_project->Folder());
    }
    void TearDown() override {
        CCommunicater::Destroy();
        platform::Settings::SetStoreFolder(QString());
    }

    // Compiles a main program (instruction list, or structured text when st), starts the simulator,
    // downloads the program and runs it.
    void Run(const char* text, const QStringList& options = {}, bool st = false) {
        Run({Unit{"MAIN", st ? FILE_TYPE_ST : FILE_TYPE_IL, FILE_CATEGORY_MAIN, text}}, options);
    }

    void Compile(const std::vector<Unit>& units) {
        const QString messages = m_project->Compile(units);
        ASSERT_TRUE(messages.isEmpty()) << messages.toStdString();
    }

    // Compiles the project, starts the simulator, downloads the program files as the compiler left them
    // (the user code scrambled) and runs them; with fromFolder the simulator takes them at start instead.
    void Run(const std::vector<Unit>& units, const QStringList& options = {}, bool fromFolder = false) {
        ASSERT_NO_FATAL_FAILURE(Compile(units));
        const QString release = m_project->ReleaseFolder();
        QStringList arguments{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--step-clock")};
        if (fromFolder)
            arguments << QStringLiteral("--program") << release;
        m_sim = std::make_unique<SimulatorProcess>(arguments + options);
        ASSERT_TRUE(m_sim->Ready());
        LinkFacadeToSimulator(m_sim->Port());
        ASSERT_EQ(CCommunicater::SingleCommand(CMD_STOP, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
                  COMM_RESULT_DONE);
        // The user code, the system block and the POU table: download codes 93, 94 and 96.
        for (const auto& [name, code] : {std::pair{"PLCAPP.UCD", 0}, {"PLCAPP.SSC", 1}, {"PLCAPP.POU", 3}}) {
            if (fromFolder)
                break;
            ASSERT_EQ(CCommunicater::Download(QDir(release).filePath(QLatin1String(name)),
                                              EnumCommunicaterCmd(CMD_DOWNLOAD_UCD + code), nullptr,
                                              EXECUTE_SYNC, LEVEL_URGENT),
                      COMM_RESULT_DONE)
                << name;
        }
        Command(CMD_RUN);
    }

    void Command(EnumCommunicaterCmd code) {
        ASSERT_EQ(CCommunicater::SingleCommand(code, nullptr, EXECUTE_SYNC, LEVEL_URGENT), COMM_RESULT_DONE);
    }

    static std::unique_ptr<CSoftAddrMap> MapOf(std::initializer_list<std::pair<Value, const char*>> entries) {
        auto map = std::make_unique<CSoftAddrMap>();
        for (const auto& [value, text] : entries) {
            auto* e = new tagSoftAddr(QString::fromLatin1(value.element), 0, QString(), value.type, 0);
            e->m_strValue = QString::fromLatin1(text);
            map->SetAt(e->GetKey(), e);
        }
        return map;
    }
    // A synchronous write or force leaves its map with the caller.
    void Write(std::initializer_list<std::pair<Value, const char*>> values) {
        const auto map = MapOf(values);
        ASSERT_EQ(CCommunicater::WriteElemValue(map.get(), nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
                  COMM_RESULT_DONE);
    }
    void Force(std::initializer_list<std::pair<Value, const char*>> values) {
        const auto map = MapOf(values);
        ASSERT_EQ(CCommunicater::Force(map.get(), nullptr, nullptr, EXECUTE_SYNC, LEVEL_URGENT),
                  COMM_RESULT_DONE);
    }
    QString Read(Value value) { return ReadAll({value}).front(); }
    // Several elements read in one request, so that they come from one moment of the controller.
    QStringList ReadAll(std::initializer_list<Value> values) {
        auto map = std::make_unique<CSoftAddrMap>();
        for (const Value& value : values) {
            auto* e = new tagSoftAddr(QString::fromLatin1(value.element), 0, QString(), value.type, 0);
            map->SetAt(e->GetKey(), e);
        }
        const bool read =
            CCommunicater::ReadElemValue(map.get(), nullptr, EXECUTE_SYNC, LEVEL_URGENT) == COMM_RESULT_DONE;
        QStringList out;
        for (const Value& value : values) {
            const tagSoftAddr* e = map->Find(MakeSoftAddrKey(value.type, QString::fromLatin1(value.element)));
            out << (!read ? QStringLiteral("<failed>") : e ? e->m_strValue : QStringLiteral("<none>"));
        }
        return out;
    }
    // Waits (a few seconds at most) until the element shows the value.
    bool Becomes(Value value, const QString& expected) {
        for (int i = 0; i < 300; ++i) {
            if (Read(value) == expected)
                return true;
            QThread::msleep(10);
        }
        return false;
    }
    // Waits (a few seconds at most) until the element's value is at least the given one.
    bool Reaches(Value value, int least) {
        for (int i = 0; i < 300; ++i) {
            if (Read(value).toInt() >= least)
                return true;
            QThread::msleep(10);
        }
        return false;
    }
    bool Running() {
        int state = -1;
        return CCommunicater::GetZQMState(&state, nullptr, EXECUTE_SYNC, LEVEL_URGENT) == COMM_RESULT_DONE &&
               state == 1;
    }
    QVector<tagErrorInfo> Errors() {
        QVector<tagErrorInfo> records;
        CCommunicater::GetPlcErrorInfo(CMD_READ_ERRORS, &records, EXECUTE_SYNC, LEVEL_URGENT);
        return records;
    }

    std::unique_ptr<SimulatorProject> m_project;
    std::unique_ptr<SimulatorProcess> m_sim;
};

inline constexpr Value X0{"X0", ZQM_DATA_BOOL};
inline constexpr Value X1{"X1", ZQM_DATA_BOOL};
inline constexpr Value Y0{"Y0", ZQM_DATA_BOOL};
inline const QString kOn = QStringLiteral("ON");
inline const QString kOff = QStringLiteral("OFF");
