#pragma once

#include <QString>

// Check bits of a global variable row: the low four describe the name, the others the address.
inline constexpr int kGvtNameBits = 0x0F;
inline constexpr int kGvtNameDuplicate = 0x01; // duplicate or reserved name
inline constexpr int kGvtAddressDuplicate = 0x10;
inline constexpr int kGvtCheckMask = 0x7F;

// One row of the global variable table: symbol, element address, comment and check bits.
class CGVTItem {
public:
    CGVTItem() = default;
    CGVTItem(const QString& name, const QString& address, const QString& comment = {}, int checkBits = 0)
        : m_strName(name), m_strAddress(address) {
        SetComment(comment);
        SetCheckResult(checkBits);
    }
    virtual ~CGVTItem() = default;

    QString GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    QString GetAddress() const { return m_strAddress; }
    void SetAddress(const QString& address) { m_strAddress = address; }
    QString GetComment() const { return m_strComment; }
    void SetComment(const QString& comment) { m_strComment = comment.trimmed(); }
    int GetCheckResult() const { return m_nCheck; }
    void SetCheckResult(int bits) { m_nCheck = bits & kGvtCheckMask; }

    bool HasValidName() const { return !m_strName.isEmpty() && !(m_nCheck & kGvtNameBits); }
    bool HasValidAddress() const { return !m_strAddress.isEmpty() && !(m_nCheck & ~kGvtNameBits); }

private:
    QString m_strName;
    QString m_strAddress;
    QString m_strComment;
    int m_nCheck = 0;
};
