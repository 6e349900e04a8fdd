#pragma once
// The PID wizard: the settings record, the driver that runs the wizard and the generator of its two
// subroutines.

#include "baslet/core/guiderecords.h"
#include "wizards/common/registerpage.h"

struct tagPIDGuideData : tagRegisterRecord {
    qint32 nTarget = 0;
    qint32 nSampling = 0;
    int nDirection = 0, nInputAlarm = 0, nOutputAlarm = 0, nOutputLimit = 0;
    qint32 nInputIncrease = 0, nInputDecrease = 0, nOutputIncrease = 0;
    qint32 nOutputUpper = 0;
    qint32 nOutputDecrease = 0;
    qint32 nOutputLower = 0;
    qint32 nFilter = 0, nDerivativeTime = 0, nDerivativeGain = 0, nIntegralTime = 0, nGain = 0;

    // The control word the instruction reads from S3+1.
    quint16 ControlWord() const;
};

class CGuide {
public:
    static constexpr quint32 kGuideId = 1;

    // Runs the wizard on context; 1 with the two subroutines in result, 0 when cancelled or without a
    // context.
    int Run(tagGuideContext* context, tagGuideResult* result);
    static void BuildProgram(const tagPIDGuideData* record, tagGuideResult* result);
};
