/*
 * Shows a slave's start parameters in one table, the derived ones on top when they are not hidden
 * and the slave's own below, and edits the latter. OnUpdate fetches slave and description and
 * rebuilds the list; it has to run first, as the other methods use both pointers. SystemRowsShown
 * is the offset between table rows and positions in lstStartParam, and UserPosition applies it for
 * the modify and delete handlers. Adding, modifying and deleting change the stored list and the
 * table together, so the two stay in step, and then mark the document modified.
 */
#include "ladrion/ethercat/startuppane.h"

#include "ladrion/ethercat/ethercataddpdodlg.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/pdolists.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace pdolist;

namespace {

constexpr std::array<double, 6> kFractions{0.09, 0.42, 0.09, 0.11, 0.09, 0.15};

} // namespace

CEtherCATStartPdoDlg::CEtherCATStartPdoDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent), m_pList(WithControlId(new CTipListCtrl, IDC_LIST)),
      m_pAdd(WithControlId(new QPushButton, IDC_ADD)), m_pModify(WithControlId(new QPushButton, IDC_MODIFY)),
      m_pDelete(WithControlId(new QPushButton, IDC_DELETE)), m_pHide(WithControlId(new QCheckBox, IDC_HIDE)) {
    auto* layout = new QVBoxLayout(GetClient());
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_pAdd);
    bar->addWidget(m_pModify);
    bar->addWidget(m_pDelete);
    bar->addWidget(m_pHide);
    bar->addStretch(1);
    layout->addLayout(bar);
    layout->addWidget(m_pList, 1);
    GetClient()->resize(DialogUnitRect({0, 0, kDesignWidth, kDesignHeight}).size());

    connect(m_pAdd, &QPushButton::clicked, this, &CEtherCATStartPdoDlg::OnAddParam);
    connect(m_pModify, &QPushButton::clicked, this, &CEtherCATStartPdoDlg::OnModifyParam);
    connect(m_pDelete, &QPushButton::clicked, this, &CEtherCATStartPdoDlg::OnDeleteParam);
    connect(m_pHide, &QCheckBox::clicked, this, &CEtherCATStartPdoDlg::OnHideSystem);
    connect(m_pList, &QTableWidget::cellClicked, this, &CEtherCATStartPdoDlg::UpdateButtons);
}

void CEtherCATStartPdoDlg::OnUpdate() {
    m_pAdd->setText(Text("211005"));
    m_pModify->setText(Text("211006"));
    m_pDelete->setText(Text("538"));
    m_pHide->setText(Text("926"));
    m_bHide = true;
    m_pModify->setEnabled(false);
    m_pDelete->setEnabled(false);
    m_pSlave = GetDocument()->GetSlave();
    m_pDescription = GetDocument()->GetDescription();
    m_systemList.clear();
    m_pSlave->GetSysStartParamList(m_systemList);
    if (!m_bInitialised) {
        // The colour rule asks SystemRowsShown for the number of system rows, so it follows
        // m_bHide: row 0 is grey while a system row is shown there and cyan once they are hidden.
        PrepareList(m_pList,
                    {Text("210941"), Text("210936"), Text("3983002"), Text("3983003"), Text("210937"),
                     Text("210942")},
                    [this](int row) { return row < SystemRowsShown() ? kGroupBack : kUserBack; });
        KeepColumnFractions(m_pList, kFractions);
        m_bInitialised = true;
    }
    FillList();
    const QSignalBlocker quiet(m_pHide);
    m_pHide->setChecked(m_bHide);
}

int CEtherCATStartPdoDlg::SystemRowsShown() const {
    return m_bHide ? 0 : int(m_systemList.size());
}

QString CEtherCATStartPdoDlg::FormatValue(quint32 value, quint16 size) {
    // The low byte of the size picks the cut: 0x1234 shows as 0x34 for size 8 and as 0x1234 for
    // 16, while other sizes keep all 32 bits. No zeros are filled in, so 5 is 0x5.
    if ((size & 0xFF) == 8)
        value &= 0xFF;
    else if ((size & 0xFF) == 16)
        value &= 0xFFFF;
    return u"0x"_qs + QString::number(value, 16).toUpper();
}

void CEtherCATStartPdoDlg::AddRow(int row, const tagStartParam& param) {
    m_pList->insertRow(row);
    SetCell(m_pList, row, 0, QString::number(row + 1));
    SetCell(m_pList, row, 1, param.strComment);
    SetCell(m_pList, row, 2, Hex4(param.wIndex));
    SetCell(m_pList, row, 3, Hex2(param.bySub));
    SetCell(m_pList, row, 4, QString::number(param.wBitSize));
    SetCell(m_pList, row, 5, FormatValue(param.dwValue, param.wBitSize));
}

void CEtherCATStartPdoDlg::FillList() {
    m_pList->setUpdatesEnabled(false);
    m_pList->setRowCount(0);
    if (!m_bHide)
        for (const tagStartParam& param : m_systemList)
            AddRow(m_pList->rowCount(), param);
    // The loop variable is a copy, so what UpdateStartParam changes in it reaches the table but
    // not the stored list.
    for (tagStartParam param : m_pSlave->lstStartParam) {
        m_pSlave->UpdateStartParam(param, &m_pDescription->mapObjects);
        AddRow(m_pList->rowCount(), param);
    }
    m_pList->setUpdatesEnabled(true);
}

void CEtherCATStartPdoDlg::Renumber(int first) {
    for (int row = first; row < m_pList->rowCount(); ++row)
        SetCell(m_pList, row, 0, QString::number(row + 1));
}

int CEtherCATStartPdoDlg::UserPosition() const {
    const int row = m_pList->currentRow();
    if (row < 0)
        return -1;
    // With five system rows shown, row 7 is position 2 and row 3 gives -2, which is returned as
    // -1.
    const int position = row - SystemRowsShown();
    return position >= 0 && position < m_pSlave->lstStartParam.size() ? position : -1;
}

void CEtherCATStartPdoDlg::UpdateButtons() {
    const bool user = UserPosition() >= 0;
    m_pModify->setEnabled(user);
    m_pDelete->setEnabled(user);
}

void CEtherCATStartPdoDlg::OnHideSystem() {
    m_bHide = m_pHide->isChecked();
    // Refilling empties the table first, so no user row is focused any more and both buttons go
    // off until a row is clicked or added.
    FillList();
    m_pModify->setEnabled(false);
    m_pDelete->setEnabled(false);
}

void CEtherCATStartPdoDlg::CollectModuleObjects(EtherCATObjectMap& objects) const {
    ForEachSlotModule(*m_pSlave, [&objects](const tagEtherCATModule& module) {
        for (auto it = module.mapObjects.cbegin(); it != module.mapObjects.cend(); ++it)
            objects.insert(it.key(), it.value());
        return false;
    });
}

bool CEtherCATStartPdoDlg::RunPicker(tagStartParam& param, bool add) {
    // Declared before the dialog, which is given a pointer to it, so that it outlives the dialog.
    EtherCATObjectMap moduleObjects;
    CollectModuleObjects(moduleObjects);
    CEtherCATAddPdoDlg dialog(m_pDescription, CEtherCATAddPdoDlg::MODE_START_PARAM, false, this);
    dialog.m_pSecondObjects = &moduleObjects;
    dialog.m_bAdd = add;
    if (!add) {
        dialog.m_strName = param.strComment;
        dialog.m_strIndex = Hex4(param.wIndex);
        dialog.m_strSub = Hex2(param.bySub);
        dialog.m_strBits = QString::number(param.wBitSize);
        dialog.m_strType = param.strText;
        dialog.m_strValue = QString::number(param.dwValue);
    }
    // Cancelling, or leaving the index empty, returns before param is touched, so the caller's
    // values stay as they were.
    if (dialog.DoModal() != CEtherCATAddPdoDlg::IDOK || dialog.m_strIndex.isEmpty())
        return false;
    // The picker let only numbers through.
    param = tagStartParam{};
    // Index and sub-index are read as hexadecimal, matching the Hex4 and Hex2 texts put in above;
    // the casts cut them to 16 and 8 bits, and a text that can't be read counts as 0.
    param.wIndex = quint16(ReadHexText(dialog.m_strIndex).value_or(0));
    param.bySub = quint8(ReadHexText(dialog.m_strSub).value_or(0));
    param.wBitSize = quint16(ReadValueText(dialog.m_strBits).value_or(0));
    param.dwValue = ReadValueText(dialog.m_strValue).value_or(0);
    param.strComment = dialog.m_strName;
    param.strText = dialog.m_strType;
    return true;
}

void CEtherCATStartPdoDlg::OnAddParam() {
    tagStartParam param;
    if (!RunPicker(param, true))
        return;
    m_pSlave->lstStartParam.append(param);
    const int row = m_pList->rowCount();
    AddRow(row, param);
    // UpdateButtons judges by the current row, so the new row has to be made current first.
    m_pList->setCurrentCell(row, 1);
    m_pList->selectRow(row);
    UpdateButtons();
    GetDocument()->MarkModified();
}

void CEtherCATStartPdoDlg::OnModifyParam() {
    const int position = UserPosition();
    if (position < 0)
        return;
    // The picker works on a copy, and the stored parameter is replaced once the dialog was
    // confirmed. Column 0 needs no change, as the row keeps its number.
    tagStartParam param = m_pSlave->lstStartParam[position];
    m_pSlave->UpdateStartParam(param, &m_pDescription->mapObjects);
    if (!RunPicker(param, false))
        return;
    m_pSlave->lstStartParam[position] = param;
    const int row = m_pList->currentRow();
    SetCell(m_pList, row, 1, param.strComment);
    SetCell(m_pList, row, 2, Hex4(param.wIndex));
    SetCell(m_pList, row, 3, Hex2(param.bySub));
    SetCell(m_pList, row, 4, QString::number(param.wBitSize));
    SetCell(m_pList, row, 5, FormatValue(param.dwValue, param.wBitSize));
    GetDocument()->MarkModified();
}

void CEtherCATStartPdoDlg::OnDeleteParam() {
    const int position = UserPosition();
    if (position < 0)
        return;
    // Row and position are both taken before anything is removed, as removal can move the current
    // row. Deleting row 4 then renumbers from row 4 down; the rows above keep their numbers.
    const int row = m_pList->currentRow();
    m_pList->removeRow(row);
    m_pSlave->lstStartParam.removeAt(position);
    Renumber(row);
    UpdateButtons();
    GetDocument()->MarkModified();
}
