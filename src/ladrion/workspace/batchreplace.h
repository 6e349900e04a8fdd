#pragma once
// Batch replacement of element addresses: the address parser of the batch rows, the element pairs a row
// stands for, and the checks of an edited cell.

#include <QList>
#include <QString>

#include <array>

// Kind mask of an address: two addresses go together when their masks share a bit.
enum : int { ELEM_KIND_BIT = 1, ELEM_KIND_WORD = 4, ELEM_KIND_DWORD = 16 };

// A plain element or a bit of a word register (D100.15) of the current model. The text is rewritten in
// its written form (X and Y octal); letters, number and bit (-1 without) are set, and range counts the
// elements (bits of a word bit) from it to the end of its kind. The kind mask, 0 when the text is no such
// address.
int ParseElemAddressText(QString& text, QString& letters, int& number, int& bit, int& range);

// One address of a batch row and the ones after it.
struct BatchAddress {
    QString letters;
    int number = 0;
    int bit = -1;

    QString Text() const;
    // The next element; a word bit goes on to bit 0 of the next word after bit 15.
    void Advance();
};

struct BatchPair {
    QString source;
    QString destination;
};

// Columns 1 to 4 of a batch row: source, destination, count, comment handling.
using BatchRow = std::array<QString, 4>;
inline constexpr int kBatchRows = 255;

// The element pairs of a row, count of them (at least 1); none when an address does not parse or the
// two ranges overlap, since replacing D0 by D1 and then D1 by D2 would merge them into one element.
QList<BatchPair> ExpandBatchRow(const QString& source, const QString& destination, int count);

// What an edit of column 1 to 4 (the row as it was) comes to: refused with a message key, or accepted,
// with the count column's new text when the new address leaves room for fewer elements.
struct BatchEdit {
    bool accepted = true;
    QString messageKey;
    QString count;
};
BatchEdit CheckBatchEdit(const BatchRow& row, int column, const QString& text, const QString& kept);
// The text a cell keeps after an edit: trimmed, addresses in upper case, a count below 1 as "1".
QString NormalizeBatchCell(int column, const QString& text);
