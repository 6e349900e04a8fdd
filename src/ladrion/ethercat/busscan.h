#pragma once
// Reading the controller's view of its EtherCAT bus through its system variables, without widgets.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CCustomVarData;
class ICommLink;

// Data type codes the scan reads with.
inline constexpr int kScanTypeInt = 4;
inline constexpr int kScanTypeDint = 16;

// The value of a controller variable (resolved in the system variables) or of an element name, read
// through the link; 0 on any failure. A variable must be bound to a fixed address and be no 64- or 128-
// type; two-word values come low word first on both paths, the controller's word order.
std::int32_t ReadControllerValue(ICommLink& link, const CCustomVarData* systemVariables, const QString& name,
                                 int dataType);

// One slave as the controller's master found it.
struct tagScannedSlave {
    std::uint32_t dwVendor = 0, dwProduct = 0, dwRevision = 0;
    std::vector<std::uint32_t> adwSlotIds;
};

// What the scan asks of the user-interface side; the worker thread calls these and never a widget.
struct BusScanHooks {
    std::function<bool()> askRestart;                // "211087": Yes restarts the bus scan
    std::function<void(const QString& key)> message; // a message box by key
    std::function<void(int percent)> progress; // the polling's share of the time limit, then the slaves read
    std::function<bool()> cancelled;           // Cancel was pressed
    // The slots of the slave's device, negative when the library has no device for it; empty: all read.
    std::function<int(const tagScannedSlave& slave)> slotLimit;
};

enum class BusScanResult { Done, Failed, NoSlaves, Cancelled };

inline constexpr int kBusScanLimitMs = 60000;
inline constexpr int kBusScanPollMs = 100;
// A run command refused, or no result within the time limit.
inline constexpr char kScanFailedKey[] = "3982006";

// The scan: with the user's consent a restart of the bus scan (85; 84 only to a controller that was
// running), then polling _ECATMaster.iScanReady until the time limit, then the slaves' identities and
// slot ids. The time goes through the replaceable wait clock.
BusScanResult ScanEthercatBus(ICommLink& link, const CCustomVarData* systemVariables,
                              const BusScanHooks& hooks, std::vector<tagScannedSlave>& slaves);
