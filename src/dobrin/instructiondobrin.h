#pragma once

#include "baslet/core/dobrininterfaces.h"

#include <QHash>
#include <QMutex>
#include <pugixml.hpp>

#include <memory>

namespace dobrin {

// Instruction queries over one parsed instruction description (root INSTRUCTION_DESC), answered
// by element paths.
class CInstructionDobrin final : public IInstructionDobrin
{
public:
    explicit CInstructionDobrin(std::shared_ptr<const pugi::xml_document> doc);

    void Release() override;
    int GetAllILOperand(QStringList& names) override;
    int GetOperandTypes(const QString& path, QList<quint32>& dataTypes, QList<quint32>& directions,
                        QList<quint32>* optional) override;
    int GetOperandInputTypes(const QString& path, QList<quint32>& masks, QList<quint32>& indexMasks) override;
    int GetOperandTexts(const QString& path, QStringList& descriptions, QStringList& names) override;
    int GetOperandCount(const QString& path, int& nMin, int& nMax) override;
    int GetOperandKnRange(const QString& mnemonic, int nOperand, int& nMax, int& nMin, quint32& flags) override;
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
    ~CInstructionDobrin() override = default;
    // The entry element of a mnemonic (INSTRUCTION; STINSTRUCTION for nMode 1) or of an entry path.
    pugi::xml_node Entry(const QString& nameOrPath, int nMode = 0) const;
    pugi::xml_node OperandEntry(const QString& path) const;
    bool Operands(const QString& path, std::vector<pugi::xml_node>& operands) const;
    pugi::xml_node Group(const QString& path, const QString& type) const;

    std::shared_ptr<const pugi::xml_document> m_doc;
    // Editors ask the operands of the same few mnemonics on every key stroke: found entries are kept
    // by the path asked (the description never changes under this object).
    mutable QMutex m_cacheLock;
    mutable QHash<QString, pugi::xml_node> m_operandEntries;
};

} // namespace dobrin
