/*
 * Reads and writes the capability record's fields by their text names. One table pairs the name of
 * each 16-bit field with its member pointer, and the setter, the getter and the name list all go
 * through it, so they accept and report the same names. The 32-bit SupportFun doesn't fit the
 * table's pointer type, so each of the three handles it separately.
 */
#include "baslet/core/modelrecords.h"

#include <array>
#include <utility>

namespace {

using Word = std::uint16_t tagModCharacter::*;

// Text and member pointer come from the same token, so they can't disagree, and a name that the
// record lacks doesn't compile.
#define MODCHAR_FIELD(name)                                                                                  \
    std::pair<const char*, Word> {                                                                           \
#name, &tagModCharacter::name                                                                        \
    }
// Keep the order of the struct, because ModCharacterFieldNames promises record order. A word added
// to the struct but not here stays unknown to lookups by name.
constexpr std::array kWordFields = {
    MODCHAR_FIELD(BatterySupport),      MODCHAR_FIELD(FreeHighLowByte),     MODCHAR_FIELD(ModbusASC),
    MODCHAR_FIELD(DBSSupport),          MODCHAR_FIELD(InOutOnline),         MODCHAR_FIELD(NeedSolidity),
    MODCHAR_FIELD(SpecModSupport),      MODCHAR_FIELD(MaxModalCount),       MODCHAR_FIELD(IntPriSupport),
    MODCHAR_FIELD(FilterMode),          MODCHAR_FIELD(SaveAreaMode),        MODCHAR_FIELD(KelbusSupport),
    MODCHAR_FIELD(CryptSupport),        MODCHAR_FIELD(POUCompress),         MODCHAR_FIELD(DBCompress),
    MODCHAR_FIELD(FormatForbid),        MODCHAR_FIELD(UploadForbid),        MODCHAR_FIELD(SupportedGuide),
    MODCHAR_FIELD(CommCount),           MODCHAR_FIELD(MDILibSupp),          MODCHAR_FIELD(SaveGroupNum),
    MODCHAR_FIELD(CommModalSupport),    MODCHAR_FIELD(EROMLowLimit),        MODCHAR_FIELD(MDIConfigSupport),
    MODCHAR_FIELD(DispBatteryInfo),     MODCHAR_FIELD(DispCOM1Info),        MODCHAR_FIELD(Support485Modal),
    MODCHAR_FIELD(SupportCanOpenModal), MODCHAR_FIELD(Comm0SupportModbusM), MODCHAR_FIELD(SelfHasCom2),
    MODCHAR_FIELD(InputPoint0to17),     MODCHAR_FIELD(MenuEPXUPRG),         MODCHAR_FIELD(GraphicMonitor),
    MODCHAR_FIELD(HighSpeedModbus),     MODCHAR_FIELD(SupportETC),          MODCHAR_FIELD(ModbusSupport0),
    MODCHAR_FIELD(Com0SupportCPPP),     MODCHAR_FIELD(LimitY0Y1High),       MODCHAR_FIELD(MODRWNolySurport1),
    MODCHAR_FIELD(EthernetSurport),     MODCHAR_FIELD(ModListSupport),      MODCHAR_FIELD(CanOnMain),
    MODCHAR_FIELD(CamNumSupport),       MODCHAR_FIELD(MotionSupport),       MODCHAR_FIELD(EthernetDIPSwitch),
    MODCHAR_FIELD(CanopenDIPSwitch),    MODCHAR_FIELD(CamModelSuppert),     MODCHAR_FIELD(SupportElemW),
    MODCHAR_FIELD(BatterySaveR),        MODCHAR_FIELD(OnlySupportSlave),    MODCHAR_FIELD(ElemMemoryType),
    MODCHAR_FIELD(OldSysBlock),         MODCHAR_FIELD(SupportElemVD),       MODCHAR_FIELD(SupportCustomVar),
    MODCHAR_FIELD(SupportInitHold),     MODCHAR_FIELD(SupportST),           MODCHAR_FIELD(Com0Protocol),
    MODCHAR_FIELD(SupportLeftExtend),   MODCHAR_FIELD(RightExtendLeft),     MODCHAR_FIELD(RightExtendOffset),
    MODCHAR_FIELD(SupportEndMode),      MODCHAR_FIELD(OnlineNew),           MODCHAR_FIELD(MainPic),
    MODCHAR_FIELD(SupportCom3),
};
#undef MODCHAR_FIELD

constexpr const char* kSupportFun = "SupportFun";

} // namespace

// Names must match exactly, case included. An unknown name leaves the record unchanged.
bool SetModCharacterField(tagModCharacter& record, const QString& name, std::uint32_t value) {
    if (name == QLatin1String(kSupportFun)) {
        record.SupportFun = value;
        return true;
    }
    for (const auto& [fieldName, member] : kWordFields) {
        if (name == QLatin1String(fieldName)) {
            // Only the low 16 bits are kept and the call still succeeds: 0x12345 is stored as
            // 0x2345.
            record.*member = static_cast<std::uint16_t>(value);
            return true;
        }
    }
    return false;
}

// On an unknown name value keeps what the caller had in it, so the return value must be checked
// before using it.
bool GetModCharacterField(const tagModCharacter& record, const QString& name, std::uint32_t& value) {
    if (name == QLatin1String(kSupportFun)) {
        value = record.SupportFun;
        return true;
    }
    for (const auto& [fieldName, member] : kWordFields) {
        if (name == QLatin1String(fieldName)) {
            value = record.*member;
            return true;
        }
    }
    return false;
}

const QStringList& ModCharacterFieldNames() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const QStringList names = [] {
        QStringList list;
        for (const auto& field : kWordFields)
            list << QString::fromLatin1(field.first);
        // Comes last because SupportFun follows the words in the record.
        list << QString::fromLatin1(kSupportFun);
        return list;
    }();
    return names;
}
