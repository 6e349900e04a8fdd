/*
 * Lists a device's objects in a grid and hands the chosen one to the start-up page. OnInitDialog
 * turns the dictionary into text rows, SelectRow copies a row's cells into the edit fields, and
 * OnOK passes the fields on, so the fields and not the grid are what gets added. Two of those
 * fields are hidden and only carry the type and the access. The dictionary is held by reference
 * and must outlive the dialog.
 */
#include "ladrion/ethercat/ethobjectsdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CEthObjectsDlg::CEthObjectsDlg(const EthObjectMap& dictionary, CMotionSlaveStartupPage* page)
    : CScrollDialog(IDD, page), m_dictionary(dictionary), m_pPage(page),
      m_pGrid(WithControlId(new CVSFlexGrid, IDC_GRID)) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(m_pGrid, 1);
    auto* fields = new QGridLayout;
    const struct {
        int id;
        const char* key;
    } rows[] = {{IDC_NAME, "401"},
                {IDC_INDEX, "3981106"},
                {IDC_SUB, "3981107"},
                {IDC_BITS, "3981108"},
                {IDC_VALUE, "3981109"}};
    int row = 0;
    for (const auto& r : rows) {
        // Two label and field pairs share each grid row: the fourth entry, row 3, lands in grid
        // row 1 with its label in column 2 and its field in column 3.
        fields->addWidget(new QLabel(Text(r.key), client), row / 2, (row % 2) * 2);
        auto* edit = WithControlId(new QLineEdit(client), r.id);
        // Only the value can be typed; the other fields change through SelectRow.
        edit->setReadOnly(r.id != IDC_VALUE);
        fields->addWidget(edit, row / 2, (row % 2) * 2 + 1);
        ++row;
    }
    // These two have no label and are never seen, but OnOK reads the picked object's type and
    // access from them.
    for (const int id : {IDC_TYPE, IDC_ACCESS}) {
        auto* hidden = WithControlId(new QLineEdit(client), id);
        hidden->setVisible(false);
    }
    layout->addLayout(fields);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(DialogUnitRect({0, 0, 360, 240}).size());
    m_bResizable = true;
    // A click on the header gives row 0, which SelectRow ignores.
    connect(m_pGrid, &CVSFlexGrid::Click, this, [this] { SelectRow(m_pGrid->MouseRow()); });
}

QLineEdit* CEthObjectsDlg::Edit(int id) const {
    return static_cast<QLineEdit*>(GetDlgItem(id));
}

bool CEthObjectsDlg::OnInitDialog() {
    setWindowTitle(Text("3981104"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("3981100"));
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("3981110"));
    m_pGrid->SetColumnHeaders(Text("210860"));
    m_pGrid->SetCols(6);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetFixedCols(0);
    m_pGrid->SetRows(1);
    int col = 0;
    // Five widths for six columns: the last one, the value, keeps the grid's default width.
    for (const int width : {1500, 4500, 500, 800, 800})
        m_pGrid->SetColWidth(col++, width);
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
    const auto addRow = [this](quint32 index, quint32 sub, const QString& name, quint32 access, quint8 bits,
                               const QString& type, quint32 value) {
        const int row = m_pGrid->Rows();
        m_pGrid->SetRows(row + 1);
        // Index 0x6040 with sub-index 0 becomes "6040:00". SelectRow splits this text at the
        // colon, so the two must change together.
        const QString cells[6] = {QString::asprintf("%04X:%02X", index & 0xFFFF, sub & 0xFF),
                                  name,
                                  access ? u"RO"_qs : u"RW"_qs,
                                  QString::number(bits),
                                  type,
                                  QString::number(value, 16).toUpper()};
        for (int c = 0; c < 6; ++c)
            m_pGrid->SetTextMatrix(row, c, cells[c]);
    };
    // The map is ordered by key, so the walk starts at the first object from 0x2000 on and can
    // stop at the first one above 0x6FFF.
    for (auto it = m_dictionary.lowerBound(0x2000); it != m_dictionary.cend() && it.key() <= 0x6FFF; ++it) {
        const tagEthObject& object = *it;
        // An object without sub-entries gets a single row with sub-index 0, filled from the object
        // itself; otherwise only its sub-entries get rows.
        if (object.lstSubs.isEmpty()) {
            addRow(object.dwIndex, 0, object.strName, object.dwAccess, object.byBitLen, object.strDataType,
                   object.dwDefault);
            continue;
        }
        for (const tagEthObjBase& entry : object.lstSubs)
            addRow(object.dwIndex, entry.dwSub, entry.strName, entry.dwAccess, entry.byBitLen,
                   entry.strDataType, entry.dwDefault);
    }
    // Eight hexadecimal digits are the most a 32-bit value needs.
    Edit(IDC_VALUE)->setMaxLength(8);
    // Row 0 is the header, so a count of 1 means that no object was in the range and the fields
    // stay empty.
    if (m_pGrid->Rows() > 1)
        SelectRow(1);
    return CScrollDialog::OnInitDialog();
}

void CEthObjectsDlg::SelectRow(int row) {
    if (row < 1 || row >= m_pGrid->Rows())
        return;
    const QString key = m_pGrid->TextMatrix(row, 0);
    Edit(IDC_INDEX)->setText(key.section(u':', 0, 0));
    Edit(IDC_SUB)->setText(key.section(u':', 1));
    Edit(IDC_NAME)->setText(m_pGrid->TextMatrix(row, 1));
    Edit(IDC_BITS)->setText(m_pGrid->TextMatrix(row, 3));
    // The value cell is already hexadecimal in upper case, the form OnOK expects, so the default
    // can be added unchanged.
    Edit(IDC_VALUE)->setText(m_pGrid->TextMatrix(row, 5));
    Edit(IDC_TYPE)->setText(m_pGrid->TextMatrix(row, 4));
    Edit(IDC_ACCESS)->setText(m_pGrid->TextMatrix(row, 2));
}

// The base class's OnOK is not called on any path, which keeps the dialog open for further picks.
// The upper-case text is put back into the field before the check, so the user sees what was
// judged.
void CEthObjectsDlg::OnOK() {
    QLineEdit* valueEdit = Edit(IDC_VALUE);
    const QString value = valueEdit->text().toUpper();
    valueEdit->setText(value);
    if (!CMotionSlaveStartupPage::IsHexText(value)) {
        platform::MessageBoxByKey(u"210861"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        valueEdit->setFocus();
        return;
    }
    // Nothing chosen (an empty dictionary): nothing to add.
    if (m_pPage && !Edit(IDC_INDEX)->text().isEmpty())
        m_pPage->AppendPickedRow(Edit(IDC_INDEX)->text(), Edit(IDC_SUB)->text(), Edit(IDC_NAME)->text(),
                                 value, Edit(IDC_BITS)->text(), Edit(IDC_ACCESS)->text(),
                                 Edit(IDC_TYPE)->text());
}
