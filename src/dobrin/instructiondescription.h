#pragma once
// A parsed instruction description (root INSTRUCTION_DESC) with its entries indexed. The editors ask
// the operands of an entry on every key stroke, so each entry's operand values are read out of the
// XML once, when the description is parsed, and found by one hash lookup afterwards.

#include <QString>
#include <QStringView>

#include <pugixml.hpp>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace dobrin {

struct InstructionOperandValues {
    quint32 dataType = 0;  // data_type
    quint32 direction = 0; // io_type
    quint32 optional = 0;  // data_default: 0 for a required operand
    quint32 inputType = 0; // input_type: operand kinds
    quint32 indexType = 0; // input_type_Z: kinds that may carry an index
    int nValueMax = 0, nValueMin = 0;
    QString strDescription, strName;
};

struct InstructionEntryIndex {
    QString strName; // as stored: upper case
    pugi::xml_node node;
    std::vector<InstructionOperandValues> operands;
};

class CInstructionDescription {
public:
    // An empty text gives an empty description (root only); null when the text does not parse.
    static std::shared_ptr<const CInstructionDescription> Parse(const QString& text);

    const pugi::xml_document& Document() const { return m_doc; }
    pugi::xml_node Root() const { return m_doc.document_element(); }

    // The entry of a mnemonic (INSTRUCTION, or STINSTRUCTION for nMode 1; any case) or of an entry
    // path "//INSTRUCTION_DESC/INSTRUCTION/MOV", which may end in "/operand". Null when absent.
    const InstructionEntryIndex* Find(const QString& nameOrPath, int nMode = 0) const;

private:
    CInstructionDescription() = default;
    void Index();

    const InstructionEntryIndex* FindName(int section, QStringView name) const;

    pugi::xml_document m_doc;
    std::deque<InstructionEntryIndex> m_entries;
    std::u16string
        m_sectionPaths[2]; // "//INSTRUCTION_DESC/INSTRUCTION/", "//INSTRUCTION_DESC/STINSTRUCTION/"
    // Per section an open-addressed table of the entries by name (power-of-two size, linear probing):
    // a name cut out of a path is found without making a string of it.
    struct Slot {
        quint32 hash = 0;
        const InstructionEntryIndex* entry = nullptr;
    };
    std::vector<Slot> m_slots[2];
};

} // namespace dobrin
