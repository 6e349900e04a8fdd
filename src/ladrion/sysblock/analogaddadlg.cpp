/*
 * Edits a copy of an analog module's record through two paged sides, inputs and outputs, each
 * showing one channel at a time. The constructor builds both sides, and OnInitDialog loads the D
 * range, the mode lists and the channel counts before it shows anything. From then on a page press
 * or OK sends the shown channel through StoreChannel, which checks all its texts before it writes
 * its nodes, and ShowChannel brings nodes back into the edits. Automatic assignment works on the
 * same record, but leaves the shown channels' new numbers in the edits until they are stored.
 */
#include "ladrion/sysblock/analogaddadlg.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The largest magnitude accepted for a calibration point, in either sign; it fits the signed
// 16-bit reading of a node's value.
constexpr int kValueLimit = 11000;

// The calibration points a mode brings, standard 1 and 2 then measured 1 and 2; none for other modes.
std::optional<std::array<int, 4>> ModeCalibration(quint16 mode) {
    switch (mode) {
    case 1:
        return std::array<int, 4>{0, 10000, 0, 10000};
    case 2:
        return std::array<int, 4>{0, 2000, 0, 2000};
    case 3:
        return std::array<int, 4>{0, 2000, 400, 2000};
    default:
        return std::nullopt;
    }
}

} // namespace

CAnalogADDADlg::CAnalogADDADlg(const SpecModal* module, ISpecModalDobrin* description, QWidget* parent)
    : CAnalogModuleDlgBase(IDD, *module, description, parent) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);

    auto* moduleGroup = new QGroupBox(client);
    auto* moduleGrid = new QGridLayout(moduleGroup);
    m_pIdentify = AddDItem(moduleGrid, 0, 0, 1101, 1201, IDC_IDENTIFY, "48");
    m_pVersion = AddDItem(moduleGrid, 1, 0, 1102, 1202, IDC_VERSION, "49");
    m_pError = AddDItem(moduleGrid, 2, 0, 1103, 1203, IDC_ERROR, "50");
    for (QLineEdit* edit : {m_pIdentify, m_pVersion, m_pError})
        AcceptDigitsOnly(edit);
    // The conversion speed is not offered: the list stays hidden in the error state's place.
    m_pSpeed = WithControlId(new QComboBox(client), IDC_SPEED);
    m_pSpeed->addItems({QString(), QString(), QString()});
    // With no selection in a disabled, hidden list, OnOK finds neither index 1 nor 2 and leaves
    // M[0] not configured for a module with inputs.
    m_pSpeed->setCurrentIndex(-1);
    m_pSpeed->setEnabled(false);
    m_pSpeed->hide();
    moduleGrid->addWidget(m_pSpeed, 2, 3);
    layout->addWidget(moduleGroup);

    // The direction must be set before BuildSide, which reads it to choose the items it creates.
    m_in.input = true;
    m_out.input = false;
    auto* sides = new QHBoxLayout;
    BuildSide(m_in, WithControlId(new QGroupBox(client), IDC_IN_GROUP), IDC_IN_PREV);
    BuildSide(m_out, WithControlId(new QGroupBox(client), IDC_OUT_GROUP), IDC_OUT_PREV);
    sides->addWidget(m_in.group);
    sides->addWidget(m_out.group);
    layout->addLayout(sides);

    auto* note = WithControlId(new QLabel(client), IDC_NOTE);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* row = MakeOkCancelRow(this, client);
    auto* assign = WithControlId(new QPushButton(client), IDC_AUTO_ASSIGN);
    row->insertWidget(0, assign);
    layout->addLayout(row);
    connect(assign, &QPushButton::clicked, this, [this] { OnAutoAssign(); });
    FitClient(640);
}

// Numbers the controls in a run from firstId, so the order of creation must match the IDC_ enums.
// For inputs firstId is 1011: buttons 1011 and 1012, caption 1013, mode 1014, then the items from
// 1015 to 1021. A label's id is its item's plus 100, a D mark's plus 200.
void CAnalogADDADlg::BuildSide(Side& side, QGroupBox* group, int firstId) {
    side.group = group;
    auto* grid = new QGridLayout(group);
    side.previous = AddPageButton(firstId, false);
    side.next = AddPageButton(firstId + 1, true);
    side.caption = WithControlId(new QLabel(group), firstId + 2);
    side.caption->setAlignment(Qt::AlignCenter);
    auto* pager = new QHBoxLayout;
    pager->addWidget(side.previous);
    pager->addWidget(side.caption, 1);
    pager->addWidget(side.next);
    grid->addLayout(pager, 0, 0, 1, 3);
    const int base = firstId + 3; // the mode list's id; the items follow
    grid->addWidget(WithControlId(new QLabel(SysText("44"), group), base + 100), 1, 0);
    side.mode = WithControlId(new QComboBox(group), base);
    side.mode->setEnabled(false);
    grid->addWidget(side.mode, 1, 2);
    int row = 2;
    int id = base + 1;
    if (side.input) {
        side.average = AddValueItem(grid, row++, 0, id + 100, id, "405");
        ++id;
        side.averageD = AddDItem(grid, row++, 0, id + 100, id + 200, id, "406");
        ++id;
        side.valueD = AddDItem(grid, row++, 0, id + 100, id + 200, id, "407");
    } else {
        side.valueD = AddDItem(grid, row++, 0, id + 100, id + 200, id, "412");
    }
    ++id;
    const char* keys[4] = {"408", "409", "410", "411"};
    for (int i = 0; i < 4; ++i, ++id)
        side.calibration[size_t(i)] = AddValueItem(grid, row++, 0, id + 100, id, keys[i]);
    for (QLineEdit* edit : Items(side))
        edit->setEnabled(false);
    grid->setRowStretch(row, 1);
    // The handlers hold the side by reference, so it has to be a member of the dialog, as m_in and
    // m_out are, and not a temporary.
    connect(side.mode, &QComboBox::currentIndexChanged, this, [this, &side] { OnModeChange(side); });
    connect(side.previous, &QToolButton::clicked, this, [this, &side] {
        Page(
            side.shown, side.count, false, [this, &side](int s, int n) { return SwitchChannel(side, s, n); },
            side.previous, side.next, [this, &side] { RenewCaption(side); });
    });
    connect(side.next, &QToolButton::clicked, this, [this, &side] {
        Page(
            side.shown, side.count, true, [this, &side](int s, int n) { return SwitchChannel(side, s, n); },
            side.previous, side.next, [this, &side] { RenewCaption(side); });
    });
}

// Outputs have no averaging edits, so their null pointers are left out and callers can use each
// entry unchecked.
std::vector<QLineEdit*> CAnalogADDADlg::Items(const Side& side) const {
    std::vector<QLineEdit*> items;
    for (QLineEdit* edit : {side.average, side.averageD, side.valueD})
        if (edit)
            items.push_back(edit);
    items.insert(items.end(), side.calibration.begin(), side.calibration.end());
    return items;
}

// Returning true early keeps the dialog open but leaves m_bOpened false, and OnOK then closes
// without storing the empty edits over the record.
bool CAnalogADDADlg::OnInitDialog() {
    if (!CAnalogModuleDlgBase::OnInitDialog())
        return false;
    SetModuleCaption();
    SetText(IDC_NOTE, "413");
    SetText(IDC_AUTO_ASSIGN, "59");
    SetText(IDOK, "62");
    SetText(IDCANCEL, "63");
    FitDesign(640);
    if (!FetchDRange())
        return true;
    int closedIn = 0, closedOut = 0, low = 0, high = 0;
    QList<quint16> inModes, outModes;
    QStringList inKeys, outKeys;
    if (!m_pDescription ||
        !m_pDescription->GetChannelModes(m_module.strName, closedIn, closedOut, inModes, inKeys, outModes,
                                         outKeys) ||
        !m_pDescription->GetChannelDefaults(m_module.strName, low, high, m_nDefaultAverage)) {
        platform::MessageBoxByKey(u"210394"_qs, platform::MB_OK);
        return true;
    }
    // Needed before ShowChannel below, because OnModeChange compares the selected mode with it to
    // enable or disable the items.
    m_in.closed = closedIn;
    m_out.closed = closedOut;
    {
        // Filling a combo box moves its current index; unblocked, that would run OnModeChange for
        // a mode nobody chose and leave it in lastMode.
        const QSignalBlocker blockIn(m_in.mode), blockOut(m_out.mode);
        FillModeList(m_in.mode, inModes, inKeys);
        FillModeList(m_out.mode, outModes, outKeys);
    }
    m_strError = NodeText(m_module.M[3]);
    m_strIdentify = NodeText(m_module.M[1]);
    m_strVersion = NodeText(m_module.M[2]);
    // Only the first position and the count of each direction are kept, so Channel() relies on the
    // channels of one direction lying next to each other. With four inputs followed by two
    // outputs, m_out.first is 4 and its second channel is position 5.
    for (int p = 0; p < m_module.GetChannelCount(); ++p) {
        Side& side = m_module.arrChannels[size_t(p)].wHead ? m_in : m_out;
        if (side.first < 0)
            side.first = p;
        ++side.count;
    }
    for (Side* side : {&m_in, &m_out}) {
        if (side->count == 0)
            continue;
        side->mode->setEnabled(true);
        for (QLineEdit* edit : Items(*side))
            edit->setEnabled(true);
        if (side->average)
            side->average->setMaxLength(4);
        // Six characters hold "-11000" and five hold "11000", so the second point of each pair can
        // go no lower than "-9999".
        const int lengths[4] = {6, 5, 6, 5};
        for (int i = 0; i < 4; ++i)
            side->calibration[size_t(i)]->setMaxLength(lengths[i]);
        ShowChannel(*side);
        RenewCaption(*side);
    }
    DoDataExchange(false);
    m_bOpened = true;
    return true;
}

bool CAnalogADDADlg::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.Text(m_pError, m_strError, 4).Text(m_pIdentify, m_strIdentify, 4).Text(m_pVersion, m_strVersion, 4);
    return dx.Ok();
}

void CAnalogADDADlg::RenewCaption(Side& side) {
    side.caption->setText(platform::FormatText(SysText(side.input ? "210395" : "210396"), side.shown + 1));
    RenewPageButtons(side.shown, side.count, side.previous, side.next);
}

// Runs both on the list's signal and from ShowChannel. The lastMode test makes a repeated call for
// the same mode do nothing, so calibration texts already typed are not overwritten by the mode's
// points.
void CAnalogADDADlg::OnModeChange(Side& side) {
    const std::optional<quint16> mode = SelectedMode(side.mode);
    if (!mode || *mode == side.lastMode)
        return;
    side.lastMode = *mode;
    const bool open = *mode != side.closed;
    for (QLineEdit* edit : Items(side))
        edit->setEnabled(open);
    if (!open)
        return;
    // Mode 3 fills in 0, 2000, 400, 2000; an open mode without points of its own brings back the
    // texts last shown or stored.
    const auto points = ModeCalibration(*mode);
    for (size_t i = 0; i < 4; ++i)
        side.calibration[i]->setText(points ? QString::number((*points)[i]) : side.held[i]);
    if (side.average && side.average->text().isEmpty())
        side.average->setText(QString::number(m_nDefaultAverage));
}

// A negative store or show skips that half. The value of store is only a flag, since StoreChannel
// takes the channel from side.shown, which therefore must not move before the store has succeeded.
bool CAnalogADDADlg::SwitchChannel(Side& side, int store, int show) {
    if (store >= 0 && !StoreChannel(side))
        return false;
    if (show >= 0) {
        side.shown = show;
        ShowChannel(side);
    }
    return true;
}

// Nothing is written until each check has passed, so a refusal leaves the channel's nodes as they
// were. A closed channel skips the checks and ends with its items not configured.
bool CAnalogADDADlg::StoreChannel(Side& side) {
    const std::optional<quint16> mode = SelectedMode(side.mode);
    if (!mode) // a stored mode the list lacks, or no lists: the channel keeps what it has
        return true;
    SpecChannel& channel = Channel(side, side.shown);
    const bool open = *mode != side.closed;
    QHash<QLineEdit*, QString> texts;
    auto& [std1, std2, meas1, meas2] = side.calibration;
    if (open) {
        std::vector<ChannelCheck> checks;
        if (side.input) {
            const int first = m_nFirstD, last = m_nLastD;
            // The entries without a key may stay empty. The last one compares two points and must
            // come after the reads of both: standard 2 below standard 1 is refused, equal values
            // pass.
            checks = {{side.average, 1, 4096, "210648"},
                      {std1, -kValueLimit, kValueLimit, "210649"},
                      {std2, -kValueLimit, kValueLimit, "210650"},
                      {meas1, -kValueLimit, kValueLimit, "210649"},
                      {meas2, -kValueLimit, kValueLimit, "210650"},
                      {side.averageD, first, last},
                      {side.valueD, first, last},
                      {std2, 0, 0, "210397", std1}};
        } else {
            // Each comparison follows the reads of its own pair, because it works on the collected
            // texts and not on the edits.
            checks = {{side.valueD, m_nFirstD, m_nLastD},
                      {std1, -kValueLimit, kValueLimit, "210651"},
                      {std2, -kValueLimit, kValueLimit, "210652"},
                      {std2, 0, 0, "210397", std1},
                      {meas1, -kValueLimit, kValueLimit, "210651"},
                      {meas2, -kValueLimit, kValueLimit, "210652"},
                      {meas2, 0, 0, "210397", meas1}};
        }
        if (!RunChannelChecks(checks, texts))
            return false;
    }
    // Node 0 holds an input's mode and node 1 an output's; ShowChannel and AssignConsecutiveD rely
    // on the same places.
    channel.nodes[side.input ? 0 : 1].wValue = *mode;
    // Inputs own nodes 2 to 8, outputs 4 to 8. Clearing the flags first is what leaves a closed
    // channel unconfigured, while the open branch sets them again for texts that are not empty.
    const int firstNode = side.input ? 2 : 4;
    for (int n = firstNode; n <= 8; ++n)
        channel.nodes[size_t(n)].byUsed = 0;
    if (open) {
        if (side.input) {
            StoreNode(channel.nodes[2], texts.value(side.average));
            StoreNode(channel.nodes[3], texts.value(side.averageD));
        }
        StoreNode(channel.nodes[4], texts.value(side.valueD));
        for (size_t i = 0; i < 4; ++i) {
            // Keeps the stored texts at hand, so OnModeChange can restore them after a mode with
            // fixed points was tried.
            side.held[i] = texts.value(side.calibration[i]);
            StoreNode(channel.nodes[5 + i], side.held[i]);
        }
    }
    return true;
}

// The mode goes first and the texts after it: selecting a mode may fill in its calibration points
// and the default average, and the stored values must replace those.
void CAnalogADDADlg::ShowChannel(Side& side) {
    const SpecChannel& channel = Channel(side, side.shown);
    // Setting the index signals only when it changes, so OnModeChange is also called directly; if
    // the signal already ran it, the second call returns at once. A mode the list lacks leaves no
    // selection, and StoreChannel then keeps the channel unchanged.
    if (SelectMode(side.mode, channel.nodes[side.input ? 0 : 1].wValue))
        OnModeChange(side);
    if (side.input) {
        side.average->setText(NodeText(channel.nodes[2]));
        side.averageD->setText(NodeText(channel.nodes[3]));
    }
    side.valueD->setText(NodeText(channel.nodes[4]));
    for (size_t i = 0; i < 4; ++i) {
        side.held[i] = NodeText(channel.nodes[5 + i]);
        side.calibration[i]->setText(side.held[i]);
    }
}

void CAnalogADDADlg::OnOK() {
    if (!m_bOpened) {
        CAnalogModuleDlgBase::OnOK();
        return;
    }
    if (!UpdateData(true))
        return;
    QString error, identify, version;
    // All three module items are read before the first one is stored, so a bad number changes
    // nothing in the record.
    if (!ReadD(m_pError, error) || !ReadD(m_pIdentify, identify) || !ReadD(m_pVersion, version))
        return;
    if (m_in.count > 0) {
        m_module.M[0].byUsed = 0;
        if (m_pSpeed->currentIndex() == 1 || m_pSpeed->currentIndex() == 2) {
            m_module.M[0].byUsed = 1;
            m_module.M[0].wValue = quint16(m_pSpeed->currentIndex() - 1);
        }
    }
    StoreNode(m_module.M[3], error);
    StoreNode(m_module.M[1], identify);
    StoreNode(m_module.M[2], version);
    // A refusal here comes after the module items were written to the copy. The dialog stays open
    // and the next OK writes them again.
    if ((m_in.count > 0 && !StoreChannel(m_in)) || (m_out.count > 0 && !StoreChannel(m_out)))
        return;
    CAnalogModuleDlgBase::OnOK();
}

// Numbers the other D items upwards from the identification register, which is why that one must
// be filled in. With 100 there, version gets 101, error state 102, and the open channels continue
// from 103.
void CAnalogADDADlg::OnAutoAssign() {
    if (!UpdateData(true))
        return;
    QString identify;
    if (!ReadD(m_pIdentify, identify))
        return;
    if (identify.isEmpty()) {
        platform::MessageBoxByKey(u"210428"_qs, platform::MB_OK);
        CDataExchange::FocusAndSelect(m_pIdentify);
        return;
    }
    // Describes a side's shown channel by its array position, its selected mode and its D texts. A
    // side without channels keeps position -1, which matches no channel; one without a selected
    // mode counts as not open.
    const auto shown = [this](Side& side, std::vector<QString>& texts) {
        ShownChannelTexts result;
        if (side.count == 0)
            return result;
        result.position = side.first + side.shown;
        const std::optional<quint16> mode = SelectedMode(side.mode);
        result.open = mode && *mode != side.closed;
        for (QLineEdit* edit : {side.averageD, side.valueD})
            if (edit)
                texts.push_back(edit->text());
        return result;
    };
    std::vector<QString> inTexts, outTexts;
    ShownChannelTexts in = shown(m_in, inTexts);
    ShownChannelTexts out = shown(m_out, outTexts);
    // The pointers are taken only now that the vectors are complete, since a growing vector would
    // move its strings.
    for (QString& text : inTexts)
        in.items.push_back(&text);
    for (QString& text : outTexts)
        out.items.push_back(&text);
    // Channels not on display get their numbers in the record at once, while the shown ones change
    // only in the local texts copied to the edits below.
    AssignConsecutiveD(m_module, RangedValue(identify) + 1, m_nLastD, {&m_strVersion, &m_strError},
                       m_in.closed, m_out.closed, in, out, false);
    // The texts keep the order in which they were collected: average D, then value D for an input,
    // value D alone for an output.
    if (m_in.count > 0) {
        m_in.averageD->setText(inTexts[0]);
        m_in.valueD->setText(inTexts[1]);
    }
    if (m_out.count > 0)
        m_out.valueD->setText(outTexts[0]);
    DoDataExchange(false);
}
