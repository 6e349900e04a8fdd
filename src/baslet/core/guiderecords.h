#pragma once
// The contract between the IDE and the instruction wizard plug-ins: the records one call exchanges and
// the entry points a plug-in exports. Both sides include only this header, so neither depends on the
// other. Lines are held by value: a plug-in fills the result and the IDE destroys it (before unloading
// the plug-in), with no heap handed across.
//
// Entry points, extern "C", looked up by name:
//   quint32 GetGuideID();                                      the guide's bit mask
//   int Instruction(tagGuideContext*, int, tagGuideResult*);    non-zero: store the result
//   int ModifyPOS(tagGuideContext*, tagPOSProgramData*, tagGuideResult*);   the positioning wizard only

#include "baslet/core/usedranges.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// One IL line.
struct tagBaseData {
    qint32 nReserved1 = 0;
    qint32 nReserved2 = 0;
    QString strText;
};

// The lines of one routine in program order.
struct tagChildProgramData {
    QList<tagBaseData> lines;
};
struct tagIntermitData {
    QList<tagBaseData> lines;
};

// Routine name to routine, kept in the order the plug-in added them: the storing order decides the
// numbers the new units receive.
template <typename T> class CGuideRoutineMap {
public:
    using Entry = QPair<QString, T>;

    // The routine of the name, added at the end when new.
    T& operator[](const QString& name) {
        for (Entry& entry : m_entries) {
            if (entry.first == name)
                return entry.second;
        }
        m_entries.append({name, T()});
        return m_entries.last().second;
    }
    const T* Find(const QString& name) const {
        for (const Entry& entry : m_entries) {
            if (entry.first == name)
                return &entry.second;
        }
        return nullptr;
    }
    bool IsEmpty() const { return m_entries.isEmpty(); }
    qsizetype Count() const { return m_entries.size(); }
    typename QList<Entry>::const_iterator begin() const { return m_entries.cbegin(); }
    typename QList<Entry>::const_iterator end() const { return m_entries.cend(); }

private:
    QList<Entry> m_entries;
};

// What the IDE tells a plug-in about the project.
struct tagGuideContext {
    // Every named file entry of the project, in file-list order (the plug-in refuses routine names
    // already taken, ignoring case).
    QStringList names;
    qint32 nDFirst = 0, nDLast = 0;
    qint32 nMFirst = 0, nMLast = 0;
    QString strModel;
    quint32 dwModelId = 0;
    qint32 nYFirst = 0, nYLast = 0;
    // The registers the project's units, tables, modules and configuration already use, with their users:
    // a plug-in proposes areas apart from them and names the user of an area chosen over one.
    UsedRanges usedRanges;
};

// What a plug-in hands back.
struct tagGuideResult {
    // Reserved: nothing is stored from them.
    QList<tagBaseData> reserved1, reserved2, reserved3;
    CGuideRoutineMap<tagChildProgramData> subroutines;
    CGuideRoutineMap<tagIntermitData> interrupts;
};

// One motion step of a positioning program.
struct tagPOSStepData {
    qint32 nReserved = 0;
    qint32 nKind = 0; // 1 linear, 2 clockwise arc, 3 counter-clockwise arc
    qint32 nValue1 = 0;
    qint32 nValue2 = 0, nValue3 = 0, nValue4 = 0;
    qint32 nReserved2 = 0, nReserved3 = 0;
    qint32 nValue5 = 0, nValue6 = 0, nValue7 = 0, nValue8 = 0;

    // Value 1 to 8; null for any other index.
    qint32* Value(int index) {
        qint32* values[] = {&nValue1, &nValue2, &nValue3, &nValue4, &nValue5, &nValue6, &nValue7, &nValue8};
        return index >= 1 && index <= 8 ? values[index - 1] : nullptr;
    }
};

// A positioning program read back from its IL unit.
struct tagPOSProgramData {
    qint32 nBaseRegister = 0;
    qint32 nReserved1 = 0, nReserved2 = 0;
    qint32 nStartRelay = 0;
    qint32 nReserved3 = 0, nReserved4 = 0;
    QString strName;
    qint16 nCodeTens = 0;
    qint16 nCodeUnits = 0;
    qint32 outputs[4] = {0, 0, 0, 0};
    // Step number (1, 2, ... in program order) to step.
    QMap<int, tagPOSStepData> steps;
};

using GuideIdFunc = quint32 (*)();
using GuideInstructionFunc = int (*)(tagGuideContext*, int, tagGuideResult*);
using GuideModifyPOSFunc = int (*)(tagGuideContext*, tagPOSProgramData*, tagGuideResult*);
