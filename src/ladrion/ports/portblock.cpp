/*
 * Converts a serial port's format between three forms: list indices in a dialog, a Format struct,
 * and the low byte of the block's first word. On the way in, DecodeFormat turns the byte into
 * indices and ShowFormat selects them; on the way out, ReadFormat collects them and EncodeFormat
 * packs the byte. The list fillers and the two tables share one index order, so a change to one of
 * them has to be made in the others. The remaining functions build the rows these lists sit in.
 */
#include "ladrion/ports/portblock.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/sysblock/serialportsetting.h"

#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/spinbutton.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>

namespace portblock {

namespace {
// Each code from 0 to 7 occurs exactly once, so the mapping can be reversed: index 0 (1200) is
// code 5, and index 5 (38400) is code 0.
constexpr std::array<int, kBaudRates> kCodeOfIndex{5, 4, 3, 2, 1, 0, 6, 7};
constexpr std::array<int, kBaudRates> kRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr quint8 kStopBit = 0x08;
constexpr quint8 kParityOn = 0x20;
// Has a meaning only together with kParityOn; DecodeFormat ignores it otherwise.
constexpr quint8 kParityOdd = 0x10;
constexpr quint8 kSevenBits = 0x40;
} // namespace

int BaudCodeOfIndex(int index) {
    // The mask keeps the lookup inside the table even for -1, the index of a list without a
    // selection: -1 & 7 is 7, so it counts as 115200.
    return kCodeOfIndex[size_t(index & 7)];
}

int IndexOfBaudCode(int code) {
    for (int i = 0; i < kBaudRates; ++i)
        if (kCodeOfIndex[size_t(i)] == (code & 7))
            return i;
    return 0;
}

int BaudRateOfIndex(int index) {
    return kRates[size_t(index & 7)];
}

int IndexOfBaudRate(int baudRate) {
    for (int i = 0; i < kBaudRates; ++i)
        if (kRates[size_t(i)] == baudRate)
            return i;
    return -1;
}

// Example: 9600 baud (index 3, code 2), even parity, seven data bits and one stop bit give 0x02 |
// 0x20 | 0x40 = 0x62.
quint8 EncodeFormat(const Format& format) {
    quint8 byte = quint8(BaudCodeOfIndex(format.baud));
    if (format.stop != 0)
        byte |= kStopBit;
    if (format.parity == 1)
        byte |= kParityOn | kParityOdd;
    else if (format.parity == 2)
        byte |= kParityOn;
    if (format.data != 0)
        byte |= kSevenBits;
    return byte;
}

Format DecodeFormat(quint8 formatByte) {
    Format format;
    format.baud = IndexOfBaudCode(formatByte & 7);
    format.stop = (formatByte & kStopBit) ? 1 : 0;
    // Without the parity bit the field keeps its default 0. For 0x62 the bit is set and kParityOdd
    // is clear, which gives 2, even.
    if (formatByte & kParityOn)
        format.parity = (formatByte & kParityOdd) ? 1 : 2;
    format.data = (formatByte & kSevenBits) ? 1 : 0;
    return format;
}

quint8 FormatByte(const tagSerialPortSetting& block) {
    return quint8(block.w[0] & 0xFF);
}

quint8 FlagByte(const tagSerialPortSetting& block) {
    return quint8(block.w[0] >> 8);
}

// Replaces the whole word, so a caller that changes one half must pass the other half as read
// before. Format 0x62 with flag 0x40 gives 0x4062.
void SetFormatAndFlag(tagSerialPortSetting& block, quint8 formatByte, quint8 flagByte) {
    block.w[0] = quint16(flagByte << 8 | formatByte);
}

bool HasMark(quint8 flagByte, quint8 mark) {
    // Compares all three mark bits instead of testing one: 0x60 contains 0x40, so a plain bit test
    // would take an N:N block for a Modbus one.
    return (flagByte & kMarkMask) == mark;
}

QString Text(const char* key) {
    // The leading :: picks the global function; without it this one would call itself.
    return ::Text(key);
}

void FillBaudList(QComboBox* list) {
    list->clear();
    for (const int rate : kRates)
        list->addItem(QString::number(rate));
}

void FillParityList(QComboBox* list) {
    list->clear();
    for (const char* key : {"393", "394", "395"})
        list->addItem(Text(key));
}

void FillDataBitsList(QComboBox* list) {
    list->clear();
    list->addItems({QStringLiteral("8"), QStringLiteral("7")});
}

void FillStopBitsList(QComboBox* list) {
    list->clear();
    list->addItems({QStringLiteral("1"), QStringLiteral("2")});
}

QHBoxLayout* MakeButtonRow(QDialog* dialog, QWidget* parent) {
    QHBoxLayout* row = MakeOkCancelRow(dialog, parent);
    for (const auto& [id, key] : {std::pair{1, "62"}, std::pair{2, "63"}}) {
        // Finds the buttons by object name, their control id, among the direct children of parent;
        // one that is not found keeps its text.
        if (auto* button = parent->findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly))
            button->setText(Text(key));
    }
    return row;
}

QHBoxLayout* MakeButtonRow(QDialog* dialog, QWidget* parent, int defaultId,
                           const std::function<void()>& onDefault) {
    QHBoxLayout* row = MakeButtonRow(dialog, parent);
    auto* defaults = WithControlId(new QPushButton(Text("210945"), parent), defaultId);
    QObject::connect(defaults, &QPushButton::clicked, dialog, onDefault);
    row->insertWidget(0, defaults);
    return row;
}

QComboBox* AddListRow(QGridLayout* grid, int labelId, const char* key, int listId) {
    QWidget* parent = grid->parentWidget();
    // Read once before anything is added, because adding the label raises rowCount() and the list
    // would land a row lower. An empty QGridLayout already counts one row, so the first pair goes
    // to row 1.
    const int row = grid->rowCount();
    grid->addWidget(WithControlId(new QLabel(Text(key), parent), labelId), row, 0);
    auto* list = WithControlId(new QComboBox(parent), listId);
    grid->addWidget(list, row, 1);
    return list;
}

// The group box is not placed in any layout here; the caller reaches it through parentWidget() of
// the returned grid.
QGridLayout* MakeSerialGroup(QWidget* parent, const int (&labelIds)[4], const int (&listIds)[4],
                             SerialLists& lists) {
    auto* group = WithControlId(new QGroupBox(Text("381"), parent), 2158);
    auto* grid = new QGridLayout(group);
    lists.baud = AddListRow(grid, labelIds[0], "382", listIds[0]);
    lists.parity = AddListRow(grid, labelIds[1], "383", listIds[1]);
    lists.data = AddListRow(grid, labelIds[2], "384", listIds[2]);
    lists.stop = AddListRow(grid, labelIds[3], "385", listIds[3]);
    FillBaudList(lists.baud);
    FillParityList(lists.parity);
    FillDataBitsList(lists.data);
    FillStopBitsList(lists.stop);
    return grid;
}

QLineEdit* AddNumberRow(QGridLayout* grid, int labelId, const char* key, int editId, int spinId,
                        qint32 lowest, qint32 highest) {
    const int row = grid->rowCount();
    grid->addWidget(WithControlId(new QLabel(Text(key), grid->parentWidget()), labelId), row, 0);
    return AddEditWithSpin(grid, row, 1, editId, spinId, 15, lowest, highest);
}

void EnableWithSpin(QLineEdit* edit, bool on) {
    edit->setEnabled(on);
    if (CSpinButton* spin = SpinOf(edit))
        spin->setEnabled(on);
}

void ShowFormat(const SerialLists& lists, const Format& format) {
    lists.baud->setCurrentIndex(format.baud);
    lists.parity->setCurrentIndex(format.parity);
    lists.data->setCurrentIndex(format.data);
    lists.stop->setCurrentIndex(format.stop);
}

Format ReadFormat(const SerialLists& lists) {
    // The order must follow the fields of Format: baud, parity, data, stop.
    return {lists.baud->currentIndex(), lists.parity->currentIndex(), lists.data->currentIndex(),
            lists.stop->currentIndex()};
}

} // namespace portblock
