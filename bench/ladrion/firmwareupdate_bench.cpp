// A 1 MiB firmware update through the firmware dialog (the checks, the header, the update mode, the
// transfer and the information read again) against a bare download of the same package to the same
// simulator: the dialog's own cost, in one run. The pauses between the dialog's steps pass at once.
#include "ideharness.h"
#include "simulatorconnection.h"
#include "simulatorprocess.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/firmwaredlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crc16.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// The end of a bare transfer.
class TransferEnd : public QObject {
public:
    TransferEnd() { platform::RegisterMessageReceiver(this); }
    // Takes the transfer's end message out of the event stream and keeps its WParam; other events
    // go on to QObject.
    bool event(QEvent* e) override {
        if (auto* message = platform::CPostedMessage::From(e);
            message && message->Message() == WM_COMM_TRANSFER_DONE) {
            result = int(message->WParam());
            return true;
        }
        return QObject::event(e);
    }
    // Zero means that no end has arrived yet, which is what the benchmark's wait polls for; it
    // accepts only 1 as success. A new object per transfer starts again from zero.
    int result = 0;
};

// Writes an 8-byte header and a 1 MiB payload: the bytes 1 and 52, the payload length in four
// bytes and its CRC in two, both low byte first. The length 0x100000 becomes 00 00 10 00. The 52
// equals the model number the simulator is started with. A failed open or a short write returns
// false.
bool WritePackage(const QString& path) {
    QByteArray payload(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 31 + 7);
    // The checksum covers the payload alone, so it can be computed before the header exists.
    const std::uint16_t crc = g_XModemCRC16(reinterpret_cast<const std::uint8_t*>(payload.constData()),
                                            std::size_t(payload.size()));
    const std::uint32_t length = std::uint32_t(payload.size());
    QByteArray header;
    header.append(char(1)).append(char(52));
    for (int i = 0; i < 4; ++i)
        header.append(char(length >> (8 * i)));
    header.append(char(crc)).append(char(crc >> 8));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(header + payload) == header.size() + payload.size();
}

void BM_FirmwareUpdateAgainstBareDownload(benchmark::State& state) {
    RealLinkHarness ide;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("firmware.bin"));
    SimulatorProcess simulator(
        {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--model"), QStringLiteral("52")});
    if (!ide.StartIde() || !WritePackage(path) || !simulator.Ready()) {
        state.SkipWithError("the IDE, the package or the simulator did not start");
        return;
    }
    ConnectToSimulator(theApp.GetMainFrame(), simulator.Port());
    qint64 now = 0;
    // Each reading of the wait clock jumps a million units ahead, so a pause measured by it ends
    // after a few readings. The lambda refers to the local now, so the previous clock has to be
    // put back before this function returns; the failure paths below therefore break instead of
    // returning. The measured times come from QElapsedTimer, which this does not touch.
    const platform::WaitClock previous = platform::SetWaitClock([&now] { return now += 1'000'000; });
    double dialogSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TransferEnd end;
        // The wait keeps the event loop running, without which the posted end message would not
        // reach the receiver. It gives up after 120 seconds.
        if (CommLink().Download(path, CMD_DOWNLOAD_FIRMWARE, &end) != 1 ||
            !QTest::qWaitFor([&] { return end.result != 0; }, 120000) || end.result != 1) {
            state.SkipWithError("the bare download failed");
            break;
        }
        bareSeconds = double(clock.nsecsElapsed()) / 1e9;

        DialogRecorder& dialogs = ide.Dialogs();
        // The answers and the dialog script are set up before the command is triggered, because
        // the dialog is worked through while TriggerCommand is still running.
        dialogs.ExpectBox(platform::IDOK); // the update is complete
        dialogs.ExpectPrompt({true, path, {}, {}});
        AnswerNextModal([&](QWidget* dialog) {
            // Browsing comes first: it takes the package path from the expected prompt. Only then
            // is the displayed code read and typed into the confirmation field, ahead of the
            // upgrade click.
            QTest::mouseClick(Control<QPushButton>(dialog, CPackageTransferDlg::IDC_BROWSE), Qt::LeftButton);
            QTest::keyClicks(Control<QLineEdit>(dialog, CPackageTransferDlg::IDC_TYPED_CODE),
                             Control<QLineEdit>(dialog, CPackageTransferDlg::IDC_CODE)->text());
            QTest::mouseClick(Control<QPushButton>(dialog, CFirmwareDlg::IDC_UPGRADE), Qt::LeftButton);
            // The result is dropped because AllAnswered is asked again after the command. On a
            // timeout the dialog still closes, so the run ends with an error instead of hanging.
            static_cast<void>(QTest::qWaitFor([&] { return dialogs.AllAnswered(); }, 120000));
            dialog->close();
        });
        // Started after the script is prepared, so the time covers opening the dialog, the clicks,
        // the update and closing.
        clock.restart();
        if (!TriggerCommand(frameid::kFirmwareUpdate) || !dialogs.AllAnswered()) {
            state.SkipWithError("the update did not finish");
            break;
        }
        dialogSeconds = double(clock.nsecsElapsed()) / 1e9;
    }
    platform::SetWaitClock(previous);
    state.counters["bare_download_ms"] = bareSeconds * 1000;
    state.counters["dialog_update_ms"] = dialogSeconds * 1000;
    // Stays 0 when the bare download failed and left no time to divide by; 2.5 s over 2 s gives
    // 1.25.
    state.counters["dialog_over_bare"] = bareSeconds > 0 ? dialogSeconds / bareSeconds : 0;
}

} // namespace

// Real time, because much of a transfer is spent waiting for the simulator's process, which this
// process's CPU time would not show.
BENCHMARK(BM_FirmwareUpdateAgainstBareDownload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
