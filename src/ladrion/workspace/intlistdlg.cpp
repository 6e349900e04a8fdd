/*
 * Offers the events of the model's interrupt table in two lists, those still free and those an
 * interrupt program already uses, and hands back one number. The constructor builds the controls,
 * sets the columns and then calls FillLists, which keeps the whole table in m_events so that a
 * click can look up its text later. A click on the free list passes through SetCurrentNumber into
 * the read-only field, and accept reads the number back from that field. InterruptText words a
 * number without the dialog, through the same ReadEvents.
 */
#include "ladrion/workspace/intlistdlg.h"

#include "ladrion/workspace/sortlist.h"
#include "ladrion/workspace/unitdialogs.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/projectrecords.h"
#include "platform/messagebox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace unitdlg;

namespace {

// The model's events by number, as texts: the table names a language key or, for models whose
// descriptions carry their own words, the text itself. False when there is no table.
bool ReadEvents(IHardwareDobrin* hardware, QMap<int, QString>& events) {
    events.clear();
    if (!hardware || !hardware->GetIntTable(events))
        return false;
    // An event's text is tried as a language key first; if the lookup finds nothing, the text
    // itself stays as the description.
    for (QString& event : events) {
        const QString text = platform::LookupText(event);
        if (!text.isEmpty())
            event = text;
    }
    return true;
}

void SetColumns(CSortList* list, const QStringList& headers) {
    list->setHeaderLabels(headers);
    for (int column = 0; column < headers.size(); ++column)
        list->setColumnWidth(column, list->fontMetrics().horizontalAdvance(headers[column]) + 15);
}

void FitLastColumn(CSortList* list) {
    const int last = list->columnCount() - 1;
    // Resizing to the contents alone could make the column narrower than its header needs, so the
    // header's width, measured as in SetColumns, is the lower limit.
    const int header = list->fontMetrics().horizontalAdvance(list->headerItem()->text(last)) + 15;
    list->resizeColumnToContents(last);
    list->setColumnWidth(last, qMax(header, list->columnWidth(last)));
}

} // namespace

QString InterruptText(IHardwareDobrin* hardware, int number) {
    // Answered before the table is read, so -1 gets its text even with a null hardware.
    if (number == -1)
        return Text("210443");
    QMap<int, QString> events;
    if (!ReadEvents(hardware, events))
        return {};
    return platform::FormatText(Text("210444"), events.value(number), number);
}

CIntListDlg::CIntListDlg(const QString& title, IHardwareDobrin* hardware, QWidget* parent) : QDialog(parent) {
    setObjectName(u"262"_qs);
    setWindowTitle(title);
    CTamberlinApp::SetDialogHelpID(this, 262);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    layout->addLayout(lists);
    const auto addList = [&](int groupId, const char* key, int listId) {
        auto* group = WithControlId(new QGroupBox(Text(key), this), groupId);
        auto* box = new QVBoxLayout(group);
        auto* list = WithControlId(new CSortList(group), listId);
        box->addWidget(list);
        lists->addWidget(group);
        return list;
    };
    m_pFree = addList(2158, "461", 1221);
    m_pAssigned = addList(2159, "462", 1222);
    m_strPrefix = Text("463");
    auto* current = new QHBoxLayout;
    layout->addLayout(current);
    m_pLabel = WithControlId(new QLabel(m_strPrefix, this), 2388);
    m_pNumber = WithControlId(new QLineEdit(this), 1052);
    m_pNumber->setReadOnly(true);
    current->addWidget(m_pLabel, 1);
    current->addWidget(m_pNumber);
    AddOkCancel(this, this);

    // The columns must exist before FillLists adds rows and fits the last one.
    SetColumns(m_pFree, {Text("210495"), Text("210496")});
    SetColumns(m_pAssigned, {Text("210497"), Text("210495"), Text("210496")});
    FillLists(hardware);
    connect(m_pFree, &QTreeWidget::itemClicked, this, &CIntListDlg::OnFreeClick);
    resize(640, 400);
}

void CIntListDlg::FillLists(IHardwareDobrin* hardware) {
    if (!ReadEvents(hardware, m_events))
        return;
    // Works on a copy: assigned events leave free, while m_events stays complete for OnFreeClick.
    // With events 0, 1 and 2 and one program on 1, the assigned list gets that program and the
    // free list gets 0, 2 and -1. Without a table both lists stay empty, the -1 row included.
    QMap<int, QString> free = m_events;
    if (const QList<tagFileProp>* files = theApp.GetProjectFiles()) {
        for (const tagFileProp& entry : *files) {
            if (entry.dwCategory != FILE_CATEGORY_INTERRUPT || entry.nNumber == -1 ||
                !free.contains(entry.nNumber))
                continue;
            m_pAssigned->AddRow({entry.strName, QString::number(entry.nNumber), free.value(entry.nNumber)},
                                entry.nNumber);
            // Once removed, a number fails the contains test above, so a second program with the
            // same number gets no row.
            free.remove(entry.nNumber);
        }
    }
    for (auto it = free.cbegin(); it != free.cend(); ++it)
        m_pFree->AddRow({QString::number(it.key()), it.value()}, it.key());
    m_pFree->AddRow({u"-1"_qs, Text("210443")}, -1);
    for (CSortList* list : {m_pFree, m_pAssigned}) {
        list->SortByData();
        FitLastColumn(list);
    }
}

void CIntListDlg::SetCurrentNumber(int number) {
    m_nCurrent = number;
    m_pNumber->setText(QString::number(number));
}

void CIntListDlg::OnFreeClick() {
    const QList<QTreeWidgetItem*> selected = m_pFree->selectedItems();
    // An empty selection and the "-1" row both give -1, for which the label shows the prefix
    // alone.
    const int number = selected.isEmpty() ? -1 : CSortList::GetItemData(selected.first());
    m_pLabel->setText(number >= 0 ? m_strPrefix + m_events.value(number) : m_strPrefix);
    SetCurrentNumber(number);
}

void CIntListDlg::accept() {
    bool ok = false;
    const int number = m_pNumber->text().toInt(&ok);
    // A field that SetCurrentNumber never filled does not parse as a number and counts as -1, no
    // event.
    m_nCurrent = ok ? number : -1;
    QDialog::accept();
}
