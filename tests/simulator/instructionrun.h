#pragma once
// A main program compiled from its instruction list, the way the IDE compiles it, and scanned in process by
// the simulator's engine; the tables of cases of the instruction groups run on it.

#include "simengine.h"
#include "support/simulatorproject.h"

#include <QString>

#include <memory>
#include <vector>

// An element and its value: 'b' a bit, 'w' a signed word, 'u' an unsigned word, 'd' a signed double word,
// 'r' a real (two words).
struct Cell {
    const char* element;
    char form;
    double value;
};

// One case of a group's table: the program, the elements set before the first scan, the scans, and the
// elements after them (or the operation error that stops the controller, with its step).
struct InstructionCase {
    const char* name;
    const char* il;
    std::vector<Cell> before;
    std::vector<Cell> after;
    int scans = 1;
    Sim::OperationError fault = Sim::OPERROR_NONE;
    int faultStep = -1; // -1: any
};

class InstructionRun {
public:
    explicit InstructionRun(const QString& model = QStringLiteral("MR935"));

    // Compiles the main program, with its local variables, and loads it; empty on success, else the
    // compiler's messages.
    QString Load(const char* il, const std::vector<ProgramUnit::Local>& locals = {});
    // The same for a project of units, the main program first.
    QString Load(const std::vector<ProgramUnit>& units);
    // Scans count times, each elapsedUs of controller time after the one before (the first after Load
    // is the first scan, of no time), with SM0 on; the first fault ends the scans.
    Sim::ScanFault Scan(int count = 1, std::uint32_t elapsedUs = 10000);
    // Scans that go on from the ones before: each elapsedUs after the one before, the first scan flag off.
    Sim::ScanFault ScanOn(int count, std::uint32_t elapsedUs);

    void Set(const Cell& cell);
    double Get(const Cell& cell);
    Sim::ElementMemory& Memory() { return m_memory; }
    // The project's data, for the variable tables a program uses (before Load).
    CDataManageCenter& Hub() { return m_project.Hub(); }
    // The loaded program's engine (after Load).
    Sim::Engine& Engine() { return *m_engine; }

private:
    SimulatorProject m_project;
    Sim::ElementMemory m_memory;
    std::unique_ptr<Sim::Engine> m_engine;
    bool m_firstScan = true;
};

// Runs every case of the table on its own program (an instruction list, or the unit's text in the language
// given), and reports each difference under the case's name.
void RunCases(const std::vector<InstructionCase>& cases, const QString& model = QStringLiteral("MR935"),
              const std::vector<ProgramUnit::Local>& locals = {}, std::uint32_t language = FILE_TYPE_IL);
