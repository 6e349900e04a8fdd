#pragma once
// Small builders the tools' dialogs share: controls named by their ids, the OK and Cancel row, and the
// texts of controls by language key.

#include <QString>
#include <QWidget>

#include <initializer_list>
#include <utility>

class CScrollDialog;
class QLabel;
class QPushButton;

namespace dialogparts {

template <typename Control> Control* AddControl(QWidget* parent, int id) {
    auto* control = new Control(parent);
    control->setObjectName(QString::number(id));
    return control;
}

QLabel* AddLabel(QWidget* parent, int id);
// OK (1, default) and Cancel (2) wired to the dialog's accept and reject, after the extra button if any.
QWidget* AddButtons(CScrollDialog* dialog, QPushButton* extra = nullptr);
// Each control's text from its key (labels, buttons, check boxes, group boxes), and OK "62", Cancel "63".
void SetTexts(CScrollDialog* dialog, std::initializer_list<std::pair<int, const char*>> texts);
// The key's text cut before its first "(".
QString TrimmedText(const QString& key);

} // namespace dialogparts
