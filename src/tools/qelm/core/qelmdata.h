#pragma once
// The module tool's project: modules with the groups and parameters of their definitions, the values last
// read or edited, and the settings and recordings of trajectory groups. Every record is archived in a block
// that carries its length, so that later fields can be appended without breaking older readers.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class CArchive;

namespace qelm {

// One point of a trajectory channel.
struct SChartXYPoint {
    double X = 0.0;
    double Y = 0.0;
    bool operator==(const SChartXYPoint&) const = default;
};

// One entry of a parameter's choice list: the value and the whole item text ("1:On").
struct tagParamCombo {
    std::int32_t nValue = 0;
    QString strText;
    bool operator==(const tagParamCombo&) const = default;
};

constexpr int kChannelSlots = 16;

class CQelmBase {
public:
    virtual ~CQelmBase() = default;
    // Reads the object from the file: 0 on any file or archive error, else the result of Serialize.
    virtual int OpenFile(const QString& path);
    // Writes the object, creating the missing folders; the previous file stays whole when the save fails.
    virtual int SaveFile(const QString& path);
    virtual int Serialize(CArchive& ar);
    // The object in a block of its own behind a 32-bit byte count. Damage inside the block gives 0 and stays
    // inside it; a block longer than what is left is damage of the outer data and is raised.
    virtual int SerializeBlock(CArchive& ar);

    bool operator==(const CQelmBase&) const = default;
};

class CQelmData : public CQelmBase {
public:
    explicit CQelmData(QString tag) : m_strTag(std::move(tag)) {}

    QString m_strTag;
    std::uint32_t m_dwReserved = 0;

    bool operator==(const CQelmData&) const = default;

protected:
    // The tag, the reserved word and 32 spare bytes; false when a loaded tag is not this class's.
    bool SerializeHeader(CArchive& ar);
};

// Deep comparisons of the whole records (their equality operators are defaulted where the element types are
// complete, in qelmdata.cpp).
class CFunParameter : public CQelmBase {
public:
    int Serialize(CArchive& ar) override;

    // Values (formats 0-7, limits, choice lists, bit fields, register bytes).
    int GetWordCount() const;
    QString FormatValue(std::uint32_t value) const;
    QString GetValueText(int channel);
    QString GetDefaultText() const;
    QString GetRangeText() const;
    QString GetUnitText() const;
    QString GetAccessText() const;
    QString GetDisplayName() const;
    QString GetKeyText() const;
    void BuildComboList();
    int SetValueFromText(const QString& text, int channel);
    void SplitBitFields(int channel);
    std::uint32_t MergeBitField(std::uint32_t registerValue, int channel) const;
    void AppendValueBytes(int firstChannel, int count, QByteArray& bytes) const;
    // Stores count values from big-endian register bytes, never beyond slot 15 or the bytes given.
    void StoreValueBytes(int firstChannel, const QByteArray& bytes, int count);

    std::int32_t m_nIndex = 0;
    std::uint16_t m_wAddress = 0;
    std::uint16_t m_wBitField = 0;
    std::uint16_t m_wExtra = 0;
    QString m_strNameKey;
    QString m_strCode;
    QString m_strUnit;
    std::int32_t m_nKind = 0;
    std::int32_t m_nAccess = 0;
    std::int32_t m_nFormat = 0;
    std::uint32_t m_dwValues[kChannelSlots] = {};
    std::uint32_t m_dwDefault = 0;
    std::uint32_t m_dwMin = 0;
    std::uint32_t m_dwMax = 0;
    QString m_strComboKey;
    QString m_strDescKey;
    std::int32_t m_bCollapsed = 0;
    QList<CFunParameter> m_arrBits;
    QList<tagParamCombo> m_arrCombo;
    std::uint16_t m_wChannel = 0;
    std::int32_t m_nColor = 0;
    double m_dOffset = 0.0;
    double m_dScale = 1.0;
    QList<SChartXYPoint> m_arrPoints;

    bool operator==(const CFunParameter& other) const;
};

// "%lld" of the number cut toward zero.
QString FormatTrajectoryTime(double number);

class CFunGroup : public CQelmBase {
public:
    int Serialize(CArchive& ar) override;

    // The first parameter at the address whose kind (without its top bit) is not 1, 2 or 3.
    CFunParameter* FindParameter(std::uint16_t address);
    // The defaults into all channel values of the transferred parameters of kinds 0-2 groups.
    void ResetToDefaults();

    std::int32_t m_nNumber = 0;
    QString m_strName;
    std::int32_t m_nKind = 0;
    QList<CFunParameter> m_arrParams;
    std::int32_t m_nTimeSpan = 1000;
    std::int32_t m_bStacked = 1;
    std::int32_t m_bAutoScroll = 0;
    // The trigger block, copied whole by the trajectory view.
    std::int32_t m_bTriggered = 0;
    std::int32_t m_bTriggerEnable = 0;
    std::int32_t m_nTriggerChannel = 0;
    std::int32_t m_nTriggerCondition = 0;
    double m_dTriggerValue = 0.0;
    std::int32_t m_nTriggerSpare[2] = {};
    std::uint16_t m_wChannelCount = 1;
    std::int32_t m_bAutoScale = 1;

    bool operator==(const CFunGroup& other) const;
};

class CQelmModuleData : public CQelmData {
public:
    CQelmModuleData() : CQelmData(QStringLiteral("QELMMODULE")) {}
    int Serialize(CArchive& ar) override;

    // Fills the groups and parameters from a definition file: 1 when it held at least one row, else 0 and
    // the module unchanged.
    int LoadDefinition(const QString& path);
    void NormalizeChannelCounts();
    CFunParameter* FindParameter(std::uint16_t address);
    CFunGroup* FindGroup(int number);

    std::int32_t m_nTypeId = 0;
    QString m_strName;
    std::int32_t m_nModuleCode = 0;
    std::int32_t m_nStation = 0;
    std::uint16_t m_wChannelCount1 = 1;
    std::uint16_t m_wChannelCount2 = 1;
    QList<CFunGroup> m_arrGroups;

    bool operator==(const CQelmModuleData& other) const;
};

class CQelmProjectData : public CQelmData {
public:
    CQelmProjectData() : CQelmData(QStringLiteral("QELMPROJECT")) {}
    int Serialize(CArchive& ar) override;

    CQelmModuleData* FindModule(int station);
    int RemoveModule(int station);
    void AddModule(int index, const CQelmModuleData& module);

    QString m_strPath; // not archived
    QList<CQelmModuleData> m_arrModules;
};

} // namespace qelm
