#pragma once
// Reading the controller's view of its EtherCAT bus through its system variables, without widgets.

#include <QString>

#include <cstdint>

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
