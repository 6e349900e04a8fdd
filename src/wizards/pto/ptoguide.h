#pragma once
// The pulse-train wizard: the settings record with its outline, the driver that runs the wizard and the
// generator of its two subroutines.

#include "baslet/core/guiderecords.h"
#include "wizards/common/pagebase.h"

#include <QList>
#include <QString>

// One step of the outline: a target speed (pulses per second) kept for a distance (pulses).
struct tagPTOStepData {
    quint32 nSpeed = 0;
    quint32 nDistance = 0;
};

struct tagPTOGuideData : tagGuideNames {
    static constexpr qint32 kDefaultTableStart = 3000;

    QString strPort = QStringLiteral("Y0");
    quint32 nMaxSpeed = 200000;
    quint32 nMinSpeed = 500;
    quint32 nAccelTime = 1000; // ms from the minimum to the maximum speed
    quint32 nDecelTime = 1000; // ms from the maximum to the minimum speed
    QList<tagPTOStepData> steps;
    qint32 nTableStart = kDefaultTableStart;
    qint32 nTableEnd = 0;

    // Registers of the table: four per step and five for the speeds and times.
    qint32 TableCount() const { return 4 * qint32(steps.size()) + 5; }
    // The highest speed the model's outputs take.
    static quint32 MaxSpeedOf(quint32 modelId);
};

class CPTOGuide {
public:
    static constexpr quint32 kGuideId = 2;

    // Runs the wizard on context; 1 with the two subroutines in result, 0 when cancelled or without a
    // context.
    int Run(tagGuideContext* context, tagGuideResult* result);
    static void BuildProgram(const tagPTOGuideData* record, tagGuideResult* result);
};
