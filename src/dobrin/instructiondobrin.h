/*
 * Declares the instruction query object that callers use through IInstructionDobrin. It adds no
 * state to the shared description: Entry leads to the index for operand data, Root and Group lead
 * into the XML tree for the rest. Objects are made with new and end with Release.
 */
#pragma once

#include "baslet/core/dobrininterfaces.h"
#include "dobrin/instructiondescription.h"

#include <memory>

namespace dobrin {

// Instruction queries over one parsed instruction description (root INSTRUCTION_DESC), answered
// by element paths.
class CInstructionDobrin final : public IInstructionDobrin {
public:
    // desc must not be null.
    explicit CInstructionDobrin(std::shared_ptr<const CInstructionDescription> desc);

    void Release() override;
    int GetAllILOperand(QStringList& names) override;
    int GetOperandTypes(const QString& path, QList<quint32>& dataTypes, QList<quint32>& directions,
                        QList<quint32>* optional) override;
    int GetOperandInputTypes(const QString& path, QList<quint32>& masks, QList<quint32>& indexMasks) override;
    int GetOperandTexts(const QString& path, QStringList& descriptions, QStringList& names) override;
    int GetOperandCount(const QString& path, int& nMin, int& nMax) override;
    int GetOperandKnRange(const QString& mnemonic, int nOperand, int& nMax, int& nMin,
                          quint32& flags) override;
    int GetInstructTypes(const QString& path, QStringList& types, QStringList& captions) override;
    int GetInstructions(const QString& path, const QString& type, QStringList& names, int bImages,
                        QList<int>& images, int nSelector) override;
    int GetGroupCaption(const QString& path, int nType, QString& caption) override;
    int GetInstructionInfo(const QString& nameOrPath, tagInstructionInfo& info) override;
    int GetDescription(const QString& mnemonic, QString& text, int nMode) override;
    int GetElemType(const QString& mnemonic, int& nKind, int nMode) override;
    quint32 GetRegisterTypeMask(const QString& letters) override;
    int IsExtendIndex() override;
    int GetCastTypes(QList<tagCastType>& kinds) override;
    int GetKindNamesByType(quint32 mask, QStringList& names) override;

private:
    // Private, so Release is the way to destroy an object of this class.
    ~CInstructionDobrin() override = default;
    // Leaves nMode at 0: a bare name is sought in INSTRUCTION, and an ST entry is reached only by
    // its full path. Null when absent.
    const InstructionEntryIndex* Entry(const QString& nameOrPath) const { return m_desc->Find(nameOrPath); }
    pugi::xml_node Root() const { return m_desc->Root(); }
    // The first group on the path with this type attribute, or a null node.
    pugi::xml_node Group(const QString& path, const QString& type) const;

    // Owns the document, so nodes and entry pointers obtained here are valid only while a
    // description owner remains.
    std::shared_ptr<const CInstructionDescription> m_desc;
};

} // namespace dobrin
