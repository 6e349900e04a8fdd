/*
 * Points the IDE's communication link at a simulator on this machine over TCP, then downloads
 * through the menu command and the download dialog. Connect first, since the download uses the
 * link as it is set.
 */
#include "simulatorconnection.h"

#include "dialogrecorder.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/downloaddlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"

#include <QPushButton>
#include <QTest>

void ConnectToSimulator(CMainFrame* frame, int port) {
    // Works on a copy, so settings not changed below keep the frame's values.
    tagSerialInfo serial = frame->GetLinkSettings().serial;
    serial.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    serial.nTcpPort = port;
    serial.dwLocalIP = 0;
    CommLink().CloseCPPSerialPort();
    CommLink().SetInterface(INTERFACE_TCP);
    CommLink().SetCommunicatCPPCfg(serial, frame);
}

bool DownloadAndRun(CMainFrame* frame, DialogRecorder& dialogs) {
    AnswerNextModal([](QWidget* options) {
        QTest::mouseClick(Control<QPushButton>(options, CDownLoadDlg::IDC_DOWNLOAD), Qt::LeftButton);
    });
    dialogs.ExpectBox(platform::IDYES); // run the controller?
    // A command that does not trigger returns false at once, without the 30-second wait.
    return TriggerCommand(frameid::kDownload) &&
           QTest::qWaitFor([&] { return dialogs.AllAnswered() && !frame->IsBusy(); }, 30000);
}
