/*
 * Reads from the controller which slaves its EtherCAT master has found, after a restart if the
 * user wants one. ScanEthercatBus polls the master's ready flag up to a time limit, then reads the
 * slave count and, slave by slave, the identity and slot ids. Each value is a separate request
 * through ReadControllerValue, which returns 0 when it cannot read: during the polling that means
 * not ready yet, and as a count it ends the scan with no slaves. The function blocks its caller
 * throughout, and the hooks are its way to report and to be cancelled.
 */
#include "ladrion/ethercat/busscan.h"

#include "ladrion/shell/commlink.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/operand.h"

#include "platform/wait.h"

#include <QVector>

#include <algorithm>

namespace {
constexpr quint32 kType64 = 64;
constexpr quint32 kType128 = 128;
constexpr quint32 kTypeReal = 32;
// The lengths of the _ECATSlave array and of its slot id lists.
constexpr int kMaxScannedSlaves = 64;
constexpr int kMaxScannedSlotIds = 32;
} // namespace

std::int32_t ReadControllerValue(ICommLink& link, const CCustomVarData* systemVariables, const QString& name,
                                 int dataType) {
    tagOperand op;
    op.m_strText = name;
    // The name is looked up in the system variables first. If it resolves, the read goes by
    // address and takes the variable's own type; if nothing is found, the name itself is sent with
    // the caller's type.
    const quint16 resolved = systemVariables
                                 ? CCustomVarData::GetOperandData(op, systemVariables, nullptr, 1, 0, 1, 0, 0)
                                 : quint16(OPERAND_NONE);
    std::uint32_t address = 0;
    quint32 type = quint32(dataType);
    if (resolved == OPERAND_RESOLVED) {
        // The result holds 32 bits, so the wider types are refused, as is an operand without a
        // fixed address.
        if (op.m_dwDataType == kType64 || op.m_dwDataType == kType128 || op.GetKind() != kOperandFixedAddress)
            return 0;
        address = op.m_dwAddr;
        type = op.m_dwDataType;
    } else if (resolved != OPERAND_NONE) {
        return 0;
    }
    // A real is fetched as two words as well and returned as its raw bits, not converted to an
    // integer.
    const std::uint16_t count = type == quint32(kScanTypeDint) || type == kTypeReal ? 2 : 1;
    QVector<std::uint16_t> words(count);
    // The link gets the vector itself, so its size is checked again before the words are indexed.
    if (link.ReadSeriesWordElem(address, resolved == OPERAND_RESOLVED ? QString() : name, count, &words) !=
            1 ||
        words.size() < count)
        return 0;
    // A single word is not sign-extended: 0xFFFF comes back as 65535, not -1.
    if (count == 1)
        return std::int32_t(words[0]);
    // A variable comes low word first, an element pair high word first.
    const bool lowFirst = resolved == OPERAND_RESOLVED;
    // For 0x12345678 a variable arrives as 0x5678, 0x1234 and an element pair as 0x1234, 0x5678;
    // both give the same result.
    const std::uint32_t high = lowFirst ? words[1] : words[0], low = lowFirst ? words[0] : words[1];
    return std::int32_t(high << 16 | low);
}

BusScanResult ScanEthercatBus(ICommLink& link, const CCustomVarData* systemVariables,
                              const BusScanHooks& hooks, std::vector<tagScannedSlave>& slaves) {
    // The list is filled as the slaves are read, so after a cancel it may hold the first few; it
    // is complete only with Done.
    slaves.clear();
    auto say = [&hooks](const char* key) {
        if (hooks.message)
            hooks.message(QString::fromLatin1(key));
    };
    auto cancelled = [&hooks] { return hooks.cancelled && hooks.cancelled(); };
    auto read = [&](const QString& name, int type) {
        return ReadControllerValue(link, systemVariables, name, type);
    };
    // The limit counts the time the user takes to answer and the restart too.
    const qint64 start = platform::WaitClockNow();
    const bool restart = hooks.askRestart && hooks.askRestart();
    if (cancelled())
        return BusScanResult::Cancelled;
    if (restart) {
        // A controller in Stop is not started by the scan: it keeps the result its master already has.
        int state = 0;
        // The state is read before command 85 is sent, because it decides below whether command 84
        // follows.
        if (link.GetZQMState(state) != COMM_RESULT_DONE || link.SingleCommand(85) != COMM_RESULT_DONE) {
            say(kScanFailedKey);
            return BusScanResult::Failed;
        }
        platform::WaitMs(100);
        if (state == ZQM_STATE_RUN) {
            if (link.SingleCommand(84) != COMM_RESULT_DONE) {
                say(kScanFailedKey);
                return BusScanResult::Failed;
            }
            platform::WaitMs(500);
        } else {
            say("3982005");
        }
    }
    for (;;) {
        if (cancelled())
            return BusScanResult::Cancelled;
        if (read(QStringLiteral("_ECATMaster.iScanReady"), kScanTypeInt) == 1)
            break;
        const qint64 elapsed = platform::WaitClockNow() - start;
        // The share is capped at 100, since a slow read can carry the elapsed time past the limit.
        if (hooks.progress)
            hooks.progress(int(std::min<qint64>(100, elapsed * 100 / kBusScanLimitMs)));
        // The limit is tested after the flag, so a master that becomes ready late is still
        // accepted if the read finds it so.
        if (elapsed > kBusScanLimitMs) {
            if (hooks.progress)
                hooks.progress(100);
            say(kScanFailedKey);
            return BusScanResult::Failed;
        }
        platform::WaitMs(kBusScanPollMs);
    }
    // The bar starts again from 0, now counting slaves instead of time.
    if (hooks.progress)
        hooks.progress(0);
    const int count = read(QStringLiteral("_ECATMaster.iSlaveNumber"), kScanTypeInt);
    if (count <= 0 || count > kMaxScannedSlaves) {
        say("211080");
        return BusScanResult::NoSlaves;
    }
    for (int n = 0; n < count; ++n) {
        if (cancelled())
            return BusScanResult::Cancelled;
        const QString prefix = QStringLiteral("_ECATSlave[%1].").arg(n);
        tagScannedSlave slave;
        slave.dwVendor = std::uint32_t(read(prefix + QStringLiteral("dEep_man"), kScanTypeDint));
        slave.dwProduct = std::uint32_t(read(prefix + QStringLiteral("dEep_id"), kScanTypeDint));
        slave.dwRevision = std::uint32_t(read(prefix + QStringLiteral("dEep_rev"), kScanTypeDint));
        // The hook is asked after the identity is read, since it judges the slave by it. Without a
        // hook the limit is the full 32 ids.
        const int limit = hooks.slotLimit ? hooks.slotLimit(slave) : kMaxScannedSlotIds;
        int slotCount =
            std::clamp(read(prefix + QStringLiteral("iRdSlotsNum"), kScanTypeInt), 0, kMaxScannedSlotIds);
        // A negative limit becomes 0, so such a slave is still listed with its identity but
        // without slot ids. With 10 slots reported and a limit of 4, four ids are read.
        slotCount = std::min(slotCount, std::max(0, limit));
        for (int i = 0; i < slotCount; ++i)
            slave.adwSlotIds.push_back(
                std::uint32_t(read(prefix + QStringLiteral("dRdSlotsIds[%1]").arg(i), kScanTypeDint)));
        slaves.push_back(std::move(slave));
        // A slave without a device of the library does not move the bar.
        if (limit >= 0 && hooks.progress)
            hooks.progress((n + 1) * 100 / count);
    }
    return BusScanResult::Done;
}
