#pragma once
// An IPv4 address field: four octet fields of 0 to 255 separated by dots. The address reads and writes as
// a 32-bit value with the first octet highest; a field left empty makes the control blank. Its object name
// is its control id.

#include <QWidget>

#include <array>
#include <cstdint>

class QLineEdit;

// The control's 32-bit value of a record's four address bytes (first octet first), and back.
std::uint32_t IPv4FromOctets(const std::array<std::uint8_t, 4>& octets);
std::array<std::uint8_t, 4> OctetsOfIPv4(std::uint32_t address);

class CIPAddressCtrl : public QWidget {
    Q_OBJECT
public:
    CIPAddressCtrl(int id, QWidget* parent = nullptr);

    // The number of fields filled in (4: address set).
    int GetAddress(std::uint32_t& address) const;
    void SetAddress(std::uint32_t address);
    void ClearAddress();
    bool IsBlank() const;
    QLineEdit* Field(int index) const { return m_fields[size_t(index)]; }

signals:
    void AddressChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QLineEdit*, 4> m_fields{};
};
