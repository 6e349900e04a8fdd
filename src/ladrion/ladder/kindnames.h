#pragma once
// The element kind names of operand masks, shared by the instruction dialogs and the operand wizard: bit
// i of a mask stands for entry i + 1 of the table. The constant kind (bit 0) has no name until the first
// instruction dialog gives it its language text.

#include <QString>

inline constexpr int kKindNameBits = 27;

// The name of mask bit i; empty outside the table.
QString GetKindName(int bit);
void SetConstantKindName(const QString& name);
