#pragma once
// The SFC palette of the model: the entries of its SFC instruction group, each at the position that is
// also the element kind it places (0 initial step, 1 step, 2 LAD block, 3 transition, 4 jump, 5 reset).

#include <QHash>
#include <QString>

class IInstructionDobrin;

class CSFCPaletteMap {
public:
    // The model's description of the SFC instruction group.
    static const QString kGroupPath;

    // The position of the entry; -1 when it is not in the group. While the map is empty it is filled
    // from the model first, so a model that answered nothing is asked again on the next lookup.
    int IndexOf(const QString& name, IInstructionDobrin* instructions);
    bool IsEmpty() const { return m_map.isEmpty(); }

private:
    void Fill(IInstructionDobrin* instructions);

    QHash<QString, int> m_map;
};
