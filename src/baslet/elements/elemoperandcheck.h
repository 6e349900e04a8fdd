#pragma once
// The check and canonical rewrite of element operands typed by the user, and predicates over the same parser.

#include <QString>

class IHardwareDobrin;
class IInstructionDobrin;

// 1 when the text names an element operand of the model (D100, K4M0, D100Z2, K2M10Z1, D100.5, D100D5; X
// and Y octal) and rewrites it canonically: upper case, numbers without leading zeros (x017 gives X17).
// 0 otherwise, the text unchanged. The register letters (upper case) and the parser's class are set once
// the text is parsed, also when the answer is 0. Local bits (LM) and V registers are never element operands
// here. An index by a D register beyond 255 needs the instruction description's extended index flag.
// Without a hardware model the range tests pass, as for g_IsElemAddress.
int CheckAndFormatElemAddr(IHardwareDobrin* hardware, IInstructionDobrin* instruction, QString& text,
                           QString* regName = nullptr, int* symType = nullptr);
// The same for the current project's model (the one the data hub gave the element helpers).
int CheckAndFormatElemAddr(QString& text, QString* regName = nullptr, int* symType = nullptr);

// 1 when the register letters of the text are LM or V (either case).
int IsLMOrVAddress(const QString& text);
// 1 when the text reads as an element address of class 2, 14, 16, 18 or 43, whatever the model.
int IsElementAddressText(const QString& text);
// 1 when every character is a digit 0 to 7; an empty text gives 1.
int IsOctalDigits(const QString& text);
