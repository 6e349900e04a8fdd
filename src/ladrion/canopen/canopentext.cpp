/*
 * Gives the CANopen windows their common texts, number fields and column sizing. Fields made here
 * accept digits only while typing, but may still be empty or out of range, so CheckCanRange tests
 * the number when it is used. Helper objects are parented to the widget they serve and go away
 * with it.
 */
#include "ladrion/canopen/canopentext.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"

#include "baslet/widgets/spinbutton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

#include <vector>

namespace {

// Sets the column widths again at every resize of the viewport.
class ColumnShares : public QObject {
public:
    ColumnShares(QTreeWidget* list, std::initializer_list<double> shares)
        : QObject(list), m_list(list), m_shares(shares) {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            // The viewport's width leaves out a vertical scroll bar. Fractions are dropped: a
            // share of 0.5 of 333 gives 166.
            const int width = m_list->viewport()->width();
            for (size_t i = 0; i < m_shares.size(); ++i)
                m_list->setColumnWidth(int(i), int(width * m_shares[i]));
        }
        // False passes the event on, so the list still handles its own resize.
        return false;
    }

private:
    QTreeWidget* m_list;
    std::vector<double> m_shares;
};

} // namespace

void KeepColumnShares(QTreeWidget* list, std::initializer_list<double> shares) {
    new ColumnShares(list, shares);
}

void SetOkCancelTexts(QWidget* dialog) {
    // Buttons are found by object name, which is the control id as text; one that is absent is
    // skipped.
    if (auto* ok = dialog->findChild<QPushButton*>(u"1"_qs))
        ok->setText(CanText("62"));
    if (auto* cancel = dialog->findChild<QPushButton*>(u"2"_qs))
        cancel->setText(CanText("63"));
}

QString CanText(const char* key) {
    return g_language.GetString(QString::fromLatin1(key));
}

QLineEdit* MakeDigitsEdit(QWidget* parent, int id) {
    auto* edit = WithControlId(new QLineEdit(parent), id);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_qs), edit));
    return edit;
}

// Text that is empty or no number leaves 0 in value, so callers must look at the result first.
bool ReadNumber(const QLineEdit* edit, qint64& value) {
    bool ok = false;
    value = edit->text().trimmed().toLongLong(&ok, 10);
    return ok;
}

QLabel* CanLabel(QWidget* parent, int id, const char* key) {
    return WithControlId(new QLabel(CanText(key), parent), id);
}

bool CheckCanRange(QLineEdit* edit, qint64 lowest, qint64 highest, qint64& value) {
    if (ReadNumber(edit, value) && value >= lowest && value <= highest)
        return true;
    RefuseCanField(edit, "210365", lowest, highest);
    return false;
}

// The layout in cell has no parent yet; the caller must add it to its own.
QLineEdit* MakeNodeIdEdit(QWidget* parent, QBoxLayout*& cell, int editId, int spinId, int highest) {
    QLineEdit* edit = MakeDigitsEdit(parent, editId);
    auto* spin = WithControlId(new CSpinButton(parent), spinId);
    spin->SetBuddy(edit);
    spin->SetRange32(1, highest);
    cell = new QHBoxLayout;
    cell->addWidget(edit);
    cell->addWidget(spin);
    return edit;
}
