#pragma once
// Points the IDE's link at a simulator on loopback TCP for this session, the way the link settings would,
// without writing the settings.

class CMainFrame;
class DialogRecorder;

void ConnectToSimulator(CMainFrame* frame, int port);
// Project > Download as a person does it: the options dialog's Download pressed, the offer to run the
// controller accepted; true once the download ended with every prompt answered.
bool DownloadAndRun(CMainFrame* frame, DialogRecorder& dialogs);
