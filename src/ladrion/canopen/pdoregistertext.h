#pragma once
// The D registers each object mapped into a PDO occupies, as the register lists show them: the built-in
// master packs two 8-bit objects into the low and high byte of one register, the module master gives
// every object a register of its own.

#include <QStringList>

struct tagCanPdo;

// One text per mapped object, from the PDO's first register; an object of another length than 8, 16 or
// 32 bits occupies none and shows "-".
QStringList PdoRegisterTexts(const tagCanPdo& pdo, bool moduleMaster);
