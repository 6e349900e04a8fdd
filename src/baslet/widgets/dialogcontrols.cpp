/*
 * Builds the parts that dialogs are put together from and handles fields whose stored value cannot
 * be accepted. The builders create controls without captions and give them ids as object names.
 * The mark of a refused value lives in a property on the widget itself: ShowStoredOutsideList sets
 * it through MarkField, choosing an entry clears it, and CheckChosen tests it.
 */
#include "baslet/widgets/dialogcontrols.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

QGridLayout* MakeLabelledRows(QWidget* parent, std::initializer_list<std::pair<int, QWidget*>> rows) {
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [labelId, control] : rows) {
        grid->addWidget(WithControlId(new QLabel(parent), labelId), row, 0);
        // The row advances only here, after the label has taken the same row.
        grid->addWidget(control, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    return grid;
}

QHBoxLayout* MakeOkCancelRow(QDialog* dialog, QWidget* parent) {
    auto* ok = WithControlId(new QPushButton(parent), 1);
    ok->setDefault(true);
    auto* cancel = WithControlId(new QPushButton(parent), 2);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return row;
}

CVSFlexGrid* MakeGridClient(QDialog* dialog, QWidget* client, int gridId, int width, int height) {
    auto* grid = WithControlId(new CVSFlexGrid(client), gridId);
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(grid, 1);
    layout->addLayout(MakeOkCancelRow(dialog, client));
    client->resize(width, height);
    // The grid's own edit triggers leave out double clicks, so this connection opens the editor.
    // EditCell forces an edit past the triggers, hence the test for EditNone.
    QObject::connect(grid, &CVSFlexGrid::DblClick, grid, [grid] {
        if (grid->Editable() != CVSFlexGrid::EditNone)
            grid->EditCell();
    });
    return grid;
}

namespace {
constexpr char kMarkedProperty[] = "fieldMarked";
} // namespace

void MarkField(QWidget* field, bool marked, const QString& reason) {
    if (!field)
        return;
    // Set before the early return, so a field already marked still gets a new reason.
    field->setToolTip(marked ? reason : QString());
    if (IsFieldMarked(field) == marked)
        return;
    field->setProperty(kMarkedProperty, marked);
    if (!marked) {
        // An empty palette lets the field inherit its colours again.
        field->setPalette(QPalette());
        return;
    }
    QPalette tinted = field->palette();
    const QColor ground(255, 214, 214);
    tinted.setColor(QPalette::Base, ground);
    tinted.setColor(QPalette::Button, ground);
    field->setPalette(tinted);
}

bool IsFieldMarked(const QWidget* field) {
    return field && field->property(kMarkedProperty).toBool();
}

QString FieldName(const QString& labelText) {
    QString name = labelText.trimmed();
    // Takes off ASCII and full-width colons, even repeated ones: "Port :" becomes "Port " and then
    // "Port".
    while (name.endsWith(u':') || name.endsWith(QChar(0xFF1A)))
        name.chop(1);
    return name.trimmed();
}

void TellValueKept(const QString& fieldName, const QString& lowest, const QString& highest,
                   const QString& kept) {
    platform::MessageBoxByKey(u"3997502"_qs, platform::MB_OK | platform::MB_ICONWARNING, fieldName, lowest,
                              highest, kept);
}

void ShowStoredOutsideList(QComboBox* list, const QString& stored, bool refused) {
    // The placeholder shows only while no entry is chosen. Clearing before connecting also keeps
    // this change from using up the single-shot connection below.
    list->setCurrentIndex(-1);
    list->setPlaceholderText(stored);
    if (!refused)
        return;
    MarkField(list, true, platform::FormatText(g_language.GetString(u"3998006"_qs), stored));
    QObject::connect(
        list, &QComboBox::currentIndexChanged, list, [list](int index) { MarkField(list, index < 0); },
        Qt::SingleShotConnection);
}

bool CheckChosen(QComboBox* list, const QString& fieldName) {
    // An unmarked list passes even with nothing chosen, so a value shown with refused false does
    // not stop the dialog.
    if (list->currentIndex() >= 0 || !IsFieldMarked(list))
        return true;
    platform::MessageBoxByKey(u"3998005"_qs, platform::MB_OK | platform::MB_ICONWARNING, fieldName,
                              list->placeholderText());
    list->setFocus();
    return false;
}
