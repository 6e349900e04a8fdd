/*
 * Shows one axis record and writes the user's changes straight into it. OnUpdate fetches the
 * record from the document and fills the fields from it; the handlers change the record, mark the
 * project as modified and bring other open documents into line where they are affected. For a bus
 * axis with a slave, ShowMapping works on a copy of that slave, matched with its device
 * description, and offers its PDO entries in two shared item models. Changing the kind or the
 * device sets m_bReload, so that the next FetchSlave asks for the description anew.
 */
#include "ladrion/ethercat/axisbasedlg.h"

#include "ladrion/ethercat/axisfields.h"
#include "ladrion/ethercat/axismappingmodel.h"
#include "ladrion/ethercat/axisrules.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/shell/controls/customcombobox.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspaceids.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/fieldbus/axismapping.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/fieldbus/slavedescription.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Under this motion support level a model drives pulse and encoder axes only.
constexpr quint16 kPulseAxesOnly = 4;

// The position is the slot: name k belongs to list k and to dwOutMap[k]. Reordering the names
// alone would label stored words wrongly; the input names are tied to dwInMap in the same way.
constexpr std::array<const char*, CAxisBaseDlg::kOutputSlots> kOutputNames{
    "ControlWord",   "TargetPosition", "TargetVelocity", "TargetTorque", "OperationMode",
    "TouchFunction", "MaxVelocity",    "MaxTorque",      "DigitalOutput"};
constexpr std::array<const char*, CAxisBaseDlg::kInputSlots> kInputNames{
    "StatusWord",   "ActPosition",  "ActVelocity",  "ActTorque",    "ActOperationMode", "TouchStatus",
    "TouchPPos[0]", "TouchPPos[1]", "TouchNPos[0]", "TouchNPos[1]", "DigitalInput",     "ErrorCode"};

// Puts a mapping list's rows into its layout: label, list.
template <size_t N>
QGroupBox* MappingGroup(int id, const std::array<int, N>& labelIds, const std::array<const char*, N>& names,
                        const std::array<int, N>& listIds, std::array<CCustomComboBox*, N>& lists,
                        CAxisMappingModel* model) {
    auto* box = WithControlId(new QGroupBox, id);
    auto* grid = new QGridLayout(box);
    for (size_t k = 0; k < N; ++k) {
        grid->addWidget(WithControlId(new QLabel(QString::fromLatin1(names[k])), labelIds[k]), int(k), 0);
        lists[k] = WithControlId(new CCustomComboBox, listIds[k]);
        // The lists of a group share one model, so a single SetEntries refills them together while
        // each keeps its own selection.
        lists[k]->setModel(model);
        lists[k]->setMinimumContentsLength(24);
        lists[k]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Never narrower than its longest entry: the pane scrolls rather than cut an object's name.
        QObject::connect(model, &QAbstractItemModel::modelReset, lists[k],
                         [list = lists[k]] { list->setMinimumWidth(list->sizeHint().width()); });
        grid->addWidget(lists[k], int(k), 1);
    }
    grid->setColumnStretch(1, 1);
    return box;
}

} // namespace

CAxisBaseDlg::CAxisBaseDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent), m_pNumber(WithControlId(new QLineEdit, IDC_NUMBER)),
      m_pKind(WithControlId(new CCustomComboBox, IDC_KIND)),
      m_pDevice(WithControlId(new CCustomComboBox, IDC_DEVICE)),
      m_pAutoMap(WithControlId(new QPushButton, IDC_AUTO_MAP)), m_pHint(WithControlId(new QLabel, 2391)),
      m_pOutputModel(new CAxisMappingModel(this)), m_pInputModel(new CAxisMappingModel(this)) {
    // Nine digits at most, so the largest number, 999999999, still fits the 32-bit conversion in
    // ApplyNumber. An empty edit is allowed as well.
    m_pNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]{0,9}"_qs), m_pNumber));
    m_pNumber->setMaximumWidth(DialogUnitRect({0, 0, 50, 0}).width());
    auto* layout = new QVBoxLayout(GetClient());
    auto* top = new QGridLayout;
    const std::array<QWidget*, 3> fields{m_pNumber, m_pKind, m_pDevice};
    for (int row = 0; row < 3; ++row) {
        m_captions[size_t(row)] = WithControlId(new QLabel, 2388 + row);
        top->addWidget(m_captions[size_t(row)], row, 0);
        top->addWidget(fields[size_t(row)], row, 1);
    }
    top->addWidget(m_pAutoMap, 2, 2);
    top->setColumnStretch(3, 1);
    m_pDevice->setMinimumContentsLength(28);
    // The width follows the minimum length set above and not the entries, so a long device name
    // does not stretch the pane.
    m_pDevice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    layout->addLayout(top);
    layout->addWidget(m_pHint);
    m_pOutputGroup = MappingGroup(IDC_OUTPUT_GROUP, kOutputLabelIds, kOutputNames, kOutputListIds,
                                  m_outputLists, m_pOutputModel);
    m_pInputGroup = MappingGroup(IDC_INPUT_GROUP, kInputLabelIds, kInputNames, kInputListIds, m_inputLists,
                                 m_pInputModel);
    auto* maps = new QHBoxLayout;
    maps->addWidget(m_pOutputGroup, 0, Qt::AlignTop);
    maps->addWidget(m_pInputGroup, 0, Qt::AlignTop);
    maps->addStretch(1);
    layout->addLayout(maps);
    layout->addStretch(1);

    // The filter catches Return and Enter; losing the focus is covered by editingFinished below.
    m_pNumber->installEventFilter(this);
    connect(m_pNumber, &QLineEdit::editingFinished, this, [this] { ApplyNumber(); });
    // The lists use activated, which reports a choice by the user and not one made by code.
    // Refilling and selecting in OnUpdate therefore does not write back into the record.
    connect(m_pKind, &QComboBox::activated, this, [this] { OnKindChanged(); });
    connect(m_pDevice, &QComboBox::activated, this, [this] { OnDeviceChanged(); });
    connect(m_pAutoMap, &QPushButton::clicked, this, [this] { OnAutoMap(); });
    // k is captured by value, so each list reports its own slot after the loop has ended.
    for (int k = 0; k < kOutputSlots; ++k)
        connect(m_outputLists[size_t(k)], &QComboBox::activated, this,
                [this, k] { OnMappingChanged(true, k); });
    for (int k = 0; k < kInputSlots; ++k)
        connect(m_inputLists[size_t(k)], &QComboBox::activated, this,
                [this, k] { OnMappingChanged(false, k); });
}

CAxisBaseDlg::~CAxisBaseDlg() = default;

void CAxisBaseDlg::OnUpdate() {
    const std::array<const char*, 3> captions{"868", "869", "870"};
    for (size_t i = 0; i < captions.size(); ++i)
        m_captions[i]->setText(AxisText(captions[i]));
    m_pOutputGroup->setTitle(AxisText("873"));
    m_pInputGroup->setTitle(AxisText("874"));
    m_pAutoMap->setText(AxisText("871"));
    m_pHint->setText(AxisText("872"));
    // The pointer is fetched before the fields are filled because the fill and select methods read
    // it. It is null when the document has no axis; the number is then empty and the mapping
    // hidden.
    m_pAxis = GetDocument()->GetAxis();
    FillKinds();
    m_pNumber->setText(m_pAxis ? QString::number(m_pAxis->wAxisId) : QString());
    if (m_pAxis)
        SelectData(m_pKind, m_pAxis->wKind);
    FillDevices();
    SelectDevice();
    ShowMapping();
}

void CAxisBaseDlg::FillKinds() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    // Without a data center the model counts as unrestricted and the four kinds are offered.
    const bool pulseOnly = hub && hub->IsMotionSupport() == kPulseAxesOnly;
    const std::array<std::pair<const char*, quint16>, 4> kinds{
        {{"87", AXIS_BUS}, {"88", AXIS_PULSE}, {"89", AXIS_VIRTUAL}, {"90", AXIS_ENCODER}}};
    QList<std::pair<QString, QVariant>> items;
    for (const auto& [key, kind] : kinds)
        if (!pulseOnly || kind == AXIS_PULSE || kind == AXIS_ENCODER)
            items.append({AxisText(key), kind});
    SetListItems(m_pKind, items);
}

void CAxisBaseDlg::FillDevices() {
    static const tagEtherCATAxis kNoAxis;
    QList<std::pair<QString, QVariant>> items;
    // Without an axis the choices are made for a default record and no setting, so the list is
    // still filled.
    for (const AxisDeviceChoice& choice :
         m_pAxis ? AxisDeviceChoices(AxisSetting(), *m_pAxis) : AxisDeviceChoices(nullptr, kNoAxis))
        items.append({choice.text, choice.data});
    SetListItems(m_pDevice, items);
}

// The slot sits above the 16-bit slave index in one number: slot 2 and slave 3 give 0x20003.
// OnDeviceChanged takes it apart again, so both must use the same layout.
void CAxisBaseDlg::SelectDevice() {
    if (m_pAxis)
        SelectData(m_pDevice, (quint32(m_pAxis->bySlot) << 16) + m_pAxis->wSlave);
    else
        SelectData(m_pDevice, QVariant());
}

// Fails without a setting or an axis, or when the slave index lies past the end of the list, as it
// may once slaves have been removed.
bool CAxisBaseDlg::FetchSlave(tagEtherCATSlave& copy) {
    const tagEtherCATSetting* setting = AxisSetting();
    if (!setting || !m_pAxis || m_pAxis->wSlave >= setting->arrSlaves.size())
        return false;
    // Matching with the description works on this copy, so merely showing the mapping leaves the
    // project's slave as it is.
    copy = setting->arrSlaves[m_pAxis->wSlave];
    const int described =
        SyncSlaveWithDescription(m_description, copy, m_bReload ? 1 : 0, CTamberlinApp::GetPublicPath());
    // Cleared after the first fetch: further calls for the same device pass 0 until the kind or
    // the device changes.
    m_bReload = false;
    // A slave without slots remains usable when the description yields nothing, on the PDOs it has
    // stored; one with slots does not.
    return described != 0 || !copy.bSlots;
}

// Offers the entries of assigned PDO groups. If a module name is given, groups of other modules
// are left out; an empty name switches that filter off.
void CAxisBaseDlg::FillMappingModel(CAxisMappingModel& model, const QList<tagGroupPDO>& groups,
                                    const tagEtherCATSlave& slave, const QString& module) {
    QList<CAxisMappingModel::Entry> entries;
    for (const tagGroupPDO& group : groups) {
        if (!group.byAssigned || (!module.isEmpty() && group.strModule != module))
            continue;
        for (const tagStartParam& entry : group.lstEntry) {
            QString name = entry.strComment;
            if (name.isEmpty()) {
                // The lookup may fill in fields, so it works on a copy and the entry keeps its own
                // data. If no name is found, the entry is still listed with an empty one.
                tagStartParam found = entry;
                if (slave.UpdateStartParam(found, &m_description.mapObjects))
                    name = found.strComment;
            }
            entries.append({AxisMappingWord(entry), name});
        }
    }
    model.SetEntries(std::move(entries));
}

void CAxisBaseDlg::ShowMapping() {
    // PDO mapping makes sense only for a bus axis that has a slave; for other axes both groups are
    // hidden and nothing is fetched.
    const bool shown = m_pAxis && m_pAxis->wKind == AXIS_BUS && m_pAxis->wSlave != tagEtherCATAxis::kNoSlave;
    m_pAutoMap->setEnabled(shown);
    m_pOutputGroup->setVisible(shown);
    m_pInputGroup->setVisible(shown);
    if (!shown)
        return;
    // The models are filled before rows are selected, since RowOf looks up the stored words among
    // the entries just set.
    tagEtherCATSlave slave;
    if (FetchSlave(slave)) {
        const QString module = AxisSlotModule(slave, m_pAxis->bySlot);
        FillMappingModel(*m_pOutputModel, slave.arrRxPdo, slave, module);
        FillMappingModel(*m_pInputModel, slave.arrTxPdo, slave, module);
    } else {
        m_pOutputModel->SetEntries({});
        m_pInputModel->SetEntries({});
    }
    // The display never changes the stored words: a word not offered shows none.
    for (int k = 0; k < kOutputSlots; ++k)
        SelectIndex(m_outputLists[size_t(k)], m_pOutputModel->RowOf(m_pAxis->dwOutMap[size_t(k)]));
    for (int k = 0; k < kInputSlots; ++k)
        SelectIndex(m_inputLists[size_t(k)], m_pInputModel->RowOf(m_pAxis->dwInMap[size_t(k)]));
}

// Needs a valid m_pAxis, which the callers check. The words are cleared first, so if the slave
// cannot be fetched the slots end up unmapped instead of keeping the previous assignment.
void CAxisBaseDlg::AutoMap() {
    m_pAxis->dwOutMap.fill(tagEtherCATAxis::kUnmapped);
    m_pAxis->dwInMap.fill(tagEtherCATAxis::kUnmapped);
    tagEtherCATSlave slave;
    if (FetchSlave(slave))
        AutoMapAxis(slave, *m_pAxis);
}

bool CAxisBaseDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pNumber && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ApplyNumber();
            // The key stops here. If it reached the edit, editingFinished would follow and apply
            // the number a second time.
            return true;
        }
    }
    return CEtherCATPane::eventFilter(watched, event);
}

// Once the focus has moved on, editingFinished has already applied the text, so a pending number
// can exist only while the edit has the focus.
void CAxisBaseDlg::CommitEdit() {
    if (m_pNumber->hasFocus())
        ApplyNumber();
}

void CAxisBaseDlg::ApplyNumber() {
    tagEtherCATSetting* setting = AxisSetting();
    if (!setting || !m_pAxis)
        return;
    const QString text = m_pNumber->text().trimmed();
    bool ok = true;
    // An empty edit counts as number 0 and goes through the same check as a typed one.
    const quint32 number = text.isEmpty() ? 0 : text.toUInt(&ok, 10);
    if (ok && IsAxisNumberFree(*setting, m_pAxis->wAxisId, number)) {
        // Kept because the groups still list the axis under its old number, which
        // ReplaceGroupMember needs after the record has changed.
        const quint16 old = m_pAxis->wAxisId;
        m_pAxis->wAxisId = quint16(number);
        CEtherCATDoc* document = GetDocument();
        document->SetProjectModified();
        // The document's id contains the axis number, so it is moved along before the title and
        // the workspace tree are refreshed.
        document->SetFileId(int(treeid::kAxisDocument + number));
        document->UpdateTitle();
        RefreshWorkspaceTree();
        ReplaceGroupMember(*setting, old, kGroupMemberBase + number);
        RefreshAxisGroupDocs();
    }
    // Runs for accepted and refused input alike: "007" is shown as 7, and a number that is taken
    // gives way to the stored one.
    m_pNumber->setText(QString::number(m_pAxis->wAxisId));
    m_pNumber->setCursorPosition(int(m_pNumber->text().size()));
}

void CAxisBaseDlg::OnKindChanged() {
    tagEtherCATSetting* setting = AxisSetting();
    if (!setting || !m_pAxis)
        return;
    const quint16 kind = quint16(m_pKind->currentData().toUInt());
    if (kind == m_pAxis->wKind)
        return;
    // Worked out before the kind is overwritten, as it compares the old kind with the new. It is
    // true in both directions, whether the axis stops or starts being a possible group member.
    const bool leavesGroups = IsGroupMemberKind(kind) != IsGroupMemberKind(m_pAxis->wKind);
    m_pAxis->wKind = kind;
    m_pAxis->Unbind();
    if (kind == AXIS_PULSE)
        m_pAxis->byHome[1] = 0; // the Z signal
    // Replaces the axis by 0 in its groups. The result tells whether a group really changed, and
    // the group documents are refreshed only then.
    const bool groupsChanged = leavesGroups && ReplaceGroupMember(*setting, m_pAxis->wAxisId, 0);
    m_bReload = true;
    // The list is built from the record, so it follows the new kind and the unbinding. Selecting
    // the first row here does not call OnDeviceChanged.
    FillDevices();
    SelectIndex(m_pDevice, 0);
    ShowMapping();
    CEtherCATDoc* document = GetDocument();
    document->SetProjectModified();
    document->RebuildAxisItems();
    RefreshOtherAxisDocs(document->GetFileId());
    if (groupsChanged)
        RefreshAxisGroupDocs();
}

void CAxisBaseDlg::OnDeviceChanged() {
    if (!m_pAxis)
        return;
    const quint32 data = m_pDevice->currentData().toUInt();
    const quint16 index = quint16(data & 0xFFFF);
    const quint8 slot = quint8((data >> 16) & 0xFF);
    // Choosing the same device again must end here, or a mapping made by hand would be cleared and
    // replaced by the automatic one.
    if (index == m_pAxis->wSlave && slot == m_pAxis->bySlot)
        return;
    m_pAxis->wSlave = index;
    m_pAxis->bySlot = slot;
    CEtherCATDoc* document = GetDocument();
    if (m_pAxis->wKind == AXIS_BUS) {
        // The words belong to the former slave or slot. Clearing them here also covers the choice
        // of no device, for which AutoMap is not called.
        m_pAxis->dwOutMap.fill(tagEtherCATAxis::kUnmapped);
        m_pAxis->dwInMap.fill(tagEtherCATAxis::kUnmapped);
    }
    // An encoder axis on an odd index, or one whose next channel is in use, gets the single-input
    // mode: index 3 in any case, index 2 only if channel 3 is taken.
    if (m_pAxis->wKind == AXIS_ENCODER && index != tagEtherCATAxis::kNoSlave &&
        (index % 2 == 1 || document->IsChannelUsed(index + 1)))
        m_pAxis->dwCounterMode = kSingleInputCounterMode;
    if (m_pAxis->wKind != AXIS_ENCODER)
        m_pAxis->dwCompareOut = 0;
    // Must be set before AutoMap, whose FetchSlave would otherwise go on with the description read
    // for the former device.
    m_bReload = true;
    if (m_pAxis->wKind == AXIS_BUS && index != tagEtherCATAxis::kNoSlave)
        AutoMap();
    ShowMapping();
    document->SetProjectModified();
    RefreshOtherAxisDocs(document->GetFileId());
}

// Discards choices made by hand, too. The device is unchanged, so no reload of the description is
// requested.
void CAxisBaseDlg::OnAutoMap() {
    if (!m_pAxis || m_pAxis->wKind != AXIS_BUS || m_pAxis->wSlave == tagEtherCATAxis::kNoSlave)
        return;
    AutoMap();
    ShowMapping();
    GetDocument()->SetProjectModified();
}

void CAxisBaseDlg::OnMappingChanged(bool output, int slot) {
    if (!m_pAxis)
        return;
    // Only this list's slot: a stored entry the others do not offer now (a description missing for the
    // moment) keeps its value.
    QComboBox* list = output ? m_outputLists[size_t(slot)] : m_inputLists[size_t(slot)];
    // An empty selection is stored as unmapped. Otherwise the entry's word is stored and not its
    // row, so the choice survives a change in the order of the entries.
    const quint32 word = list->currentIndex() < 0 ? tagEtherCATAxis::kUnmapped : list->currentData().toUInt();
    (output ? m_pAxis->dwOutMap[size_t(slot)] : m_pAxis->dwInMap[size_t(slot)]) = word;
    GetDocument()->SetProjectModified();
}
