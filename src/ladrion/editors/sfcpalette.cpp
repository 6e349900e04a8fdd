/*
 * Finds the position of an SFC palette entry by its name, reading the entries from the model when
 * first needed. IndexOf calls Fill while the map is empty; Fill asks for the groups, then for the
 * instruction names of the first one, and turns that list into the map.
 */
#include "ladrion/editors/sfcpalette.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/texthelpers.h"

#include <QList>
#include <QStringList>

const QString CSFCPaletteMap::kGroupPath = QStringLiteral("//INSTRUCTION_DESC/SFCINSTRUCTTYPE/instruct");

namespace {
// The palette kind the member query is asked for.
constexpr int kSfcSelector = 3;
} // namespace

int CSFCPaletteMap::IndexOf(const QString& name, IInstructionDobrin* instructions) {
    if (m_map.isEmpty())
        Fill(instructions);
    return m_map.value(name, -1);
}

void CSFCPaletteMap::Fill(IInstructionDobrin* instructions) {
    if (!instructions)
        return;
    QStringList types;
    QStringList captions;
    instructions->GetGroups(kGroupPath, types, captions);
    if (types.isEmpty())
        return;
    bool ok = false;
    // The group type must be a whole number, spaces around it allowed. Anything else leaves the
    // map empty and the lookup at -1.
    const int group = types.first().trimmed().toInt(&ok);
    if (!ok)
        return;
    QStringList names;
    QList<int> images;
    instructions->GetGroupInstructions(kGroupPath, QString::number(group), names, 0, images, kSfcSelector);
    g_fStringList2Map(names, m_map);
}
