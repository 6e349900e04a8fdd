#include "ladrion/ethercat/busscan.h"

#include "ladrion/shell/commlink.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/operand.h"

#include <QVector>

namespace {
constexpr quint32 kType64 = 64;
constexpr quint32 kType128 = 128;
constexpr quint32 kTypeReal = 32;
} // namespace

std::int32_t ReadControllerValue(ICommLink& link, const CCustomVarData* systemVariables, const QString& name,
                                 int dataType) {
    tagOperand op;
    op.m_strText = name;
    const quint16 resolved = systemVariables
                                 ? CCustomVarData::GetOperandData(op, systemVariables, nullptr, 1, 0, 1, 0, 0)
                                 : quint16(OPERAND_NONE);
    std::uint32_t address = 0;
    quint32 type = quint32(dataType);
    if (resolved == OPERAND_RESOLVED) {
        if (op.m_dwDataType == kType64 || op.m_dwDataType == kType128 || op.GetKind() != kOperandFixedAddress)
            return 0;
        address = op.m_dwAddr;
        type = op.m_dwDataType;
    } else if (resolved != OPERAND_NONE) {
        return 0;
    }
    const std::uint16_t count = type == quint32(kScanTypeDint) || type == kTypeReal ? 2 : 1;
    QVector<std::uint16_t> words(count);
    if (link.ReadSeriesWordElem(address, resolved == OPERAND_RESOLVED ? QString() : name, count, &words) !=
            1 ||
        words.size() < count)
        return 0;
    if (count == 1)
        return std::int32_t(words[0]);
    return std::int32_t(std::uint32_t(words[0]) | std::uint32_t(words[1]) << 16);
}
