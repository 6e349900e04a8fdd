#include "ladrion/shell/splashwnd.h"

void CSplashWnd::EnableSplashScreen(bool) {}
void CSplashWnd::ShowSplashScreen(QWidget*) {}
void CSplashWnd::HideSplashScreen() {}
