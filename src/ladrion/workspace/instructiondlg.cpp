/*
 * Lets the user pick one guide name from a list and keeps it for the caller. The constructor
 * builds the controls without texts; OnInitDialog fills in the captions and the names, so
 * SetGuideList has to be called before the dialog is initialised. Selecting a row refreshes the
 * description, and Next or a double click stores the name and accepts the dialog.
 */
#include "ladrion/workspace/instructiondlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

CInstructionDlg::CInstructionDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    QWidget* client = GetClient();
    const auto add = [](auto* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    };
    auto* explain1 = add(new QLabel(client), IDC_EXPLAIN1);
    auto* explain2 = add(new QLabel(client), IDC_EXPLAIN2);
    explain1->setWordWrap(true);
    explain2->setWordWrap(true);
    auto* list = add(new QListWidget(client), IDC_LIST);
    auto* description = add(new QLabel(client), IDC_DESCRIPTION);
    description->setWordWrap(true);
    auto* next = add(new QPushButton(client), IDC_NEXT);
    next->setDefault(true);
    auto* cancel = add(new QPushButton(client), IDCANCEL);

    auto* layout = new QGridLayout(client);
    layout->addWidget(explain1, 0, 0, 1, 3);
    layout->addWidget(explain2, 1, 0, 1, 3);
    layout->addWidget(list, 2, 0, 1, 3);
    layout->addWidget(description, 3, 0, 1, 3);
    layout->addWidget(next, 4, 1);
    layout->addWidget(cancel, 4, 2);
    list->setMinimumSize(300, 120);
    // The row number is dropped because ShowDescription asks the list for its current item itself.
    connect(list, &QListWidget::currentRowChanged, this, [this] { ShowDescription(); });
    // A double click takes the same path as Next, including the check for a current item.
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnNext(); });
    connect(next, &QPushButton::clicked, this, [this] { OnNext(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// The texts go in before the base takes the client's size, so that the dialog opens at the size of its
// content.
bool CInstructionDlg::OnInitDialog() {
    setWindowTitle(Text("210785"));
    const std::pair<int, const char*> texts[] = {{IDC_EXPLAIN1, "447"}, {IDC_EXPLAIN2, "448"}};
    for (const auto& [id, key] : texts) {
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(id)))
            label->setText(Text(key));
    }
    if (auto* next = qobject_cast<QPushButton*>(GetDlgItem(IDC_NEXT)))
        next->setText(Text("211118"));
    if (auto* cancel = qobject_cast<QPushButton*>(GetDlgItem(IDCANCEL)))
        cancel->setText(Text("63"));
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_LIST))) {
        list->addItems(m_guides);
        // With the first guide selected, Next works at once; an empty list has no row 0 to select.
        if (list->count() > 0)
            list->setCurrentRow(0);
    }
    // Selecting row 0 has already signalled a change; this call also covers the empty list, whose
    // description becomes empty.
    ShowDescription();
    return CScrollDialog::OnInitDialog();
}

void CInstructionDlg::ShowDescription() {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_LIST));
    auto* description = qobject_cast<QLabel*>(GetDlgItem(IDC_DESCRIPTION));
    // Does nothing unless both controls are found, as the text of one goes into the other.
    if (!list || !description)
        return;
    const QListWidgetItem* item = list->currentItem();
    description->setText(item ? platform::FormatText(Text("210341"), item->text()) : QString());
}

void CInstructionDlg::OnNext() {
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(IDC_LIST));
    const QListWidgetItem* item = list ? list->currentItem() : nullptr;
    // With no current item the user is warned and the dialog stays open, with m_strSelected
    // unchanged.
    if (!item) {
        platform::MessageBoxByKey(u"210298"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // Stored before OnOK accepts the dialog, so the name is there when the caller regains control.
    m_strSelected = item->text();
    OnOK();
}
