#pragma once
// The TPID wizard: the settings record, the driver that runs the wizard and the generator of its two
// subroutines.

#include "baslet/core/guiderecords.h"
#include "wizards/common/registerpage.h"

struct tagTPIDGuideData : tagRegisterRecord {
    qint32 nTarget = 0;
    qint32 nSampling = 0;
    qint32 nBand = 0;
    qint32 nIntegral = 0;
    qint32 nDerivative = 0;
    int nDirection = 0, nEngineering = 0, nAutoTune = 0;
    int nInputLimit = 0, nOutputLimit = 0;
    int nPulse = 0;
    int nProportionalOn = 0, nIntegralOn = 0, nDerivativeOn = 0;
    qint32 nEngineeringRange = 0;
    qint32 nTuneDeviation = 0;
    qint32 nInputUpper = 0, nInputLower = 0;
    qint32 nOutputUpper = 0, nOutputLower = 0;
    quint32 nPulsePort = 0; // the Y element's true number

    // The control word the instruction reads from S3+1.
    quint16 ControlWord() const;
};

class CGuide {
public:
    static constexpr quint32 kGuideId = 8;

    // Runs the wizard on context; 1 with the two subroutines in result, 0 when cancelled or without a
    // context.
    int Run(tagGuideContext* context, tagGuideResult* result);
    static void BuildProgram(const tagTPIDGuideData* record, tagGuideResult* result);
};
