/*
 * Joins four line edits into one IPv4 entry field. Typing passes through eventFilter first, which
 * handles the dot and overfull boxes, and then through the textEdited handler, which moves the
 * focus on and reports the change. GetAddress and SetAddress convert between the boxes and a
 * 32-bit value, with box 0 in the highest byte. Only typing emits AddressChanged: setText and
 * clear do not raise textEdited, so SetAddress and ClearAddress stay silent.
 */
#include "baslet/widgets/ipaddressctrl.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>

CIPAddressCtrl::CIPAddressCtrl(int id, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(id));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("octet%1").arg(i));
        field->setValidator(new QIntValidator(0, 255, field));
        field->setMaxLength(3);
        field->setAlignment(Qt::AlignCenter);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        field->installEventFilter(this);
        m_fields[size_t(i)] = field;
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        layout->addWidget(field);
        // "26" moves on, because 260 would pass 255, while "25" waits for a possible 250 to 255. A
        // shorter number such as "7" needs a dot or Tab to leave the box.
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            // Three digits, or a value no further digit can extend, move on to the next field.
            if (i < 3 && (text.size() == 3 || text.toInt() > 25))
                m_fields[size_t(i + 1)]->setFocus();
            emit AddressChanged();
        });
    }
    layout->addStretch();
}

bool CIPAddressCtrl::eventFilter(QObject* watched, QEvent* event) {
    const auto field = std::find(m_fields.begin(), m_fields.end(), watched);
    if (field == m_fields.end())
        return QWidget::eventFilter(watched, event);
    QLineEdit* edit = *field;
    const size_t index = size_t(field - m_fields.begin());
    if (event->type() == QEvent::FocusIn) {
        // Entered by Tab or a click, a box offers its number for replacing, as address fields do; after the
        // click that placed the cursor.
        QTimer::singleShot(0, edit, [edit] {
            if (edit->hasFocus())
                edit->selectAll();
        });
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Period) {
        if (index < 3) {
            m_fields[index + 1]->setFocus();
            m_fields[index + 1]->selectAll();
        }
        // The dot is consumed in the last box too, so it never reaches the line edit.
        return true;
    }
    // A digit that the box's number cannot take starts a new number, so typing never stops at a full box.
    if (key->text().size() == 1 && key->text()[0].isDigit() && !edit->hasSelectedText()) {
        QString typed = edit->text();
        typed.insert(edit->cursorPosition(), key->text());
        if (typed.size() > 3 || typed.toInt() > 255)
            edit->clear();
    }
    return QWidget::eventFilter(watched, event);
}

std::uint32_t IPv4FromOctets(const std::array<std::uint8_t, 4>& octets) {
    // Each octet is widened before its shift; as a plain int, 192 << 24 would overflow.
    return std::uint32_t(octets[0]) << 24 | std::uint32_t(octets[1]) << 16 | std::uint32_t(octets[2]) << 8 |
           octets[3];
}

std::array<std::uint8_t, 4> OctetsOfIPv4(std::uint32_t address) {
    return {std::uint8_t(address >> 24), std::uint8_t(address >> 16), std::uint8_t(address >> 8),
            std::uint8_t(address)};
}

int CIPAddressCtrl::GetAddress(std::uint32_t& address) const {
    address = 0;
    int filled = 0;
    for (int i = 0; i < 4; ++i) {
        const QString text = m_fields[size_t(i)]->text();
        if (!text.isEmpty())
            ++filled;
        address = address << 8 | std::uint32_t(qBound(0, text.toInt(), 255));
    }
    return filled;
}

void CIPAddressCtrl::SetAddress(std::uint32_t address) {
    // The shift runs 24, 16, 8, 0, so box 0 gets the highest byte.
    for (int i = 0; i < 4; ++i)
        m_fields[size_t(i)]->setText(QString::number((address >> (24 - 8 * i)) & 0xFF));
}

void CIPAddressCtrl::ClearAddress() {
    for (QLineEdit* field : m_fields)
        field->clear();
}

bool CIPAddressCtrl::IsBlank() const {
    for (const QLineEdit* field : m_fields) {
        if (!field->text().isEmpty())
            return false;
    }
    return true;
}
