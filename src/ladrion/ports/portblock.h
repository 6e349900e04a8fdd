#pragma once
// The words every protocol block of a controller serial port shares: word 1 holds the serial format byte
// (low) and the flag byte (high), whose bits 5 to 7 mark which protocol wrote the block. The port dialogs
// list baud rates, parity, data and stop bits in one order, and map list indices to the format byte here.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

#include <functional>
#include <QtGlobal>

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QGridLayout;
class QWidget;
struct tagSerialPortSetting;

namespace portblock {

inline constexpr int kBaudRates = 8;
// Mark bits (5 to 7 of the flag byte) of the blocks the Modbus and N:N dialogs wrote.
inline constexpr quint8 kMarkMask = 0xE0;
inline constexpr quint8 kModbusMark = 0x40;
inline constexpr quint8 kNNMark = 0x60;

// List index 0..7 ("1200" .. "115200") and the baud code of bits 0-2; an index outside the list counts as
// its low three bits.
int BaudCodeOfIndex(int index);
int IndexOfBaudCode(int code);
// The rate of a list index, and the index of a rate (-1 for none of the list).
int BaudRateOfIndex(int index);
int IndexOfBaudRate(int baudRate);

// The list indices a format byte stands for. Parity 0 none, 1 odd, 2 even; data 0 eight, 1 seven; stop 0
// one, 1 two. A list without a selection has index -1.
struct Format {
    int baud = 0;
    int parity = 0;
    int data = 0;
    int stop = 0;
    bool operator==(const Format&) const = default;
};
// Bits 0-6 from the indices; -1 is 1 in a one-bit field, and no parity bits. Bit 7 stays 0.
quint8 EncodeFormat(const Format& format);
// Parity only where bit 5 is set.
Format DecodeFormat(quint8 formatByte);

quint8 FormatByte(const tagSerialPortSetting& block);
quint8 FlagByte(const tagSerialPortSetting& block);
void SetFormatAndFlag(tagSerialPortSetting& block, quint8 formatByte, quint8 flagByte);
bool HasMark(quint8 flagByte, quint8 mark);

// The texts of the port dialogs.
QString Text(const char* key);
// The shared lists: the eight baud rates, parity keys 393-395, data bits "8" "7", stop bits "1" "2".
void FillBaudList(QComboBox* list);
void FillParityList(QComboBox* list);
void FillDataBitsList(QComboBox* list);
void FillStopBitsList(QComboBox* list);

// The four format lists of a dialog.
struct SerialLists {
    QComboBox* baud = nullptr;
    QComboBox* parity = nullptr;
    QComboBox* data = nullptr;
    QComboBox* stop = nullptr;
};
// OK and Cancel (keys 62 and 63) at the right of a row, as MakeOkCancelRow makes them.
QHBoxLayout* MakeButtonRow(QDialog* dialog, QWidget* parent);
// The same row with a Default button (key 210945) at its left that runs onDefault.
QHBoxLayout* MakeButtonRow(QDialog* dialog, QWidget* parent, int defaultId,
                           const std::function<void()>& onDefault);
// A label (its id and key) and a drop-down list (its id) in the next row of the grid.
QComboBox* AddListRow(QGridLayout* grid, int labelId, const char* key, int listId);
// Group box 2158 (key 381) with the baud, parity, data-bit and stop-bit rows (labels keys 382-385), the
// lists filled; its grid, for the rows a dialog adds.
QGridLayout* MakeSerialGroup(QWidget* parent, const int (&labelIds)[4], const int (&listIds)[4],
                             SerialLists& lists);
// A label and a number edit (at most 15 characters) with its spin button (lowest..highest) in the next row.
QLineEdit* AddNumberRow(QGridLayout* grid, int labelId, const char* key, int editId, int spinId,
                        qint32 lowest, qint32 highest);
// Enables or disables the edit together with its spin button.
void EnableWithSpin(QLineEdit* edit, bool on);
void ShowFormat(const SerialLists& lists, const Format& format);
Format ReadFormat(const SerialLists& lists);

} // namespace portblock

// Base of the parameter dialogs the caller gives a port number and one block of that port.
class CPortBlockDlg : public CScrollDialog {
public:
    using CScrollDialog::CScrollDialog;
    void SetBlock(int port, tagSerialPortSetting* block) {
        m_nPort = port;
        m_pBlock = block;
    }

protected:
    int m_nPort = 0;
    tagSerialPortSetting* m_pBlock = nullptr;
};
