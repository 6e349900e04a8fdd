#pragma once
// The cross-reference builders: every element use of a program unit or of the configuration becomes one
// entry of the project's cross reference. Stateless; the rebuild of the application drives them.

#include "baslet/elements/operandanalysis.h"

#include <QString>

class CCrossRefData;
class CDataManageCenter;
class CGVTList;
class CILData;
class CLDData;
class CSFCData;
class CSFCElemBase;
class CTextBaseData;

// What the builders read outside the unit: the operand analysis, the global variable list (symbols are
// turned into addresses for the walk) and whether the editors show symbols.
struct tagCrossRefEnv {
    tagOperandContext operands;
    CGVTList* pGlobals = nullptr;
    bool bShowSymbol = false;
};

// Contexts of ladder contacts and coils.
QString LadderElemContext(int kind);

// A ladder: contacts and coils one entry each, instruction and comparison boxes one per element the
// instruction touches. With an owner (a step, transition or block of a chart) the entries carry its chart
// cell and name, and a step gets an entry of its own.
void BuildLDCrossRef(CLDData& ladder, const QString& fileName, CCrossRefData& refs, const tagCrossRefEnv& env,
                     const CSFCElemBase* owner = nullptr);
// A chart: the inner ladders of its steps, transitions and blocks, and the targets of jumps and resets.
void BuildSFCCrossRef(CSFCData& chart, const QString& fileName, CCrossRefData& refs,
                      const tagCrossRefEnv& env);
// An IL unit: one entry per element of each instruction line, row = line (from 0, every line counts).
void BuildILCrossRef(CILData& unit, const QString& fileName, CCrossRefData& refs, const tagCrossRefEnv& env);
// An ST unit: element addresses and global symbols, row = line, column = item column + 1.
void BuildSTCrossRef(const CTextBaseData& unit, const QString& fileName, CCrossRefData& refs,
                     const tagCrossRefEnv& env);
// The configuration of the system block: Modbus link tables, CANopen, Modbus TCP, EtherCAT, the user
// variable tables and the extension modules. Its earlier entries are removed first.
void BuildConfigCrossRef(CDataManageCenter& hub, CCrossRefData& refs);

// Puts the builders into the application's rebuild.
void RegisterCrossRefBuilders();
