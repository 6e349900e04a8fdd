/*
 * Loads an instruction description and builds a hash index for finding entries by mnemonic or
 * path. Parse fills the document first and then runs Index, which copies the operand values and
 * enters each name into the table of its section. Find tries the text as it stands and normalises
 * it only after a miss. The slots point into m_entries and the entries' nodes into m_doc, so
 * neither may change once the index is built.
 */
#include "dobrin/instructiondescription.h"

#include "dobrin/xmlpath.h"

#include <QStringList>

#include <cstring>

namespace dobrin {

namespace {

// The position is the section number used throughout: 0 for INSTRUCTION, 1 for STINSTRUCTION.
// m_sectionPaths and m_slots follow the same order.
const char* const kSections[2] = {"INSTRUCTION", "STINSTRUCTION"};
constexpr std::u16string_view kOperandStep = u"/operand";
const QString kOperandStepText = QString::fromStdU16String(std::u16string(kOperandStep));

// FNV-1a over the UTF-16 units: names are a few characters, so a cheap inline hash beats a
// general one.
quint32 NameHash(QStringView name) {
    // The unsigned product wraps modulo 2^32, which the hash relies on.
    quint32 hash = 2166136261u;
    const char16_t* text = name.utf16();
    for (qsizetype i = 0; i < name.size(); ++i)
        hash = (hash ^ text[i]) * 16777619u;
    return hash;
}

// Names are short: a plain loop is cheaper than a library call.
bool Same(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// A view has no terminator, so the length is tested before the memory is compared; prefix.size() *
// 2 is the byte count of UTF-16 units.
bool StartsWith(QStringView text, std::u16string_view prefix) {
    return size_t(text.size()) >= prefix.size() &&
           std::memcmp(text.utf16(), prefix.data(), prefix.size() * 2) == 0;
}

// The operand step is 16 bytes: two word compares.
bool EndsWithOperandStep(QStringView text) {
    // Eight units of two bytes fill two 64-bit words exactly. A step of another length stops the
    // build here instead of being compared in part.
    static_assert(kOperandStep.size() * 2 == 2 * sizeof(quint64));
    if (size_t(text.size()) < kOperandStep.size())
        return false;
    quint64 tail[2], step[2];
    // memcpy avoids a misaligned read, as the tail can start at any even address.
    std::memcpy(tail, text.utf16() + (size_t(text.size()) - kOperandStep.size()), sizeof tail);
    std::memcpy(step, kOperandStep.data(), sizeof step);
    return tail[0] == step[0] && tail[1] == step[1];
}

quint32 Number(const pugi::xml_node& node, const char* child) {
    return quint32(ChildNumber(node, child).value_or(0));
}

// A missing number reads as 0, so an operand without data_default counts as required.
InstructionOperandValues Operand(const pugi::xml_node& op) {
    InstructionOperandValues values;
    values.dataType = Number(op, "data_type");
    values.direction = Number(op, "io_type");
    values.optional = Number(op, "data_default");
    values.inputType = Number(op, "input_type");
    values.indexType = Number(op, "input_type_Z");
    values.nValueMax = int(Number(op, "nValueMax"));
    values.nValueMin = int(Number(op, "nValueMin"));
    values.strDescription = NodeText(op.child("oper_desc"));
    values.strName = NodeText(op.child("oper_name"));
    return values;
}

} // namespace

std::shared_ptr<const CInstructionDescription> CInstructionDescription::Parse(const QString& text) {
    std::shared_ptr<CInstructionDescription> desc(new CInstructionDescription);
    // Empty text skips the parser, so it gives a usable description in which lookups find nothing.
    if (!text.isEmpty() && !ParseXml(text, desc->m_doc))
        return nullptr;
    // Root needs an element, since Index builds the section paths from its name.
    if (!desc->m_doc.document_element())
        desc->m_doc.append_child("INSTRUCTION_DESC");
    desc->Index();
    return desc;
}

void CInstructionDescription::Index() {
    const QString root = QStringLiteral("//") + NodeName(Root()) + QLatin1Char('/');
    for (int s = 0; s < 2; ++s) {
        m_sectionPaths[s] = (root + QLatin1String(kSections[s]) + QLatin1Char('/')).toStdU16String();
        // Pointers into m_entries stay valid while it grows because a deque does not move its
        // elements on emplace_back; a vector would break them.
        std::vector<InstructionEntryIndex*> entries;
        for (pugi::xml_node node : Root().child(kSections[s]).children()) {
            if (node.type() != pugi::node_element)
                continue;
            InstructionEntryIndex& entry = m_entries.emplace_back();
            entry.strName = NodeName(node);
            entry.node = node;
            for (pugi::xml_node op : node.children("operand"))
                entry.operands.push_back(Operand(op));
            entries.push_back(&entry);
        }
        // The table stays at most half full, so a probe always meets an empty slot and ends. 20
        // entries need 40 slots and get 64; a missing section still gets 16 empty ones.
        size_t size = 16;
        while (size < entries.size() * 2)
            size *= 2;
        m_slots[s].assign(size, Slot{});
        for (const InstructionEntryIndex* entry : entries) {
            const quint32 hash = NameHash(entry->strName);
            size_t slot = hash & (size - 1);
            // Stops at a free slot or at the same name.
            while (m_slots[s][slot].entry && m_slots[s][slot].entry->strName != entry->strName)
                slot = (slot + 1) & (size - 1);
            if (!m_slots[s][slot].entry) // listed twice: the first answers, as a path walk finds it
                m_slots[s][slot] = {hash, entry};
        }
    }
}

const InstructionEntryIndex* CInstructionDescription::FindName(int section, QStringView name) const {
    const std::vector<Slot>& table = m_slots[section];
    const size_t mask = table.size() - 1;
    const quint32 hash = NameHash(name);
    // The mask wraps the probe to the table's start. An empty slot ends it, and its null entry is
    // the answer for an unknown name.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& at = table[slot];
        if (!at.entry || (at.hash == hash && Same(at.entry->strName, name)))
            return at.entry;
    }
}

const InstructionEntryIndex* CInstructionDescription::Find(const QString& nameOrPath, int nMode) const {
    // The editors' own forms, ".../INSTRUCTION/MOV/operand", ".../INSTRUCTION/MOV" and "MOV", are
    // found without a copy: the name is cut out of the text as it stands.
    QStringView view(nameOrPath);
    int section = nMode == 1 ? 1 : 0;
    if (view.startsWith(QLatin1Char('/'))) {
        // Neither section path is a prefix of the other, so the order of the tests does not
        // matter. With -1 the quick lookup is skipped and the path is split further down.
        section = StartsWith(view, m_sectionPaths[0]) ? 0 : StartsWith(view, m_sectionPaths[1]) ? 1 : -1;
        if (section >= 0) {
            view = view.mid(qsizetype(m_sectionPaths[section].size()));
            if (EndsWithOperandStep(view))
                view.chop(qsizetype(kOperandStep.size()));
        }
    }
    // A miss is not final: "mov" fails here in exact case and is found below as "MOV".
    if (section >= 0)
        if (const InstructionEntryIndex* entry = FindName(section, view))
            return entry;
    // Anything else is normalised: blanks trimmed, the operand step dropped, the name upper-cased.
    QString text = nameOrPath.trimmed();
    if (text.endsWith(kOperandStepText))
        text.chop(kOperandStepText.size());
    if (!text.startsWith(QLatin1Char('/')))
        return text.isEmpty() ? nullptr : FindName(nMode == 1 ? 1 : 0, text.toUpper());
    // Skipping empty parts makes "/" and "//" at the start equal. Exactly three steps must remain:
    // root, section and name.
    const QStringList steps = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (steps.size() != 3 || steps[0] != NodeName(Root()))
        return nullptr;
    for (int s = 0; s < 2; ++s)
        if (steps[1] == QLatin1String(kSections[s]))
            return FindName(s, steps[2].toUpper());
    return nullptr;
}

} // namespace dobrin
