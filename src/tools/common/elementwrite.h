#pragma once
// The monitors' one-shot element write: the address and value typed in the write panel, checked and
// typed as the controller takes them, sent through the own protocol's sampling write.

#include <QString>

#include <optional>

struct tagElementWrite {
    QString strAddress; // upper-cased element address
    QString strValue;   // "ON"/"OFF" for BOOL, "%f" for REAL, "%d" otherwise
    int nDataType = 0;  // EnumZQMDataType

    bool operator==(const tagElementWrite&) const = default;
};

// An element address a monitor may write or sample: an element, K group, indexed element or word bit
// (bit at most 15), not LM or V, X and Y with octal digits. letters receives the register letters.
bool IsWritableAddress(const QString& address, QString* letters = nullptr);
// The write for the panel's texts and its type combo index (0 BOOL, 1 INT, 2 DINT, else REAL): M, SM, S,
// X and Y write BOOL; a BOOL choice for other letters but T and C writes INT. None for an empty text or
// an address that cannot be written.
std::optional<tagElementWrite> PrepareElementWrite(const QString& address, const QString& value,
                                                   int typeIndex);
// Sends the write (X and Y numbers go out decimal); closes the port afterwards unless keepPort. True when
// the controller took it.
bool WriteElementNow(const tagElementWrite& write, bool keepPort);
