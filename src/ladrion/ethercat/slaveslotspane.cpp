/*
 * Fills two lists, the slave's slots and the modules it can hold, and puts modules into slots or
 * takes them out by button or double click. OnUpdate fetches the slave, sets the captions, on its
 * first call loads the class pictures and column modes, and then refills both lists. Row numbers
 * are the link to the data: slot row i stands for adwSlotIdent[i] and module row i for
 * arrModules[i], so neither list may be sorted. AssignModule and RemoveModule change the slave,
 * call UpdateSlotStartParam, save through the document and move the focus to the next slot.
 */
#include "ladrion/ethercat/slaveslotspane.h"

#include "ladrion/ethercat/ethercatdoc.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QBuffer>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Checked against the size the reader reports before the pixels are decoded. A side of exactly 256
// passes.
constexpr int kMaxImageSide = 256;
constexpr int kImageAllocationMb = 4;

QTreeWidget* MakeList(QWidget* parent, int id, const QStringList& captions) {
    auto* list = WithControlId(new QTreeWidget(parent), id);
    list->setRootIsDecorated(false);
    list->setColumnCount(int(captions.size()));
    list->setHeaderLabels(captions);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    list->setIconSize(QSize(16, 14));
    // The focused row in white on blue, whatever the system's selection colour.
    list->setStyleSheet(u"QTreeView::item { color: black; background: white; }"
                        "QTreeView::item:selected { color: white; background: rgb(30, 144, 255); }"_qs);
    return list;
}

void FocusRow(QTreeWidget* list, int row) {
    if (QTreeWidgetItem* item = list->topLevelItem(row)) {
        list->setCurrentItem(item);
        item->setSelected(true);
    }
}

} // namespace

QIcon DecodeClassImage(const QString& hexText) {
    // fromHex works on pairs of digits, so an odd last character is dropped first: "89504" is read
    // as 8950 and gives two bytes.
    const QByteArray bytes = QByteArray::fromHex(hexText.left(hexText.size() & ~1).toLatin1());
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The format is found from the bytes themselves, so empty or unrecognised data yields an empty
    // name and ends at the test below.
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format != "png" && format != "bmp")
        return {};
    QImageReader reader(&buffer, format);
    reader.setAllocationLimit(kImageAllocationMb);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kMaxImageSide || size.height() > kMaxImageSide)
        return {};
    QImage image = reader.read();
    if (image.isNull())
        return {};
    QPixmap picture = QPixmap::fromImage(image);
    // Pixels of pure magenta (255, 0, 255) become transparent; shades near it stay visible.
    picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255)));
    return QIcon(picture);
}

CEtherCATSlaveSlotsDlg::CEtherCATSlaveSlotsDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent) {
    auto* grid = new QGridLayout(GetClient());
    m_pSlots = MakeList(GetClient(), IDC_SLOTS, {QString(), {}, {}});
    m_pModules = MakeList(GetClient(), IDC_MODULES, {QString(), u"ID"_qs, {}});
    m_pAdd = WithControlId(new QPushButton(GetClient()), IDC_ADD);
    m_pRemove = WithControlId(new QPushButton(GetClient()), IDC_REMOVE);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_pAdd);
    buttons->addWidget(m_pRemove);
    buttons->addStretch();
    grid->addWidget(m_pSlots, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addWidget(m_pModules, 0, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    GetClient()->resize(DialogUnitRect({0, 0, 330, 200}).size());
    connect(m_pAdd, &QPushButton::clicked, this, [this] { AssignModule(); });
    connect(m_pRemove, &QPushButton::clicked, this, [this] { RemoveModule(); });
    connect(m_pModules, &QTreeWidget::itemDoubleClicked, this, [this] { AssignModule(); });
}

void CEtherCATSlaveSlotsDlg::OnUpdate() {
    m_pAdd->setText(u"<<  "_qs + g_language.GetString(u"537"_qs));
    m_pRemove->setText(g_language.GetString(u"538"_qs) + u"  >>"_qs);
    m_pSlots->setHeaderLabels(
        {QString(), g_language.GetString(u"210941"_qs), g_language.GetString(u"210936"_qs)});
    m_pModules->setHeaderLabels(
        {g_language.GetString(u"210936"_qs), u"ID"_qs, g_language.GetString(u"210759"_qs)});
    // Fetched again on each update, and before InitLists and the two fill methods, which read the
    // slave through m_pSlave.
    m_pSlave = GetDocument()->GetSlave();
    if (!m_bInitialised) {
        InitLists();
        m_bInitialised = true;
    }
    FillSlotList();
    FillModuleList();
}

void CEtherCATSlaveSlotsDlg::LoadClassImages() {
    m_classNames.clear();
    m_classImages.clear();
    const QMap<QString, QString>& images = m_pSlave->lstModules.mapClassImages;
    // Names and icons are parallel lists, so a picture that can't be decoded is left out of both.
    // A class without an entry gets a null icon from ClassIcon.
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        const QIcon icon = DecodeClassImage(it.value());
        if (icon.isNull())
            continue;
        m_classNames << it.key();
        m_classImages << icon;
    }
}

void CEtherCATSlaveSlotsDlg::InitLists() {
    LoadClassImages();
    // Columns fit their texts and the last takes the rest: fractions of a width taken before the pane is
    // laid out would clip the names.
    m_pSlots->header()->setMinimumSectionSize(0);
    // The first column carries no text here and is hidden by a fixed width of 0, which works
    // because the minimum section size was lowered to 0 just before.
    m_pSlots->setColumnWidth(0, 0);
    m_pSlots->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    m_pSlots->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_pModules->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_pModules->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

int CEtherCATSlaveSlotsDlg::FindClassImage(const QString& className) const {
    for (int i = 0; i < m_classNames.size(); ++i) {
        if (m_classNames[i].compare(className, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QIcon CEtherCATSlaveSlotsDlg::ClassIcon(const QString& className) const {
    const int image = FindClassImage(className);
    return image < 0 ? QIcon() : m_classImages[image];
}

void CEtherCATSlaveSlotsDlg::FillSlotList() {
    m_pSlots->clear();
    const tagEtherCATModules& modules = m_pSlave->lstModules;
    // Slots are shown from 1 while the data counts from 0, so adwSlotIdent[0] is the row captioned
    // 1. An ident of 0 is taken as a slot without a module and gets no icon.
    for (int i = 0; i < m_pSlave->adwSlotIdent.size(); ++i) {
        const quint32 ident = m_pSlave->adwSlotIdent[i];
        auto* item = new QTreeWidgetItem(
            m_pSlots, {QString(), QString::number(i + 1), modules.GetModuleName(ident, i)});
        if (ident != 0)
            item->setIcon(2, ClassIcon(modules.GetModuleClass(ident)));
    }
    FocusRow(m_pSlots, 0);
}

void CEtherCATSlaveSlotsDlg::FillModuleList() {
    m_pModules->clear();
    for (const tagEtherCATModule& module : m_pSlave->lstModules.arrModules) {
        // toUpper raises the digits and the prefix alike, so the prefix is put back: 0x1a2b
        // becomes 0X1A2B and then 0x1A2B.
        auto* item = new QTreeWidgetItem(
            m_pModules,
            {module.strName, u"0x%1"_qs.arg(module.dwIdent, 0, 16).toUpper().replace(u"0X"_qs, u"0x"_qs),
             module.strText});
        item->setIcon(0, ClassIcon(module.strClass));
    }
    FocusRow(m_pModules, 0);
}

void CEtherCATSlaveSlotsDlg::FocusNextSlot(int row) {
    // After the last slot the focus goes back to the first: with four slots, row 1 leads to row 2
    // and row 3 to row 0.
    FocusRow(m_pSlots, row + 1 < m_pSlots->topLevelItemCount() ? row + 1 : 0);
}

void CEtherCATSlaveSlotsDlg::WriteThrough() {
    // The tree's slot nodes and the module dialogs read the system block.
    if (GetDocument()->DoFileSave())
        SetTreeItemState(GetDocument()->GetItemNumber());
}

void CEtherCATSlaveSlotsDlg::AssignModule() {
    QTreeWidgetItem* slotItem = m_pSlots->currentItem();
    QTreeWidgetItem* moduleItem = m_pModules->currentItem();
    if (!m_pSlave || !slotItem || !moduleItem)
        return;
    const int slot = m_pSlots->indexOfTopLevelItem(slotItem);
    const int moduleRow = m_pModules->indexOfTopLevelItem(moduleItem);
    if (slot < 0 || slot >= m_pSlave->adwSlotIdent.size() || moduleRow < 0 ||
        moduleRow >= m_pSlave->lstModules.arrModules.size())
        return;
    tagEtherCATModule prepared;
    // PlaceSlotModule is handed prepared, and the row's name and icon are taken from it
    // afterwards, not from the list on the right. The slave has to be complete,
    // UpdateSlotStartParam included, before WriteThrough saves it.
    m_pSlave->PlaceSlotModule(slot, m_pSlave->lstModules.arrModules[moduleRow].dwIdent, &prepared);
    m_pSlave->UpdateSlotStartParam();
    WriteThrough();
    slotItem->setText(2, prepared.strName);
    slotItem->setIcon(2, ClassIcon(prepared.strClass));
    FocusNextSlot(slot);
}

void CEtherCATSlaveSlotsDlg::RemoveModule() {
    QTreeWidgetItem* slotItem = m_pSlots->currentItem();
    if (!m_pSlave || !slotItem)
        return;
    const int slot = m_pSlots->indexOfTopLevelItem(slotItem);
    // When DeleteSlotData reports false, nothing is saved and the row stays as it is, but the
    // focus still moves on.
    if (slot >= 0 && m_pSlave->DeleteSlotData(slot)) {
        m_pSlave->UpdateSlotStartParam();
        slotItem->setText(2, QString());
        slotItem->setIcon(2, QIcon());
        WriteThrough();
    }
    FocusNextSlot(slot);
}
