#pragma once
// Value texts of the monitor table: the three display forms of a value (decimal, "2#" binary, "16#"
// hexadecimal), the check of a new value against its type, base and the model's range, and the data types
// an element may be monitored as. Plain functions on texts and EnumZQMDataType codes.

#include <QString>
#include <QtGlobal>

class IHardwareDobrin;
class IInstructionDobrin;

// The value rewritten in one form; empty and STRING values, and values already in the form, stay.
QString FormatAsHex(const QString& value, int dataType);
QString FormatAsBinary(const QString& value, int dataType);
QString FormatAsDecimal(const QString& value, int dataType);
// The value in a row's display format (EnumDisplayType: 0 binary, 1 decimal, 2 hexadecimal). STRING values
// and the texts "ON", "OFF", "NULL", empty or with "#QNAN" stay as they are.
QString FormatValueAs(const QString& value, int displayType, int dataType);

// TRUE for 0 and for magnitudes the controller's REAL holds (denormals and infinities excepted).
bool IsValidRealValue(float value);
// Whether a new value may be sent for an element of the type: "ON" or "OFF" for BOOL, else a decimal,
// "2#" or "16#" number that fits the type and, when the model limits the element, its range. An empty
// text passes. Without a model (null) no range applies.
bool CheckNewValue(const QString& text, int dataType, const QString& element, IHardwareDobrin* hardware);
// The digits of a checked number (without prefix and leading zeros) in base 2, 10 or 16 against the
// type's digit limits and the element's range.
bool CheckValueRange(const QString& element, const QString& digits, int dataType, int base,
                     IHardwareDobrin* hardware);

// EnumZQMDataType bits an element address may be monitored as; 0 for a text that is no element address.
// Registers other than C, T and Kn take the model's register mask; without the models (null) the type
// bits of those registers are 0.
quint32 GetAllowedTypeMask(const QString& element, IHardwareDobrin* hardware,
                           IInstructionDobrin* instruction);
// The mask as the type list of the table's drop-down ("BOOL|INT|DINT|REAL" in that order); "INT" for 0.
QString GetAllowedTypeList(quint32 mask);
