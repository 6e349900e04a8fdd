#pragma once
// The texts of the instruction dialogs as plain functions: the kind list of an operand mask, type and
// direction names, the operand text of an IL line, preset values, name filtering, completion entries and
// picks, and the syntax line of the instruction pop-up with its elision.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Operand masks: bit 26 marks an operand that takes no variable; bits 23 and 30 a string operand.
inline constexpr quint32 kNoVariableBit = 1u << 26;
inline constexpr quint32 kStringMask = (1u << 23) | (1u << 30);
inline constexpr quint32 kStringDataType = 0x400;

// The kinds a mask allows joined by "|" ("D|R|W"), "Var" when the model supports variables.
QString KindListText(quint32 mask, bool supportsVariables);
// The type word of data-type bits ("Real", "STRING", "DINT", "INT", "BOOL", "POINTER"); the type name for
// exactly 64 or 128 when one is given; else "--".
QString DataTypeWord(quint32 dataType, const QString& typeName = {});
// 0 "IN", 1 "OUT", 2 "IN_OUT", 3 "TEMP".
QString DirectionName(quint32 direction);
// An instruction operand's direction by its io_type: 3, a timer's preset, is read ("IN").
QString InstructionDirectionName(quint32 ioType);
// An operand's label: its name, else its description, else "Operand <number>" (number from 1).
QString OperandLabel(const QString& name, const QString& description, int number);
// "IN" 0, "IN_OUT" 2, anything else 1.
quint32 DirectionNumber(const QString& name);

struct OperandEntry {
    QString value;
    bool required = true;
};
// The operands of an IL line joined by blanks: an empty required value or "-" is "??", an empty optional
// value or "??" is "-".
QString BuildOperandText(const QList<OperandEntry>& operands);
// The operand text cut at blanks; "-" and "??" stand for empty values.
QStringList PresetValues(const QString& operandText);

// The names containing the typed text in any case (all of them for an empty text), in their order.
QStringList FilterNames(const QStringList& names, const QString& typed);
// "#" + symbol + " [" + address + "]" + comment for each local variable whose symbol contains text.
QStringList LocalCompletions(const QStringList& addresses, const QStringList& symbols,
                             const QStringList& comments, const QString& text);
// The text after a completion pick: the text up to its last ".", "[" or "]", then the pick.
QString ApplyPick(const QString& current, const QString& pick);

// The syntax line of the instruction pop-up around the current operand (1-based): the labels before it
// (each "[label] "), its own "[label]" and those after it (each " [label]").
struct SyntaxParts {
    QString before;
    QString current;
    QString after;
};
using TextWidth = std::function<int(const QString& text, bool bold)>;
// Fits the parts into space pixels: the current operand always shows; the sides share what is left and
// lose labels from their far ends, marked "... " and " ...".
SyntaxParts ElideSyntax(const QStringList& labels, int current, int space, const TextWidth& width);
