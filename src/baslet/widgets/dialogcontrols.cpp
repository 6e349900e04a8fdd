#include "baslet/widgets/dialogcontrols.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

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
