#include "simulatorconnection.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"

void ConnectToSimulator(CMainFrame* frame, int port) {
    tagSerialInfo serial = frame->GetLinkSettings().serial;
    serial.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    serial.nTcpPort = port;
    serial.dwLocalIP = 0;
    CommLink().CloseCPPSerialPort();
    CommLink().SetInterface(INTERFACE_TCP);
    CommLink().SetCommunicatCPPCfg(serial, frame);
}
