/*
 * Builds the rows of the wizard pages and fills in their texts. MakePageFrame creates the grid,
 * and the row functions append to it with the label in column 0, the address in 1, the value in 2
 * and a unit in 3. Labels start empty; SetTexts later finds them by their control id, written as a
 * decimal object name. Qt parents own the widgets, so the pointers returned must not be deleted.
 */
#include "wizards/common/pagelayout.h"

#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/dialogfont.h"
#include "baslet/widgets/scrolldialog.h"
#include "baslet/widgets/spinbutton.h"
#include "wizards/common/guidetext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace wizard {

namespace {

// The arrow keys in a value's edit step its up-down.
class CArrowKeys : public QObject {
public:
    // The edit is the parent and deletes this filter along with itself.
    CArrowKeys(QLineEdit* edit, CSpinButton* spin) : QObject(edit), m_pSpin(spin) {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // While the up-down is disabled, the key goes on to the edit as usual.
            if ((key == Qt::Key_Up || key == Qt::Key_Down) && m_pSpin->isEnabled()) {
                m_pSpin->Step(key == Qt::Key_Up ? 1 : -1);
                // Swallows the key, so that the edit does not handle it as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CSpinButton* m_pSpin;
};

QLabel* AddLabel(QGridLayout* rows, int row, int labelId) {
    auto* label = WithControlId(new QLabel(rows->parentWidget()), labelId);
    rows->addWidget(label, row, 0);
    return label;
}

QLineEdit* AddAddress(QGridLayout* rows, int row, int addressId) {
    // Id 0 means a row without an address; column 1 then stays empty and the caller gets null.
    if (addressId == 0)
        return nullptr;
    auto* address = WithControlId(new QLineEdit(rows->parentWidget()), addressId);
    address->setReadOnly(true);
    // Keeps the Tab key and the mouse from stopping at a field that cannot be edited.
    address->setFocusPolicy(Qt::NoFocus);
    address->setFixedWidth(90);
    rows->addWidget(address, row, 1);
    return address;
}

} // namespace

PageFrame MakePageFrame(QWidget* client, int groupId) {
    auto* intro = WithControlId(new QLabel(client), 17085);
    intro->setWordWrap(true);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(intro);
    QWidget* holder = client;
    if (groupId != 0) {
        holder = WithControlId(new QGroupBox(client), groupId);
        layout->addWidget(holder);
    }
    auto* rows = new QGridLayout;
    // The value column takes the spare width.
    rows->setColumnStretch(2, 1);
    if (groupId != 0)
        static_cast<QGroupBox*>(holder)->setLayout(rows);
    else
        layout->addLayout(rows);
    // Takes the spare height, so the rows stay at the top. CChildProgNamePage inserts its note by
    // position and relies on this order of items.
    layout->addStretch(1);
    return {intro, rows};
}

NumberRow AddNumberRow(QGridLayout* rows, int labelId, int addressId, int editId, int spinId, qint32 lowest,
                       qint32 highest, const QString& unit, int maxLength) {
    // A fresh QGridLayout already reports one row, so the first call uses row 1, the next row 2,
    // and row 0 stays empty.
    const int row = rows->rowCount();
    AddLabel(rows, row, labelId);
    NumberRow result{AddAddress(rows, row, addressId), nullptr, nullptr};
    QWidget* parent = rows->parentWidget();
    result.edit = WithControlId(new QLineEdit(parent), editId);
    result.edit->setMaxLength(maxLength);
    result.spin = WithControlId(new CSpinButton(parent), spinId);
    result.spin->SetBuddy(result.edit);
    result.spin->SetRange32(lowest, highest);
    // Not kept here: the filter installs itself on the edit, which owns it.
    new CArrowKeys(result.edit, result.spin);
    auto* value = new QHBoxLayout;
    // Sets the up-down directly against its edit.
    value->setSpacing(0);
    value->addWidget(result.edit, 1);
    value->addWidget(result.spin);
    rows->addLayout(value, row, 2);
    if (!unit.isEmpty())
        rows->addWidget(new QLabel(unit, parent), row, 3);
    return result;
}

QComboBox* AddComboRow(QGridLayout* rows, int labelId, int addressId, int comboId, const QStringList& keys) {
    const int row = rows->rowCount();
    AddLabel(rows, row, labelId);
    AddAddress(rows, row, addressId);
    auto* combo = WithControlId(new QComboBox(rows->parentWidget()), comboId);
    for (const QString& key : keys)
        combo->addItem(Text(key));
    rows->addWidget(combo, row, 2);
    return combo;
}

void SetPageTexts(QWidget* client, const QStringList& keys) {
    QList<int> ids;
    // The ids run on without gaps: three keys go to 17085, 17086 and 17087, so the order of keys
    // must follow the control numbers.
    for (qsizetype i = 0; i < keys.size(); ++i)
        ids.append(17085 + int(i));
    SetTexts(client, ids, keys);
}

void SetTexts(QWidget* client, const QList<int>& ids, const QStringList& keys) {
    // Stops at the end of the shorter list; surplus ids or keys are ignored.
    for (qsizetype i = 0; i < ids.size() && i < keys.size(); ++i) {
        // An id without a control gives null, which fails the three casts below and is skipped.
        QWidget* control = client->findChild<QWidget*>(QString::number(ids[i]));
        const QString text = Text(keys[i]);
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(text);
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            button->setText(text);
    }
}

} // namespace wizard

namespace wizard {

void FitClient(CScrollDialog* dialog) {
    // The size hint depends on the font, so the font is applied before measuring.
    CDialogFont(dialog->m_nFontInc).ApplyTo(dialog->GetClient());
    QWidget* client = dialog->GetClient();
    client->resize(client->sizeHint().expandedTo(client->minimumSizeHint()));
}

void EnableWhenOne(QComboBox* combo, const QList<NumberRow>& rows) {
    // Captures the list by value because the connection outlives this call. The controls it points
    // to must live as long as combo can change.
    const auto apply = [combo, rows] {
        for (const NumberRow& row : rows) {
            row.edit->setEnabled(combo->currentIndex() == 1);
            row.spin->setEnabled(combo->currentIndex() == 1);
        }
    };
    // With combo as context, the connection ends when combo is destroyed.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, apply);
    // The signal comes on changes alone, so the initial state is set here; an empty combo has
    // index -1 and disables the rows.
    apply();
}

} // namespace wizard
