#pragma once
// The program document of IL and ST units.

#include "baslet/core/textbasedata.h"

#include <QByteArray>

class CGVTList;

class CILData : public CTextBaseData {
    DECLARE_RUNTIME_CLASS(CILData)

    // Addressing modes of the text.
    enum : int { ADDRESS_WAY_ELEMENTS = 0, ADDRESS_WAY_SYMBOLS = 1 };
    // Bytes of UpdateCompareData.
    enum : char { CMP_SAME = 0, CMP_CHANGED = 1, CMP_OWN_ONLY = 2, CMP_OTHER_ONLY = 3 };

    // Empty program; the addressing mode follows the setting "bShowSymbol".
    CILData();
    ~CILData() override;

    // The text document, then the addressing mode (i32) and the call numbers (count, i32 each).
    void Serialize(CArchive& ar) override;

    // Appends a line; with noFormat 0 it is first laid out in the mnemonic column.
    void AddNewLine(const QString& text, int noFormat);
    // True and the line's text while the index names a line.
    bool GetLineText(int index, QString& text) const;
    // The canonical IL line: mnemonic upper-cased, two tabs (one after a mnemonic of more than 7
    // characters), each operand after one blank, the comment from column 28 on.
    static QString FormatILLine(const QString& line);

    int GetAddressWay() const { return m_nAddressWay; }
    // Rewrites the operands between element addresses and symbols (local variables as "#name") with the
    // local table and, when given, the global table, when the mode differs or force is set; always
    // records the mode. True when the text changed.
    bool SetAddressWay(int mode, const CGVTList* globals, int force);
    // Records the mode the text is written in, leaving the text as it is (the editor converted it).
    void RecordAddressWay(int mode) { m_nAddressWay = mode ? ADDRESS_WAY_SYMBOLS : ADDRESS_WAY_ELEMENTS; }

    // Renames every CALL target old -> new (file type 18: ST calls "old(" too). True when something
    // changed.
    bool UpdateCallName(const QString& oldName, const QString& newName, int fileType);

    // Counts the occurrences of the text line by line (IL lines beginning "//" are comments and skipped
    // unless isST); with report set, every hit becomes a line of the find page.
    int FindInProg(const QString& path, const QString& text, int matchCase, int wholeWord, int isST,
                   int report) const;
    // Files one hit on the find page of the message store (line counted from 0).
    static void AddMessageToFindPage(const QString& file, int line, const QString& text);

    // Blank, tab, CR and LF; with flag non-zero also ",".
    static bool IsWhitespaceChar(QChar ch, int flag);

    // One number per instruction call, in text order.
    QList<qint32>& GetCallNumbers() { return m_callNumbers; }

    // Aligns this text (own) with the other's: CR LF becomes LF, empty lines are inserted so that
    // matching lines stand side by side, both aligned texts are stored back, and bytes gets one entry per
    // aligned line: 0 same, 1 changed, 2 only in own, 3 only in other.
    void UpdateCompareData(CILData& other, QByteArray& bytes);

protected:
    void DeleteContents() override;

private:
    int m_nAddressWay = ADDRESS_WAY_ELEMENTS;
    QList<qint32> m_callNumbers;
};
