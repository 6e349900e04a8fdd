#pragma once
// The operand page of the TPID and PID wizards: where the parameter area S3, the target value S1, the
// sampled value S2 and the output D lie. The two wizards differ only in the sizes of the areas.

#include "baslet/core/usedranges.h"
#include "baslet/elements/operandanalysis.h"
#include "wizards/common/pagebase.h"

#include <QString>

// The four operand addresses a record starts its numbers with.
struct tagOperandAddresses {
    quint32 nD = 0;
    quint32 nS1 = 0;
    quint32 nS2 = 0;
    quint32 nS3 = 0;
};

// The instruction line "mnemonic DS1 DS2 DS3 DD" over the operands.
QString OperandInstruction(const QString& mnemonic, const tagOperandAddresses& addresses);

struct tagAddressSizes {
    const char* guideName;
    quint32 nArea;             // registers from S3
    quint32 nOutput;           // registers from D
    quint32 nS3, nS1, nS2, nD; // defaults
};
inline constexpr tagAddressSizes kTPIDAddresses{"TPID", kTPIDParamRegisters, kTPIDOutputRegisters, 0, 44, 45,
                                                46};
inline constexpr tagAddressSizes kPIDAddresses{"PID", kPIDParamRegisters, 1, 0, 20, 21, 22};

class CSelectAddrPage : public CPageBase {
    Q_OBJECT
public:
    enum { IDD = 17001, IDC_S3 = 17035, IDC_S1 = 17026, IDC_S2 = 17034, IDC_D = 17023 };

    // addresses receives the operands once they pass; dFirst and dLast bound the D registers. With the
    // registers the project uses, the page proposes the first place where all four operands, laid out as
    // the defaults are, meet none of them, and Next warns of a chosen area that meets one.
    CSelectAddrPage(const tagAddressSizes& sizes, tagOperandAddresses* addresses, qint32 dFirst, qint32 dLast,
                    const UsedRanges& used = {}, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool Collect(tagGuideNames* record) override;

    quint32 m_nS3, m_nS1, m_nS2, m_nD;

private:
    // The first failing check's message, focus on the operand's edit; true when all pass.
    bool CheckS3();
    bool CheckInput(quint32 value, int editId, const char* oneRangeKey, const char* twoRangesKey);
    bool CheckOutputTPID();
    bool CheckOutputPID();
    // Asks whether to go on when a chosen area meets registers in use, naming their users; true to go on.
    bool AcceptUsedAreas() const;

    tagAddressSizes m_sizes;
    tagOperandAddresses* m_pAddresses;
    UsedRanges m_used;
    quint32 m_nDFirst;
    quint32 m_nDLast;
};
