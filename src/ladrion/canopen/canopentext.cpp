#include "ladrion/canopen/canopentext.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

QString CanText(const char* key) {
    return g_language.GetString(QString::fromLatin1(key));
}

QLineEdit* MakeDigitsEdit(QWidget* parent, int id) {
    auto* edit = WithControlId(new QLineEdit(parent), id);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_qs), edit));
    return edit;
}

bool ReadNumber(const QLineEdit* edit, qint64& value) {
    bool ok = false;
    value = edit->text().trimmed().toLongLong(&ok, 10);
    return ok;
}
