/*
 * Supplies the axis and group panes with their small shared steps: looking up texts, making
 * controls, and moving numbers between edits and stored settings. The factories build on one
 * another, as DigitsEdit takes a FloatEdit and adds a validator. The selection helpers block the
 * list's signals, so showing stored data does not look like a change. RangedNumber joins reading,
 * range check, message and restore, and hands back a value only when it lies in the range.
 */
#include "ladrion/ethercat/axisfields.h"

#include "ladrion/shell/controls/customcombobox.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/dialogfont.h"
#include "platform/messagebox.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

QString AxisText(const char* key) {
    return g_language.GetString(QString::fromLatin1(key));
}

tagEtherCATSetting* AxisSetting() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagSysBlockInfo* info = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    return info ? &info->EtherCATSetting : nullptr;
}

QLabel* AxisLabel(int id) {
    return WithControlId(new QLabel, id);
}

QLineEdit* FloatEdit(int id) {
    auto* edit = WithControlId(new QLineEdit, id);
    // As wide as the templates' number edits, not the pane.
    edit->setMaximumWidth(DialogUnitRect({0, 0, 60, 0}).width());
    return edit;
}

QLineEdit* DigitsEdit(int id) {
    QLineEdit* edit = FloatEdit(id);
    // Nine digits at most keep the number within a 32-bit int (999999999); an empty text is
    // allowed, so handlers must cope with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_qs), edit));
    return edit;
}

CCustomComboBox* KeyList(int id, std::initializer_list<const char*> keys) {
    auto* list = WithControlId(new CCustomComboBox, id);
    int index = 0;
    for (const char* key : keys)
        list->addItem(AxisText(key), index++);
    return list;
}

CCustomComboBox* PointList(int id, const QString& prefix) {
    auto* list = WithControlId(new CCustomComboBox, id);
    for (int i = 0; i < 8; ++i)
        list->addItem(prefix + QString::number(i), i);
    return list;
}

QString FloatText(double value) {
    return TransFloatToString(float(value), 0);
}

bool ReadInteger(const QString& text, qint64& value) {
    bool ok = false;
    value = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

void SetListItems(QComboBox* list, const QList<std::pair<QString, QVariant>>& items) {
    // The counts must match first, since the loop indexes items by the list's rows.
    bool same = list->count() == items.size();
    for (int i = 0; same && i < list->count(); ++i)
        same = list->itemText(i) == items[i].first && list->itemData(i) == items[i].second;
    if (same)
        return;
    const QSignalBlocker quiet(list);
    list->clear();
    for (const auto& [text, data] : items)
        list->addItem(text, data);
}

void SelectData(QComboBox* list, const QVariant& data) {
    // findData gives -1 for unknown data, which the max turns into row 0.
    SelectIndex(list, std::max(list->findData(data), 0));
}

void SelectIndex(QComboBox* list, int index) {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
}

void RestoreText(QLineEdit* edit, const QString& text) {
    // setText emits textChanged but not textEdited, so a handler on textEdited is not entered
    // again.
    edit->setText(text);
    edit->setCursorPosition(int(text.size()));
}

std::optional<qint64> RangedNumber(QLineEdit* edit, qint64 lowest, qint64 highest, qint64 stored) {
    // A cleared edit is a pause in typing: no message appears, and the caller gets nothing to
    // store.
    if (edit->text().isEmpty())
        return std::nullopt;
    qint64 value = 0;
    if (ReadInteger(edit->text(), value) && value >= lowest && value <= highest)
        return value;
    platform::MessageBoxByKey(u"210365"_qs, platform::MB_OK, lowest, highest);
    RestoreText(edit, QString::number(stored));
    edit->setFocus();
    return std::nullopt;
}
