#pragma once
// A model's hardware description (root HARDWAREDEF), read by element name: a child the text
// lacks is absent, never 0.

#include "baslet/core/modelrecords.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace dobrin {

struct ElementRange {
    int nFirst = 0;
    int nLast = 0;
    int nBase = 10;
};

struct InterruptEvent {
    bool bInUse = true;
    int nPriority = 0;
    QString strDescription;
};

struct RunErrorText {
    QString strLevel;
    QString strDesc;
};

struct CHardwareDescription {
    QString strModuleName;
    QString strDefMainModule;
    QString strCPUVersion;
    QMap<QString, quint32> capability;                // ZqmCapability children present
    QMap<QString, ElementRange> ranges;               // SoftElement children by kind letters (upper case)
    QMap<QString, quint32> progLimit;                 // ProgLimit children present
    QSet<QString> readOnly;                           // ReadOnlyElement names, upper case
    QMap<QString, QPair<qint64, qint64>> valueLimits; // SpecRegisterRange: element -> [Min, Max]
    bool bHasPriority = false;
    QMap<int, InterruptEvent> interrupts; // IntTable by id
    QMap<int, RunErrorText> runErrors;
    QMap<int, QString> runStates, batteryStates, expModTypes, commModTypes;
    QMap<QString, quint32> character; // ModCharacter children present

    // Null when the text is not a hardware description.
    static std::shared_ptr<const CHardwareDescription> Parse(const QString& text);
};

} // namespace dobrin
