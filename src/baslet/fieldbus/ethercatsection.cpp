// Section 21 of the system block: the EtherCAT master, its slaves, the motion axes and axis groups.
// The version and the size are high byte first; everything else of the section low byte first.
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/fieldbus/ethercatio.h"
#include "baslet/sysblock/sysblockdata.h"

namespace {
// Counted after the version and the size field: 12 bytes from byEnable to the slave count, 4 of
// axis header and 8 of group header.
constexpr quint32 kHeadBytes = 24;
// One axis as SerializeEtherCATAxis writes it without the speed conversion: 188 bytes up to the
// torque limit, 32 of name and 64 of zeros. A field added there must be added here too, or the
// size written to the image no longer fits.
constexpr quint32 kAxisBytes = 284;
constexpr quint32 kGroupBytes = 84;
// The 284 bytes less 96 for the name block, and less 20 because the gear ratio takes 4 bytes in
// place of 8 and 16 spare ones.
constexpr quint32 kMinAxisBytes = 168; // the oldest layout: no name block, gear ratio as two words
constexpr int kNameUnits = 16;
// Compared with the whole capability word, not tested as a bit, so a model with further bits set
// keeps its slaves.
constexpr quint16 kMotionPulseOnly = 4;
constexpr quint32 kAllBits = 0xFFFFFFFF;
const QString kTooManySlaves = QStringLiteral("W2101");

// A pulse or encoder axis word stored as -1 (never set) reads as its default.
quint32 OrDefault(quint32 word, quint32 fallback) {
    return word == kAllBits ? fallback : word;
}
// Keeps bit 31 (enabled) and the low 16 bits (the input): 0x80010003 becomes 0x80000003. A word
// never set reads as 0, a disabled probe.
quint32 ProbeWord(quint32 word) {
    return word == kAllBits ? 0 : word & 0x8000FFFF;
}

void WriteConvert(CArchive& ar, const tagAccDecConvert& c) {
    ar << c.dTargetSpeed << c.dMotorSpeed << c.nMode << c.bDecEqualAcc << c.dAccTime << c.dDecTime
       << c.dAccSmooth << c.dDecSmooth << c.dAcc << c.dDec << c.dJerk;
}

// Must keep the order of WriteConvert: the fields carry no tags, so a swap would go unnoticed.
void ReadConvert(CArchive& ar, tagAccDecConvert& c) {
    ar >> c.dTargetSpeed >> c.dMotorSpeed >> c.nMode >> c.bDecEqualAcc >> c.dAccTime >> c.dDecTime >>
        c.dAccSmooth >> c.dDecSmooth >> c.dAcc >> c.dDec >> c.dJerk;
}

// The nine kind-dependent words of an axis in their written order.
std::array<quint32, 9> KindWords(const tagEtherCATAxis& a) {
    switch (a.wKind) {
    case AXIS_PULSE:
        // The first two inputs change places: the Z signal is written ahead of the origin.
        // SetKindWords swaps them back.
        return {a.dwPulseInput[1], a.dwPulseInput[0], a.dwPulseInput[2], a.dwPulseInput[3], a.dwProbe[0],
                a.dwProbe[1],      a.dwPulseOutMode,  a.dwCompareOut,    a.dwCompareWidth};
    case AXIS_ENCODER:
        // An encoder has no pulse output mode; the 0 holds its place so that the compare words
        // stay at positions 7 and 8.
        return {a.dwCounterMode,
                a.dwCounterReset,
                a.dwCounterEnable,
                a.dwCounterPreset,
                a.dwProbe[0],
                a.dwProbe[1],
                0,
                a.dwCompareOut,
                a.dwCompareWidth};
    default:
        // Bus and virtual axes use the same nine words for their output mapping.
        return a.dwOutMap;
    }
}

// The inverse of KindWords. wKind must be set before the call, as it decides what the words mean.
void SetKindWords(tagEtherCATAxis& a, const std::array<quint32, 9>& w) {
    switch (a.wKind) {
    case AXIS_PULSE:
        a.dwPulseInput = {OrDefault(w[1], 0), OrDefault(w[0], 0), OrDefault(w[2], 1), OrDefault(w[3], 2)};
        // Only output modes 0 to 2 are kept; a stored 3 or more reads as 0.
        a.dwPulseOutMode = OrDefault(w[6], 0) > 2 ? 0 : OrDefault(w[6], 0);
        break;
    case AXIS_ENCODER:
        a.dwCounterMode = OrDefault(w[0], 0);
        a.dwCounterReset = OrDefault(w[1], 0);
        a.dwCounterEnable = OrDefault(w[2], 0);
        a.dwCounterPreset = OrDefault(w[3], 0);
        break;
    default:
        // Taken unchanged, since all ones means unmapped here. The return keeps words 4, 5, 7 and
        // 8 from being read as probe and compare settings.
        a.dwOutMap = w;
        return;
    }
    a.dwProbe = {ProbeWord(w[4]), ProbeWord(w[5])};
    a.dwCompareOut = OrDefault(w[7], 0);
    a.dwCompareWidth = OrDefault(w[8], 1);
}
} // namespace

// Gives the size in 16-bit words, hence the halving. It counts the lists as they stand, so when
// writing, FitEtherCATToModel has to run first; otherwise slaves about to be cut would be
// included.
quint32 CSysBlockData::GetEtherCATSettingSize() const {
    const tagEtherCATSetting& s = m_info.EtherCATSetting;
    quint32 bytes =
        kHeadBytes + kAxisBytes * quint32(s.arrAxes.size()) + kGroupBytes * quint32(s.arrGroups.size());
    for (const tagEtherCATSlave& slave : s.arrSlaves)
        bytes += slave.GetImageSize();
    return bytes / 2;
}

// Changes the setting in memory, not just what is written, so after a save the user's lists are
// already cut to the model.
void CSysBlockData::FitEtherCATToModel(bool warn) {
    tagEtherCATSetting& s = m_info.EtherCATSetting;
    const quint16 motion = m_pOwner->IsMotionSupport();
    if (motion == kMotionPulseOnly) {
        s.arrSlaves.clear();
        s.byEnable = s.byUseLrw = s.byAllowMismatch = s.byOptions = 0;
        s.wSyncOffset = 50;
        for (tagEtherCATAxis& axis : s.arrAxes)
            if (axis.wKind == AXIS_BUS || axis.wKind == AXIS_VIRTUAL) {
                // Unbind leaves the kind alone, so it is changed here. Pulse and encoder axes need
                // no slave and stay as they are.
                axis.wKind = AXIS_PULSE;
                axis.Unbind();
            }
    }
    // On a pulse-only model the list is empty by now, so the function ends at the next test
    // without a warning.
    const qsizetype limit = EtherCATSlaveLimit(motion);
    if (s.arrSlaves.size() <= limit)
        return;
    // The controller takes no more: the slaves beyond are left out, so the user is told.
    if (warn) {
        // Has to come before the resize, because the message reports the old number of slaves
        // beside the limit.
        auto record = std::make_unique<tagErrorMessage>();
        record->strCode = kTooManySlaves;
        record->nType = ERROR_TYPE_WARNING;
        record->nPosKind = ERROR_POS_SYSBLOCK;
        CErrorCenter::AddMessage(std::move(record), int(s.arrSlaves.size()), int(limit));
    }
    s.arrSlaves.resize(limit);
    // Axes refer to slaves by position, so those at the limit or beyond would point past the list:
    // with a limit of 16, an axis on slave 15 stays and one on 16 is unbound. It remains a bus
    // axis.
    for (tagEtherCATAxis& axis : s.arrAxes)
        if (axis.wKind == AXIS_BUS && axis.wSlave != tagEtherCATAxis::kNoSlave && axis.wSlave >= limit)
            axis.Unbind();
}

// Works in both directions, as the archive is storing or loading. Without motion support neither
// direction touches the archive, so the section is absent altogether.
void CSysBlockData::SerializeEtherCATSetting(CArchive& ar, int withAxes) {
    if (!m_pOwner || m_pOwner->IsMotionSupport() == 0)
        return;
    tagEtherCATSetting& s = m_info.EtherCATSetting;
    // On reading, this selects a size field of four bytes instead of two; it also tells each slave
    // whether it has a tail.
    const int versioned = m_bImage || SupportVersion(108);
    if (ar.IsStoring()) {
        FitEtherCATToModel(withAxes != 0);
        ar.WriteBE(s.wVersion);
        // The project form carries 0 here; the reader skips the field in both forms.
        ar.WriteBE(m_bImage ? GetEtherCATSettingSize() : quint32(0));
        // A copy is masked, so the setting keeps bits this model cannot use. Without online
        // support nothing is written; without motion bit 1 just option bit 0 goes, so 5 becomes 4.
        quint8 options = s.byOptions;
        if (!m_pOwner->IsSupportOnline())
            options = 0;
        else if (!(m_pOwner->IsMotionSupport() & 2))
            options &= quint8(~1);
        ar << s.byEnable << s.byUseLrw << s.byAllowMismatch << options << s.dwCycle << s.wSyncOffset
           << quint16(s.arrSlaves.size());
        // The loop is not const because writing a slave recalculates its sync cycles from the
        // master cycle.
        for (tagEtherCATSlave& slave : s.arrSlaves)
            slave.Serialize(ar, m_bImage, s.dwCycle, versioned);
        if (withAxes) {
            SerializeEtherCATAxis(ar, !m_bImage && SupportVersion(109));
            SerializeEtherCATAxisGroup(ar);
        }
        return;
    }
    ar.ReadBE<quint16>();
    if (versioned)
        ar.ReadBE<quint32>();
    else
        ar.ReadBE<quint16>();
    ar >> s.byEnable >> s.byUseLrw >> s.byAllowMismatch >> s.byOptions >> s.dwCycle >> s.wSyncOffset;
    const quint16 count = ar.Read<quint16>();
    // A lower bound that stops an absurd count before the loop; a full slave record is longer and
    // checks its own lists.
    ethercatio::CheckCount(ar, count, 12);
    s.arrSlaves.clear();
    for (quint16 i = 0; i < count; ++i) {
        tagEtherCATSlave slave;
        // Needs dwCycle, read above: in the image form the sync modes are worked out from it.
        slave.Serialize(ar, m_bImage, s.dwCycle, versioned);
        s.arrSlaves.append(slave);
    }
    // The slaves must be in place first, because reading an axis marks the slave it is bound to.
    ReadEtherCATAxes(ar);
    ReadEtherCATGroups(ar);
}

void CSysBlockData::SerializeEtherCATAxis(CArchive& ar, int withConvert) {
    const QList<tagEtherCATAxis>& axes = m_info.EtherCATSetting.arrAxes;
    ar << quint16(axes.size()) << quint16(0);
    for (const tagEtherCATAxis& a : axes) {
        ar << a.wAxisId << a.wKind << a.wSlave << a.bySlot << quint8(0);
        for (quint32 word : KindWords(a))
            ar << word;
        // A tenth word that the reader skips; the input mapping starts after it.
        ar << kAllBits;
        for (quint32 word : a.dwInMap)
            ar << word;
        ar << a.dwPulsePerRev << a.fTravelPerRev << a.fGearNum << a.fGearDen;
        for (int i = 0; i < 4; ++i)
            ar << quint32(0);
        const quint8 reverse = (a.wKind == AXIS_VIRTUAL || a.wKind == AXIS_ENCODER) ? 0 : a.byReverse;
        ar << a.byEncoderMode << a.byDeviceMode << a.byPosLimitLogic << a.byNegLimitLogic << a.bySoftLimit
           << reverse << a.byOriginLogic << quint8(0);
        // Both branches write 8 bytes, so the record length does not depend on the device mode.
        if (a.byDeviceMode)
            ar << a.fRotatePeriod << quint32(0);
        else
            ar << a.fNegLimit << a.fPosLimit;
        ar << a.fAbnormalDec << a.fFollowError << a.fMaxSpeed << a.fMaxAcc << a.fMaxJerk;
        for (quint8 b : a.byHome)
            ar << b;
        ar << a.wHomeMethod << a.fHomeSpeed << a.fHomeAcc << a.fHomeCreep << a.wHomeTimeout << a.wMaxTorque;
        const QString name = a.strName.left(kNameUnits);
        // A longer name is cut to 16 units and a shorter one filled with zeros, 32 bytes in either
        // case.
        for (int i = 0; i < kNameUnits; ++i)
            ar << quint16(i < name.size() ? name[i].unicode() : 0);
        for (int i = 0; i < 16; ++i)
            ar << quint32(0);
        if (withConvert)
            WriteConvert(ar, a.convert);
    }
}

void CSysBlockData::ReadEtherCATAxes(CArchive& ar) {
    tagEtherCATSetting& s = m_info.EtherCATSetting;
    const quint16 count = ar.Read<quint16>();
    ar.Read<quint16>();
    ethercatio::CheckCount(ar, count, kMinAxisBytes);
    // Older data holds the gear ratio as two 16-bit integers without the spare words after it.
    // Project and image versions are numbered separately, so each has its own threshold.
    const bool floatGear = (!m_bImage && SupportVersion(112)) || (m_bImage && m_wImageVersion > 767);
    const bool named = m_bImage || SupportVersion(108);
    const bool converted = !m_bImage && SupportVersion(109);
    s.arrAxes.clear();
    for (quint16 n = 0; n < count; ++n) {
        // A fresh axis each time, so whatever this form or version lacks, such as the name or the
        // conversion, keeps its default.
        tagEtherCATAxis a;
        ar >> a.wAxisId >> a.wKind >> a.wSlave >> a.bySlot;
        ar.Read<quint8>();
        std::array<quint32, 9> words;
        for (quint32& word : words)
            ar >> word;
        SetKindWords(a, words);
        ar.Read<quint32>();
        for (quint32& word : a.dwInMap)
            ar >> word;
        ar >> a.dwPulsePerRev >> a.fTravelPerRev;
        if (floatGear) {
            ar >> a.fGearNum >> a.fGearDen;
            for (int i = 0; i < 4; ++i)
                ar.Read<quint32>();
        } else {
            a.fGearNum = float(ar.Read<quint16>());
            a.fGearDen = float(ar.Read<quint16>());
        }
        ar >> a.byEncoderMode >> a.byDeviceMode >> a.byPosLimitLogic >> a.byNegLimitLogic >> a.bySoftLimit >>
            a.byReverse >> a.byOriginLogic;
        ar.Read<quint8>();
        if (a.byDeviceMode) {
            ar >> a.fRotatePeriod;
            ar.Read<quint32>();
        } else {
            ar >> a.fNegLimit >> a.fPosLimit;
        }
        ar >> a.fAbnormalDec >> a.fFollowError >> a.fMaxSpeed >> a.fMaxAcc >> a.fMaxJerk;
        for (quint8& b : a.byHome)
            ar >> b;
        ar >> a.wHomeMethod >> a.fHomeSpeed >> a.fHomeAcc >> a.fHomeCreep >> a.wHomeTimeout >> a.wMaxTorque;
        if (named) {
            // Zero units are skipped rather than ending the loop, so all 16 are consumed and the
            // next field is reached.
            for (int i = 0; i < kNameUnits; ++i)
                if (const quint16 unit = ar.Read<quint16>())
                    a.strName.append(QChar(unit));
            for (int i = 0; i < 16; ++i)
                ar.Read<quint32>();
        }
        if (converted)
            ReadConvert(ar, a.convert);
        // The range test matters because the index comes straight from the data; one past the list
        // marks no slave.
        if (a.wKind == AXIS_BUS && a.wSlave != tagEtherCATAxis::kNoSlave && a.wSlave < s.arrSlaves.size())
            s.arrSlaves[a.wSlave].bAxisCapable = 1;
        s.arrAxes.append(a);
    }
}

void CSysBlockData::SerializeEtherCATAxisGroup(CArchive& ar) {
    const QList<tagEtherCATAxisGroup>& groups = m_info.EtherCATSetting.arrGroups;
    quint16 mask = 0;
    // One bit for each group number: groups 0 and 2 give 1 + 4 = 5. The reader skips the mask.
    for (const tagEtherCATAxisGroup& g : groups)
        mask = quint16(mask + (1u << ((g.wGroupId & 0xFF) % 32)));
    ar << quint16(groups.size()) << mask << quint32(0);
    for (const tagEtherCATAxisGroup& g : groups) {
        ar << g.wGroupId << quint16(0);
        for (quint32 axis : g.dwAxis)
            ar << axis;
        ar << g.fMaxSpeed << g.fMaxAcc << g.fMaxJerk << g.wStopMode;
        for (int i = 0; i < 8; ++i)
            ar << quint32(0);
        ar << quint16(0);
    }
}

// Mirrors SerializeEtherCATAxisGroup. A group has the same length in all forms, so the count is
// checked against its exact size.
void CSysBlockData::ReadEtherCATGroups(CArchive& ar) {
    QList<tagEtherCATAxisGroup>& groups = m_info.EtherCATSetting.arrGroups;
    const quint16 count = ar.Read<quint16>();
    ar.Read<quint16>();
    ar.Read<quint32>();
    ethercatio::CheckCount(ar, count, kGroupBytes);
    groups.clear();
    for (quint16 n = 0; n < count; ++n) {
        tagEtherCATAxisGroup g;
        ar >> g.wGroupId;
        ar.Read<quint16>();
        for (quint32& axis : g.dwAxis)
            ar >> axis;
        ar >> g.fMaxSpeed >> g.fMaxAcc >> g.fMaxJerk >> g.wStopMode;
        for (int i = 0; i < 8; ++i)
            ar.Read<quint32>();
        ar.Read<quint16>();
        groups.append(g);
    }
}
