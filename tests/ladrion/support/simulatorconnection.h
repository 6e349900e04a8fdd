#pragma once
// Points the IDE's link at a simulator on loopback TCP for this session, the way the link settings would,
// without writing the settings.

class CMainFrame;

void ConnectToSimulator(CMainFrame* frame, int port);
