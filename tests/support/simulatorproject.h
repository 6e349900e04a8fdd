#pragma once
// A test project compiled for the controller simulator: its units written through the data library in
// their own languages (a ladder from its instruction list, a chart from its cells) into the POUS folder of
// a temp folder, and compiled for a model (MR410 unless named) into the Release folder that the simulator
// takes with
// --program (or that a test downloads).

#include "baslet/core/datamanagecenter.h"
#include "compiler/sfcchart.h"
#include "dobrin/dobrintestenv.h"

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

// One unit of a test project; the file takes the language's extension.
struct ProgramUnit {
    const char* name;
    std::uint32_t type = FILE_TYPE_IL;
    std::uint32_t category = FILE_CATEGORY_MAIN;
    const char* text = ""; // instruction list or structured text
    std::vector<sfctest::Cell> chart = {};
    int number = 0; // a subroutine's number, an interrupt routine's event
    struct Local {
        const char* name;
        int type;
        const char* address;
        EnumParamIOType io = PARAM_IO_TEMP; // a parameter of the unit: IN, OUT, IN_OUT
    };
    std::vector<Local> locals = {}; // the unit's local variables
};

class SimulatorProject {
public:
    // The project in folder (empty: a temp folder of its own) with its POUS sub-folder, and the model;
    // Ready() tells whether both are there.
    explicit SimulatorProject(const QString& folder = QString(),
                              const QString& model = QStringLiteral("MR410"));
    bool Ready() const { return m_bReady; }
    QString Folder() const { return m_strFolder; }
    QString ReleaseFolder() const { return m_strFolder + QStringLiteral("/Release"); }
    CDataManageCenter& Hub() { return m_hub; }

    // Writes and compiles the units; empty on success, else the compiler's messages (or what failed).
    QString Compile(const std::vector<ProgramUnit>& units);

private:
    bool Write(const ProgramUnit& unit, const QString& path);

    QTemporaryDir m_dir;
    QString m_strFolder;
    dobrintest::ModelInterfaces m_model;
    CDataManageCenter m_hub;
    bool m_bReady = false;
};
