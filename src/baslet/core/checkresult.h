#pragma once
// The compile check record of one instruction line, filled by the compiler component's verifiers and read by
// the editors. It is a union of what the different checks report; a field a check does not fill keeps its
// constructed value.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

struct tagCheckResult {
    std::uint16_t wCheckKind =
        0xFFFF;             // element kind: ladder kinds 0-13; 5 instruction, 10 comparison or block
    int nCheckCode = -1;    // -1 when nothing was found
    QString strInstruction; // the mnemonic
    std::uint16_t wInsClass = 0xFFFF;     // instruction class, 0xFFFF unset
    QStringList lstOperands;              // operands as written; a leading "#" marks a local variable
    QStringList lstOperandPairs;          // the counterpart of each operand
    QList<std::uint16_t> lstDataTypes;    // per operand, EnumZQMDataType bits
    QList<std::uint16_t> lstSkipFlags;    // per operand, 1 = not monitored
    QList<std::uint16_t> lstOperandKinds; // per operand, non-zero = variable or structured operand
    QList<std::uint16_t> lstNotElement;   // per operand, non-zero = not an element
    int nParamColumns = 0;                // parameter column count
    int bMultiRow = 0;                    // multi-row box
    QList<std::uint32_t> lstParamKinds;   // parameter kinds (row directions) of a multi-row box
    QStringList lstParamNames;
    QString strComment;
    int nOperandIndex = -1;
    int nInsertMode = 0;     // 3 for commands of the ladder view
    int bKeep = 0;           // set by the instruction dialogs and the cam commands
    int bHandOverNumber = 0; // an overwritten element hands its compile number to the new one
    // A failed check: message codes ("E0001") with their arguments and positions (-1 none).
    QStringList lstMsgCodes;
    QList<int> lstMsgArgs;
    QList<int> lstMsgArgs2; // optional second argument, -1 none
    QStringList lstFileTexts;
    QList<int> lstPositions;
};
