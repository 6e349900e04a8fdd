#pragma once
// Writes the hardware description of a custom model, with every capability element written
// explicitly (0 unless set), and makes the model database's hardware queries over it. For tests of
// unusual models through the real reader; FakeDobrinFactory serves tests that need no reader.
//
//   IHardwareDobrin* hw = ModelDescriptionBuilder().SetRange("R", 0, 99).SetCharacter("SupportST", 1)
//                             .CreateHardware();

#include "baslet/core/dobrininterfaces.h"

#include <QMap>
#include <QSet>
#include <QString>

struct BuilderInterrupt {
    QString strDescription;
    bool bInUse = true;
    int nPriority = 0;
};

class ModelDescriptionBuilder {
public:
    // Starts with the small model of FakeHardwareDobrin: X0-X377 and Y0-Y377 octal, M0-M7999,
    // S0-S1023, T0-T255, C0-C255, D0-D7999, SM0-SM511, SD0-SD511, Z0-Z15, V0-V63, LM0-LM63.
    ModelDescriptionBuilder();

    ModelDescriptionBuilder& SetModuleName(const QString& name);
    ModelDescriptionBuilder& SetRange(const QString& letters, int nFirst, int nLast, int nBase = 10);
    ModelDescriptionBuilder& RemoveRange(const QString& letters);
    ModelDescriptionBuilder& SetCharacter(const QString& name, quint32 value);
    // Leaves the element out of the description: the model then lacks it.
    ModelDescriptionBuilder& RemoveCharacter(const QString& name);
    ModelDescriptionBuilder& SetCapability(const QString& name, quint32 value);
    ModelDescriptionBuilder& SetProgLimit(const QString& name, quint32 value);
    ModelDescriptionBuilder& AddReadOnly(const QString& element);
    ModelDescriptionBuilder& SetValueLimit(const QString& element, qint64 lower, qint64 upper);
    ModelDescriptionBuilder& AddInterrupt(int id, const BuilderInterrupt& event);

    QString HardwareText() const;
    // Null only when the text does not parse, which a builder's text always does.
    IHardwareDobrin* CreateHardware() const;

private:
    struct Range {
        int nFirst, nLast, nBase;
    };
    QString m_moduleName = QStringLiteral("CUSTOM");
    QList<QPair<QString, Range>> m_ranges;
    QList<QPair<QString, quint32>> m_characters;
    QMap<QString, quint32> m_capability;
    QMap<QString, quint32> m_progLimit;
    QList<QString> m_readOnly;
    QMap<QString, QPair<qint64, qint64>> m_valueLimits;
    QMap<int, BuilderInterrupt> m_interrupts;
};
