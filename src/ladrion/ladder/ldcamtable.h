#pragma once
// The electronic cam table of a cam instruction, read from the controller: the point count (a constant
// operand or one word at it), then ten words per point at the table operand, checked before it is shown.

#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

class CCamSetting;

inline constexpr int kCamMinPoints = 2;
inline constexpr int kCamMaxPoints = 361;
inline constexpr int kCamWordsPerPoint = 10;

// Reads count words at the operand into words; false when the controller did not answer.
using CamWordReader = std::function<bool(const QString& operand, int count, QVector<std::uint16_t>& words)>;

// Fills the record's points (master, slave, third value, curve type) and slave range from count points
// of ten words each; low word first, or high word first with the curve type one word later. False when
// the points break the rules: the first at master and slave 0, masters strictly rising, curve types 0 to 2.
bool DecodeCamTable(const QVector<std::uint16_t>& words, int count, bool lowWordFirst, CCamSetting& cam);
// The whole read: the message key of a failure ("210830" a count outside 2..361 or a failed read,
// "110216" points that break the rules), empty when the record holds the table. The count is checked
// before the table is read, so no read is ever sized by an unchecked word.
QString ReadCamTable(const QString& countOperand, const QString& tableOperand, bool lowWordFirst,
                     const CamWordReader& read, CCamSetting& cam);
