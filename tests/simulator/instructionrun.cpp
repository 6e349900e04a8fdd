/*
 * Compiles program units, loads the resulting user code into a new engine and scans it against a
 * memory that tests read and write by element name. A successful Load has to come first, since it
 * creates the engine; it also replaces the memory, so elements are set after it. Scan and ScanOn
 * work on the same engine and memory and differ in the first scan flag. RunCases repeats the cycle
 * of load, set, scan and compare for each row of a table.
 */
#include "instructionrun.h"

#include "simprogram.h"
#include "simscanner.h"
#include "support/coreapplication.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

// A file that cannot be opened gives no bytes, just like an empty one; no error is raised here.
std::vector<std::uint8_t> ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

Sim::Ref RefOf(const Cell& cell) {
    const Sim::Ref ref = Sim::DecodeOperandText(cell.element);
    // A text that names no element fails the test under that text but does not end it.
    EXPECT_NE(ref.kind, Sim::Ref::None) << cell.element;
    return ref;
}

} // namespace

InstructionRun::InstructionRun(const QString& model) : m_project(QString(), model) {
    EnsureCoreApplication();
}

QString InstructionRun::Load(const char* il, const std::vector<ProgramUnit::Local>& locals) {
    return Load({ProgramUnit{"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN, il, {}, 0, locals}});
}

QString InstructionRun::Load(const std::vector<ProgramUnit>& units) {
    if (!m_project.Ready())
        return QStringLiteral("no project");
    const QString messages = m_project.Compile(units);
    if (!messages.isEmpty())
        return messages;
    Sim::Program program;
    const QDir release(m_project.ReleaseFolder());
    if (!program.Load(ReadFile(release.filePath(QStringLiteral("PLCAPP.UCD")))))
        return QStringLiteral("the user code does not load");
    program.LoadUnitTable(ReadFile(release.filePath(QStringLiteral("PLCAPP.POU"))));
    // Fresh memory and a fresh engine keep values and running state of the previous program out of
    // this one.
    m_memory = Sim::ElementMemory();
    m_engine = std::make_unique<Sim::Engine>();
    m_engine->Load(program.Code(), program.Units());
    m_firstScan = true;
    return QString();
}

Sim::ScanFault InstructionRun::Scan(int count, std::uint32_t elapsedUs) {
    m_memory.SetBit(Sim::AREA_SM, Sim::kSmRunOn, true);
    for (int i = 0; i < count; ++i) {
        // Reads the flag and clears it in one step. After Load, Scan(3) makes one first scan with
        // no elapsed time and then two ordinary scans of elapsedUs each.
        const bool first = std::exchange(m_firstScan, false);
        m_memory.SetBit(Sim::AREA_SM, Sim::kSmFirstScan, first);
        const Sim::ScanFault fault = m_engine->Scan(m_memory, first ? 0 : elapsedUs, std::chrono::seconds(5));
        if (fault.code != Sim::OPERROR_NONE)
            return fault;
    }
    return {};
}

Sim::ScanFault InstructionRun::ScanOn(int count, std::uint32_t elapsedUs) {
    m_memory.SetBit(Sim::AREA_SM, Sim::kSmRunOn, true);
    // m_firstScan is left as it is: if only ScanOn has run since Load, the next Scan still begins
    // with a first scan.
    m_memory.SetBit(Sim::AREA_SM, Sim::kSmFirstScan, false);
    for (int i = 0; i < count; ++i)
        if (const Sim::ScanFault fault = m_engine->Scan(m_memory, elapsedUs, std::chrono::seconds(5));
            fault.code != Sim::OPERROR_NONE)
            return fault;
    return {};
}

void InstructionRun::Set(const Cell& cell) {
    Sim::Scanner s(m_memory, 0);
    const Sim::Ref ref = RefOf(cell);
    switch (cell.form) {
    case 'b':
        s.SetBit(ref, cell.value != 0);
        break;
    case 'w':
    case 'u':
        // The way through a signed 64-bit integer lets negative values wrap, -1 to 0xFFFFFFFF; a
        // negative double converted directly to unsigned is undefined. Signed and unsigned words
        // share this write because their low 16 bits are the same.
        s.SetValue(ref, 16, std::uint32_t(std::int64_t(cell.value)));
        break;
    case 'd':
        s.SetValue(ref, 32, std::uint32_t(std::int64_t(cell.value)));
        break;
    default:
        s.SetReal(ref, float(cell.value));
        break;
    }
    EXPECT_EQ(s.fault, Sim::OPERROR_NONE) << cell.element;
}

double InstructionRun::Get(const Cell& cell) {
    Sim::Scanner s(m_memory, 0);
    const Sim::Ref ref = RefOf(cell);
    switch (cell.form) {
    case 'b':
        return s.Bit(ref) ? 1 : 0;
    case 'w':
        // The signedness is decided on reading: the bits 0xFFFF come back as -1 for 'w' and as
        // 65535 for 'u'.
        return std::int16_t(s.Value(ref, 16));
    case 'u':
        return std::uint16_t(s.Value(ref, 16));
    case 'd':
        return std::int32_t(s.Value(ref, 32));
    default:
        return s.Real(ref);
    }
}

void RunCases(const std::vector<InstructionCase>& cases, const QString& model,
              const std::vector<ProgramUnit::Local>& locals, std::uint32_t language) {
    // One project serves all cases; Load renews the memory and engine between them.
    InstructionRun run(model);
    for (const InstructionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString messages =
            run.Load({ProgramUnit{"MAIN", language, FILE_CATEGORY_MAIN, c.il, {}, 0, locals}});
        if (!messages.isEmpty()) {
            ADD_FAILURE() << c.il << "\n" << messages.toStdString();
            // A case that does not compile is reported and skipped, and the rest of the table
            // still runs.
            continue;
        }
        for (const Cell& cell : c.before)
            run.Set(cell);
        const Sim::ScanFault fault = run.Scan(c.scans);
        // Checked for ordinary cases too: their expected fault is OPERROR_NONE, so an unexpected
        // stop shows up here.
        EXPECT_EQ(fault.code, c.fault);
        if (c.faultStep >= 0) {
            EXPECT_EQ(int(fault.step), c.faultStep);
        }
        for (const Cell& cell : c.after) {
            const double value = run.Get(cell);
            // NaN is unequal even to itself, so it needs its own check. Other reals are compared
            // as floats, because a table value such as 0.1 differs as a double from the float that
            // was stored.
            if (cell.form == 'r' && std::isnan(cell.value))
                EXPECT_TRUE(std::isnan(value)) << cell.element;
            else if (cell.form == 'r')
                EXPECT_FLOAT_EQ(float(value), float(cell.value)) << cell.element;
            else
                EXPECT_EQ(value, cell.value) << cell.element;
        }
    }
}
