#pragma once
// Placeholder until the splash screen lands.

class QWidget;

class CSplashWnd {
public:
    static void EnableSplashScreen(bool enable);
    static void ShowSplashScreen(QWidget* parent);
    static void HideSplashScreen();
};
