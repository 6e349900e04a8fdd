#pragma once
// What a test wizard plug-in records and which routines it returns (the test sets them).

#include "baslet/core/guiderecords.h"

struct TestGuideRecord {
    int idCalls = 0;
    int runCalls = 0;
    int modifyCalls = 0;
    tagGuideContext context;
    tagPOSProgramData program;
    // The routines the next run returns, by name; each subroutine's last line is its name.
    QStringList subroutines = {QStringLiteral("PID_SET"), QStringLiteral("PID_EXE")};
    QStringList interrupts = {QStringLiteral("PID_INT")};
    int modifyResult = 1;
};
