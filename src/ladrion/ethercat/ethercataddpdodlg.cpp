/*
 * Shows the objects of up to two dictionaries in a table, copies the clicked one into six edit
 * fields and hands their texts back through the public string members. The caller sets those
 * members, and the second dictionary if there is one, before OnInitDialog, which fills table and
 * fields from them. The table rows hold only text: a click reads index and sub-index back from
 * columns 0 and 1 and looks the object up again. An empty column 5 marks the header row of an
 * object with sub-items, and colouring, clicks and double clicks depend on it.
 */
#include "ladrion/ethercat/ethercataddpdodlg.h"

#include "ladrion/ethercat/pdolists.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace pdolist;

namespace {

// One label with its text key and the edit field it belongs to; the constructor creates both
// controls, OnInitDialog sets the label's text.
struct Caption {
    int captionId;
    const char* key;
    int editId;
};
// The order fixes the layout, two pairs to a grid row: entry 3 lands in row 1, with its label in
// column 2 and its edit in column 3.
constexpr std::array<Caption, 6> kCaptions{
    {{2388, "401", CEtherCATAddPdoDlg::IDC_NAME},
     {2389, "812", CEtherCATAddPdoDlg::IDC_BITS},
     {2390, "766", CEtherCATAddPdoDlg::IDC_INDEX},
     {2391, "767", CEtherCATAddPdoDlg::IDC_SUB},
     {2392, "379", CEtherCATAddPdoDlg::IDC_TYPE},
     {CEtherCATAddPdoDlg::IDC_VALUE_CAPTION, "3983004", CEtherCATAddPdoDlg::IDC_VALUE}}};
// Thousandths of the list's width.
constexpr std::array<double, 6> kFractions{0.102, 0.095, 0.454, 0.110, 0.095, 0.117};

// A mapping of 0 fits neither direction, so such an item is not offered for a PDO.
bool MappingAllows(quint32 mapping, bool transmit) {
    // Bit 1 "R" (receive), bit 2 "T" (transmit); both for "RT" or "TR".
    return mapping == 3 || (transmit ? mapping == 2 : mapping == 1);
}

} // namespace

// The description is kept as a pointer and may be null; it must outlive the dialog. The list is
// created without a parent and gets one when it is added to the client's layout.
CEtherCATAddPdoDlg::CEtherCATAddPdoDlg(const tagEtherCATCfg* description, int mode, bool transmit,
                                       QWidget* parent)
    : CScrollDialog(IDD, parent), m_pDescription(description), m_nMode(mode), m_bTransmit(transmit),
      m_pList(WithControlId(new CTipListCtrl, IDC_LIST)) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(m_pList, 1);
    auto* grid = new QGridLayout;
    for (size_t i = 0; i < kCaptions.size(); ++i) {
        auto* caption = WithControlId(new QLabel(client), kCaptions[i].captionId);
        auto* edit = WithControlId(new QLineEdit(client), kCaptions[i].editId);
        const int row = int(i / 2);
        const int col = int(i % 2) * 2;
        grid->addWidget(caption, row, col);
        grid->addWidget(edit, row, col + 1);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    layout->addLayout(MakeOkCancelRow(this, client));
    client->resize(DialogUnitRect({0, 0, 420, 300}).size());
    m_bResizable = true;

    connect(m_pList, &QTableWidget::cellClicked, this, &CEtherCATAddPdoDlg::OnClick);
    connect(m_pList, &QTableWidget::cellDoubleClicked, this, &CEtherCATAddPdoDlg::OnDoubleClick);
}

// The cast is unchecked, so the id must be one of the edit ids in kCaptions.
QLineEdit* CEtherCATAddPdoDlg::Edit(int id) const {
    return static_cast<QLineEdit*>(GetDlgItem(id));
}

bool CEtherCATAddPdoDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    const QString title = Text(m_bAdd ? "211005" : "211006");
    setWindowTitle(title);
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(title);
    static_cast<QPushButton*>(GetDlgItem(IDCANCEL))->setText(Text("63"));
    for (const Caption& caption : kCaptions) {
        auto* label = static_cast<QLabel*>(GetDlgItem(caption.captionId));
        label->setText(Text(caption.key));
        label->setFont(GetBoldFont());
    }
    // Only start-up mode uses the value; DoDataExchange skips its check in the other mode, where
    // the user could not see the field.
    const bool value = m_nMode == MODE_START_PARAM;
    GetDlgItem(IDC_VALUE_CAPTION)->setVisible(value);
    Edit(IDC_VALUE)->setVisible(value);

    PrepareList(
        m_pList,
        {Text("3983002"), Text("3983003"), Text("210936"), Text("210944"), Text("210939"), Text("210945")},
        [this](int row) { return CellText(m_pList, row, 5).isEmpty() ? kGroupBack : QColor(Qt::white); });
    KeepColumnFractions(m_pList, kFractions);
    FillObjects();
    Edit(IDC_NAME)->setText(m_strName);
    Edit(IDC_BITS)->setText(m_strBits);
    Edit(IDC_INDEX)->setText(m_strIndex);
    Edit(IDC_SUB)->setText(m_strSub);
    Edit(IDC_TYPE)->setText(m_strType);
    Edit(IDC_VALUE)->setText(m_strValue);
    return true;
}

// Works in the saving direction only, as OnInitDialog has already filled the fields. The members
// are written after all checks have passed, so a refused OK leaves them as they were.
bool CEtherCATAddPdoDlg::DoDataExchange(bool saveAndValidate) {
    if (!saveAndValidate)
        return true;
    const QString index = Edit(IDC_INDEX)->text().trimmed();
    const QString sub = Edit(IDC_SUB)->text().trimmed();
    const QString bits = Edit(IDC_BITS)->text().trimmed();
    const QString value = Edit(IDC_VALUE)->text().trimmed();
    // An empty index leaves the caller nothing to add; anything else must read as what it shows.
    if (!index.isEmpty()) {
        // The range tests dereference the results, so each must stay behind the test that its text
        // could be read.
        if (!ReadHexText(index) || *ReadHexText(index) > 0xFFFF || !ReadHexText(sub) ||
            *ReadHexText(sub) > 0xFF) {
            platform::MessageBoxByKey(u"3983000"_qs, platform::MB_OK | platform::MB_ICONWARNING);
            Edit(ReadHexText(index) ? IDC_SUB : IDC_INDEX)->setFocus();
            return false;
        }
        // The bit length is checked in both modes and may be at most 65535; the value counts in
        // start-up mode only.
        const auto size = ReadValueText(bits);
        if (!size || *size > 0xFFFF || (m_nMode == MODE_START_PARAM && !ReadValueText(value))) {
            platform::MessageBoxByKey(u"3983001"_qs, platform::MB_OK | platform::MB_ICONWARNING);
            Edit(size ? IDC_VALUE : IDC_BITS)->setFocus();
            return false;
        }
    }
    m_strName = Edit(IDC_NAME)->text();
    m_strIndex = index;
    m_strBits = bits;
    m_strSub = sub;
    m_strType = Edit(IDC_TYPE)->text();
    m_strValue = value;
    return true;
}

// The description wins when both dictionaries have the index. The result points into the map and
// is null when neither has it.
const tagEtherCATObject* CEtherCATAddPdoDlg::Lookup(quint32 index) const {
    if (m_pDescription) {
        const auto found = m_pDescription->mapObjects.constFind(index);
        if (found != m_pDescription->mapObjects.cend())
            return &*found;
    }
    if (m_pSecondObjects) {
        const auto found = m_pSecondObjects->constFind(index);
        if (found != m_pSecondObjects->cend())
            return &*found;
    }
    return nullptr;
}

// Direction matters for PDO entries only. At start-up anything but "RO", in either case, is
// accepted, including an empty access text.
bool CEtherCATAddPdoDlg::Qualifies(const tagEtherCATItem& item) const {
    if (m_nMode == MODE_PDO_ENTRY)
        return MappingAllows(item.dwPdoMapping, m_bTransmit);
    return item.strAccess.compare(u"RO"_qs, Qt::CaseInsensitive) != 0;
}

// With sub-items the head's own access and mapping are ignored; one fitting sub-item is enough to
// list the object.
bool CEtherCATAddPdoDlg::Qualifies(const tagEtherCATObject& object) const {
    if (object.lstSubItems.isEmpty())
        return Qualifies(object.head);
    return std::any_of(object.lstSubItems.cbegin(), object.lstSubItems.cend(),
                       [this](const tagEtherCATItem& sub) { return Qualifies(sub); });
}

// A default of 16 appears as "0x10". A zero default still gives "0x0", so only header rows have
// column 5 empty.
void CEtherCATAddPdoDlg::AddRow(const tagEtherCATItem& item, const QString& name, int row, int picture,
                                bool header) {
    m_pList->insertRow(row);
    SetCell(m_pList, row, 0, Hex4(item.dwIndex));
    SetCell(m_pList, row, 1, Hex2(item.dwSub));
    SetCell(m_pList, row, 2, name);
    SetCell(m_pList, row, 3, item.strAccess);
    SetCell(m_pList, row, 4, item.strText);
    SetCell(m_pList, row, 5, header ? QString() : u"0x"_qs + QString::number(item.dwDefault, 16).toUpper());
    SetPicture(m_pList, row, 0, picture);
}

void CEtherCATAddPdoDlg::FillObjects() {
    m_pList->setUpdatesEnabled(false);
    m_pList->setRowCount(0);
    // The indexes of both dictionaries in ascending order: the same rows a walk over every index gives.
    QList<quint32> indexes;
    if (m_pDescription)
        indexes = m_pDescription->mapObjects.keys();
    if (m_pSecondObjects) {
        // An index present in both dictionaries must give one row. Sorting comes first because
        // std::unique drops only neighbouring duplicates.
        indexes += m_pSecondObjects->keys();
        std::sort(indexes.begin(), indexes.end());
        indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    }
    for (const quint32 index : indexes) {
        if (index > 0xFFFF)
            break;
        const tagEtherCATObject* object = Lookup(index);
        if (!object || !Qualifies(*object))
            continue;
        if (object->lstSubItems.isEmpty()) {
            AddRow(object->head, object->head.strName, m_pList->rowCount(), PICTURE_NONE, false);
            continue;
        }
        // The header row takes index, sub-index, access and type from the first sub-item, even if
        // that one does not qualify, but the name from the object.
        tagEtherCATItem first = object->lstSubItems.first();
        AddRow(first, object->head.strName, m_pList->rowCount(), PICTURE_PLUS, true);
    }
    m_pList->setUpdatesEnabled(true);
}

// Rows without a plus or minus picture are left alone. Opening inserts the qualifying sub-items
// directly below the header: for a header in row 4 they start at row 5.
void CEtherCATAddPdoDlg::ToggleObject(int row) {
    const int picture = PictureOf(m_pList, row, 0);
    const QString indexText = CellText(m_pList, row, 0);
    if (picture == PICTURE_PLUS) {
        const auto index = ReadHexText(indexText);
        const tagEtherCATObject* object = index ? Lookup(*index) : nullptr;
        if (!object)
            return;
        SetPicture(m_pList, row, 0, PICTURE_MINUS);
        int at = row + 1;
        for (const tagEtherCATItem& sub : object->lstSubItems)
            if (Qualifies(sub))
                AddRow(sub, sub.strName, at++, PICTURE_NONE, false);
    } else if (picture == PICTURE_MINUS) {
        SetPicture(m_pList, row, 0, PICTURE_PLUS);
        // Sub-rows are recognised by sharing the header's index text. Each removal moves the next
        // one up to row + 1, so the position stays fixed.
        while (row + 1 < m_pList->rowCount() && CellText(m_pList, row + 1, 0) == indexText)
            m_pList->removeRow(row + 1);
    }
}

// Reads only index and sub-index of the item and overwrites it whole on success; on failure it
// stays unchanged. The access and mapping filter is not applied here.
bool CEtherCATAddPdoDlg::FindObject(tagEtherCATItem& item) const {
    const tagEtherCATObject* object = Lookup(item.dwIndex);
    if (!object)
        return false;
    if (item.dwSub == 0 && object->lstSubItems.isEmpty()) {
        item = object->head;
        return true;
    }
    for (const tagEtherCATItem& sub : object->lstSubItems)
        if (sub.dwSub == item.dwSub) {
            item = sub;
            return true;
        }
    return false;
}

// Null clears all six fields. The default is written in decimal here, so the list's "0x10" becomes
// "16".
void CEtherCATAddPdoDlg::ShowItem(const tagEtherCATItem* item) {
    Edit(IDC_NAME)->setText(item ? item->strName : QString());
    Edit(IDC_INDEX)->setText(item ? Hex4(item->dwIndex) : QString());
    Edit(IDC_SUB)->setText(item ? Hex2(item->dwSub) : QString());
    Edit(IDC_BITS)->setText(item ? QString::number(item->dwBitSize) : QString());
    Edit(IDC_TYPE)->setText(item ? item->strText : QString());
    Edit(IDC_VALUE)->setText(item ? QString::number(item->dwDefault) : QString());
}

void CEtherCATAddPdoDlg::OnClick(int row, int col) {
    if (row < 0)
        return;
    // A header is no choice of its own: clicking it empties the fields, and DoDataExchange accepts
    // the empty index as nothing chosen.
    if (CellText(m_pList, row, 5).isEmpty()) {
        ShowItem(nullptr);
        if (col == 0)
            ToggleObject(row);
        return;
    }
    tagEtherCATItem item;
    item.dwIndex = ReadHexText(CellText(m_pList, row, 0)).value_or(0);
    item.dwSub = ReadHexText(CellText(m_pList, row, 1)).value_or(0);
    ShowItem(FindObject(item) ? &item : nullptr);
}

// Column 0 is left out because a single click there already toggles the object.
void CEtherCATAddPdoDlg::OnDoubleClick(int row, int col) {
    if (row >= 0 && col >= 1 && CellText(m_pList, row, 5).isEmpty())
        ToggleObject(row);
}
