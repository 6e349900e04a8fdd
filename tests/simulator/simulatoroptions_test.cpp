// The simulator's command line: --help names every option, a bad value is refused with exit code 2.
#include "simulatorprocess.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the simulator program as a child process, once per command line, and judges it from outside
// by its exit code and what it prints. Simulator() gathers these into an Outcome, which the tests
// of the help text, of bad values and of malformed scenario files compare with their expectations.
// The test of accepted values starts a SimulatorProcess instead and asks whether it is ready, as a
// simulator that takes its options has no reason to end. The tests share no state, so their order
// does not matter.
struct Outcome {
    // Stays -1 when the run gave no exit code of its own, after a timeout or a crash, so it
    // matches neither the 0 of the help nor the 2 of a refusal.
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends, so it suits only command lines that make it end by itself. A bad
// value that was accepted would leave the simulator serving, and the test would then fail after
// five seconds with exit code -1 and empty texts.
Outcome Simulator(const QStringList& arguments) {
    QProcess process;
    process.start(SimulatorProcess::ProgramPath(), arguments);
    Outcome run;
    // Also false when the program could not be started at all; the kill then has nothing to act on
    // and the outcome is the same as for a timeout.
    if (!process.waitForFinished(5000)) {
        process.kill();
        // Waits for the killed child to be gone, since a QProcess must not be destroyed while its
        // process still runs.
        process.waitForFinished();
        return run;
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash is turned into
    // -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Reading after the end is enough: QProcess collects both channels while it waits, so a long
    // help text cannot block the child on a full pipe.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST(SimulatorOptions, HelpNamesEveryOption) {
    const Outcome run = Simulator({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    // Each name is looked for with a space behind it, so that a longer option cannot stand in for
    // a shorter one: "--modem-answer" does not contain "--modem ". The help text must therefore
    // put a space right after each of these names.
    for (const char* option : {"--tcp",
                               "--serial",
                               "--pty",
                               "--transcript",
                               "--modem",
                               "--no-dial-tone",
                               "--modem-answer",
                               "--carrier-file",
                               "--carrier-ms",
                               "--model",
                               "--program-check",
                               "--modbus",
                               "--station",
                               "--modbus-exception",
                               "--gprs-terminal",
                               "--fault-code",
                               "--drop-ack",
                               "--nak",
                               "--corrupt-crc",
                               "--can",
                               "--refuse",
                               "--repeat-frame",
                               "--split",
                               "--coalesce",
                               "--delay",
                               "--ack-delay",
                               "--leftover-ack",
                               "--oversize",
                               "--mute",
                               "--scan-period",
                               "--step-clock",
                               "--watchdog",
                               "--scope-period",
                               "--state",
                               "--udp-port",
                               "--refuse-first",
                               "--restart-silence",
                               "--ethercat",
                               "--system-vars",
                               "--help"})
        EXPECT_TRUE(run.out.contains(QLatin1String(option) + QLatin1Char(' '))) << option;
    // These may stand anywhere in the help text, with no space needed behind them.
    for (const char* code : {"6501", "6502", "6503", "6504", "6505", "6506", "6507", "6508"})
        EXPECT_TRUE(run.out.contains(QLatin1String(code))) << code;
}

// Each bad command line is refused with exit code 2 and a message that names what is wrong.
TEST(SimulatorOptions, BadValuesAreRefused) {
    // The second member is a fragment the error text must contain: often the option with its
    // value, but for values made of parts, such as "D10:D11,lag=2", the words about the part that
    // is wrong.
    const struct {
        QStringList arguments;
        const char* named;
    } cases[] = {
        {{"--tcp", "70000"}, "--tcp 70000"},
        {{"--tcp", "-1"}, "--tcp -1"},
        {{"--tcp", "port"}, "--tcp port"},
        {{"--tcp"}, "--tcp"},
        {{"--tcp", "0", "--modbus", "--station", "300"}, "--station 300"},
        {{"--tcp", "0", "--modbus", "--station", "0"}, "--station 0"},
        {{"--tcp", "0", "--model", "0x10000"}, "--model 0x10000"},
        {{"--tcp", "0", "--refuse", "256"}, "--refuse 256"},
        {{"--tcp", "0", "--delay", "-5"}, "--delay -5"},
        {{"--tcp", "0", "--bogus"}, "--bogus"},
        {{"--pty", "--modem", "--modem-answer", "ATD:HELLO"}, "--modem-answer ATD:HELLO"},
        {{"--pty", "--modem", "--modem-answer", "ATD"}, "--modem-answer ATD"},
        {{"--pty", "--modem", "--modem-answer", "XYZ:ERROR"}, "--modem-answer XYZ:ERROR"},
        {{"--pty", "--modem", "--carrier-ms", "-1"}, "--carrier-ms -1"},
        {{"--tcp", "0", "--refuse-element", "K10"}, "--refuse-element K10"},
        {{"--tcp", "0", "--scan-period", "10001"}, "--scan-period 10001"},
        {{"--tcp", "0", "--scope-period", "0"}, "--scope-period 0"},
        {{"--tcp", "0", "--watchdog", "0"}, "--watchdog 0"},
        {{"--tcp", "0", "--refuse-first", "144"}, "--refuse-first 144"},
        {{"--tcp", "0", "--refuse-first", "256=1"}, "--refuse-first 256=1"},
        {{"--tcp", "0", "--refuse-first", "144=-1"}, "--refuse-first 144=-1"},
        {{"--tcp", "0", "--restart-silence", "-1"}, "--restart-silence -1"},
        {{"--transcript", "x.log"}, "--tcp"},
        {{"--tcp", "0", "--udp-port", "0"}, "--udp-port 0"},
        {{"--tcp", "0", "--state", "/nonexistent/state.txt"}, "/nonexistent/state.txt"},
        {{"--pty", "--line-format", "9600,X,8,1"}, "--line-format 9600,X,8,1"},
        {{"--pty", "--line-format", "9600,E,9,1"}, "--line-format 9600,E,9,1"},
        {{"--pty", "--line-format", "9600,E,8"}, "--line-format 9600,E,8"},
        {{"--tcp", "0", "--line-format", "9600,E,8,1"}, "--line-format needs --pty"},
        {{"--tcp", "0", "--canopen", "/nonexistent/bus.txt"}, "/nonexistent/bus.txt"},
        {{"--tcp", "0", "--plant", "D10"}, "--plant D10: give the output and the input as OUT:IN"},
        {{"--tcp", "0", "--plant", "K5:D11"}, "the output K5 is no word register"},
        {{"--tcp", "0", "--plant", "D10:Y0"}, "the input Y0 is no word register"},
        {{"--tcp", "0", "--plant", "D10:D11,tau=-1"}, "tau must be from 0"},
        {{"--tcp", "0", "--plant", "D10:D11,gain=x"}, "gain=x is no NAME=NUMBER"},
        {{"--tcp", "0", "--plant", "D10:D11,lag=2"}, "unknown lag"},
        {{"--tcp", "0", "--wire", "Y8:C236"}, "Y8 is no pulse output"},
        {{"--tcp", "0", "--wire", "Y0:C200"}, "C200 is no high-speed counter"},
        {{"--tcp", "0", "--wire", "Y0@5..1:X2"}, "5..1 is no range"},
        {{"--tcp", "0", "--wire", "Y0@1..5:D2"}, "D2 is no input"},
        {{"--tcp", "0", "--encoder", "C236"}, "give the counter and its rate"},
        {{"--tcp", "0", "--encoder", "C236=fast"}, "fast is no rate"},
    };
    // Each row is a process of its own, so a row cannot influence the next.
    for (const auto& c : cases) {
        // The rows share the same expectations, so the trace is what tells which command line
        // failed.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome run = Simulator(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.named))) << run.err.toStdString();
        // A refusal speaks on standard error only.
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// The upper ends 0xFFFF and 255 are taken here, while 0x10000 and 256 are refused in the table
// above; port 0 is the lower end for --tcp.
TEST(SimulatorOptions, ValuesAtTheEndsOfTheirRangesAreTaken) {
    SimulatorProcess sim({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--modbus"),
                          QStringLiteral("--station"), QStringLiteral("247"), QStringLiteral("--model"),
                          QStringLiteral("0xFFFF"), QStringLiteral("--refuse"), QStringLiteral("255")});
    EXPECT_TRUE(sim.Ready());
}

TEST(SimulatorOptions, AMalformedCanopenScenarioLineIsRefusedWithItsNumber) {
    QTemporaryDir folder;
    const struct {
        const char* text;
        const char* named;
    } cases[] = {
        {"node 3 127\nnode 4 9\n", "line 2"},
        {"# comment\n\nobject 3 0x6041 0 8 ro 1\n", "line 3"},
        {"object 3 0x6041 0 6 xx 1\n", "line 1"},
        {"emcy 3 0x8130 1 0 0 0 0 after 5\n", "line 1"},
        {"load 101\n", "line 1"},
        {"bus 1\n", "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString path = folder.filePath(QStringLiteral("bus.txt"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        // Closing writes out what QFile still buffers. The object lives on during the run below,
        // so without this the simulator could read an empty file.
        file.close();
        const Outcome run = Simulator({"--tcp", "0", "--canopen", path});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.named))) << run.err.toStdString();
    }
}

} // namespace
