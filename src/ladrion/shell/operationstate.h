#pragma once
// The operation state of the main frame: which long operation runs (0 none). While it is not 0 the
// commands that would disturb it are disabled, editors are locked and polling pauses.

#include "trellink/commtypes.h"

enum EnumFrameOperation : int {
    OPERATION_IDLE = 0,
    OPERATION_TO_LD = 1,
    OPERATION_TO_IL = 2,
    OPERATION_TO_SFC = 3,
    OPERATION_DOWNLOAD = 4,
    OPERATION_UPLOAD = 5,
    OPERATION_COMPILE = 6,
    OPERATION_MONITOR_COMPILE = 7,
    OPERATION_VERIFY = 8,
    OPERATION_EXPORT = 9,
    OPERATION_VAR_ADDRESSES = 10,
};

#include <QString>
#include <QtGlobal>

#include <functional>

// Steps of the online road that belong to other subsystems (the editors, upload, monitoring, export,
// variable views). Each installs its step; a step nobody installed is skipped.
struct OnlineHooks {
    // The program views mark or clear their compile results (1124's parameters).
    std::function<void(quintptr wParam, qintptr lParam)> showCompileResult;
    // The variable services refresh after a successful project compile.
    std::function<void()> afterCompile;
    // Continuations of a successful compile.
    std::function<void()> buildUploadedProject;
    std::function<void()> startMonitoring;
    std::function<void()> updateAllVarViews;
    // Whether another device answers at the controller's address (or two share it), before a download
    // over Ethernet. The frame installs its own check; tests stand in for it.
    std::function<bool(const QString& address)> addressConflict;
};

template <typename... Args> void RunOnlineHook(const std::function<void(Args...)>& hook, Args... args) {
    if (hook)
        hook(args...);
}
