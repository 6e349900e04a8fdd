/*
 * Lets the user edit a serial port block for a network in which station 0 is the master. The
 * constructor builds the controls, OnInitDialog fills them from the block or with defaults, and
 * OnOK checks them and writes the block back. A mode number is shown as a layer plus a row in that
 * layer's list, and nnrules converts both ways. The stop bits follow the parity, and the network
 * settings are enabled for the master alone. The caller's block is changed only after the checks
 * have passed, and it may be null.
 */
#include "ladrion/ports/kelbusdlg.h"

#include "ladrion/ports/nnrules.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/sysblock/serialportsetting.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/spinbutton.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
// Indexes into the block's w array; OnInitDialog and OnOK must agree on them.
enum Word { kStationWord = 1, kRetriesWord = 3, kModeWord = 4, kDelayWord = 5, kStationsWord = 6 };
constexpr quint8 kDefaultFormat = 0x20; // 38400, even parity
constexpr int kDefaultMode = 3;
constexpr int kDefaultRetries = 3;
constexpr int kDefaultStations = 8;
// The list's rows 0 to 31 are the station numbers themselves, so the stored word serves directly
// as the row.
constexpr int kLastStation = 31;

} // namespace

CKelbusDlg::CKelbusDlg(tagSerialPortSetting* block, int port, QWidget* parent)
    : CScrollDialog(IDD, parent), m_pBlock(block), m_nPort(port) {
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    QGridLayout* serial =
        portblock::MakeSerialGroup(client, {2388, 2389, 2390, 2391}, {1319, 1320, 1321, 1322}, m_lists);
    layout->addWidget(serial->parentWidget());
    // The user cannot change these two: data is held at row 0, and stop follows the parity through
    // OnParityChange.
    m_lists.data->setEnabled(false);
    m_lists.stop->setEnabled(false);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    m_pStation = portblock::AddListRow(grid, 2392, "387", IDC_STATION);
    for (int station = 0; station <= kLastStation; ++station)
        m_pStation->addItem(QString::number(station));
    m_pStations = portblock::AddNumberRow(grid, 2393, "490", IDC_STATIONS, 1078, 1, 32);
    m_pDelay = portblock::AddNumberRow(grid, 2394, "491", IDC_DELAY, 1324, 0, 2500);
    m_pRetries = portblock::AddNumberRow(grid, 2395, "390", IDC_RETRIES, 1325, 0, 100);
    int row = grid->rowCount();
    grid->addWidget(WithControlId(new QLabel(portblock::Text("492"), client), 2396), row, 0);
    auto* radios = new QVBoxLayout;
    // The group makes the three radio buttons exclusive, so Layer() finds at most one checked.
    auto* layerGroup = new QButtonGroup(this);
    const char* layerKeys[3] = {"494", "495", "496"};
    for (int layer = 0; layer < 3; ++layer) {
        m_layers[size_t(layer)] = WithControlId(new QRadioButton(portblock::Text(layerKeys[layer]), client),
                                                kLayerIds[size_t(layer)]);
        layerGroup->addButton(m_layers[size_t(layer)]);
        radios->addWidget(m_layers[size_t(layer)]);
        // setChecked() does not emit clicked, so ShowMode has to call ShowLayer itself.
        connect(m_layers[size_t(layer)], &QRadioButton::clicked, this, [this, layer] { ShowLayer(layer); });
    }
    grid->addLayout(radios, row, 1);
    row = grid->rowCount();
    grid->addWidget(WithControlId(new QLabel(portblock::Text("493"), client), 2397), row, 0);
    // The three lists share one place; the chosen layer's is shown.
    auto* modes = new QHBoxLayout;
    for (int layer = 0; layer < 3; ++layer) {
        m_modes[size_t(layer)] = WithControlId(new QComboBox(client), kModeListIds[size_t(layer)]);
        m_modes[size_t(layer)]->addItems(nnrules::ModeTexts(layer));
        modes->addWidget(m_modes[size_t(layer)]);
    }
    grid->addLayout(modes, row, 1);
    layout->addLayout(portblock::MakeButtonRow(this, client, IDC_DEFAULT, [this] { OnDefault(); }));
    // activated fires for the user's choices and not for setCurrentIndex(), so showing a stored
    // format does not trigger OnParityChange and overwrite its stop bits.
    connect(m_lists.parity, &QComboBox::activated, this, [this] { OnParityChange(); });
    // This signal also fires on changes made by code, as when the first item was added above.
    // Connecting it last keeps OnStationChange from running before the edits, radio buttons and
    // lists it touches exist.
    connect(m_pStation, &QComboBox::currentIndexChanged, this, [this] { OnStationChange(); });
    client->resize(client->sizeHint().expandedTo(QSize(300, 0)));
}

bool CKelbusDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(portblock::Text("489"));
    // OnOK sets kNNMark when it stores the settings. Without the mark the words are not read as
    // settings, and the defaults are shown.
    if (!m_pBlock || !portblock::HasMark(portblock::FlagByte(*m_pBlock), portblock::kNNMark)) {
        OnDefault();
        return true;
    }
    portblock::Format format = portblock::DecodeFormat(portblock::FormatByte(*m_pBlock));
    format.data = 0; // the link always runs eight data bits
    portblock::ShowFormat(m_lists, format);
    m_pStation->setCurrentIndex(int(m_pBlock->w[kStationWord]));
    m_pRetries->setText(QString::number(m_pBlock->w[kRetriesWord]));
    m_pDelay->setText(QString::number(m_pBlock->w[kDelayWord]));
    m_pStations->setText(QString::number(m_pBlock->w[kStationsWord]));
    ShowMode(m_pBlock->w[kModeWord]);
    // Called directly because selecting the row the list already has, such as 0, emits no signal
    // and would leave the enabled states unset.
    OnStationChange();
    return true;
}

// Changes the controls only; the block keeps its values until OnOK.
void CKelbusDlg::OnDefault() {
    portblock::ShowFormat(m_lists, portblock::DecodeFormat(kDefaultFormat));
    m_pStation->setCurrentIndex(0);
    m_pRetries->setText(QString::number(kDefaultRetries));
    m_pDelay->setText(QString::number(0));
    m_pStations->setText(QString::number(kDefaultStations));
    ShowMode(kDefaultMode);
    OnStationChange();
}

// Splits the mode into layer and row, the reverse of ModeOfChoice in OnOK. The lists of the other
// two layers keep their rows.
void CKelbusDlg::ShowMode(int mode) {
    const nnrules::RefreshChoice choice = nnrules::ChoiceOfMode(mode);
    m_layers[size_t(choice.layer)]->setChecked(true);
    m_modes[size_t(choice.layer)]->setCurrentIndex(choice.index);
    ShowLayer(choice.layer);
}

void CKelbusDlg::ShowLayer(int layer) {
    for (int l = 0; l < 3; ++l)
        m_modes[size_t(l)]->setVisible(l == layer);
}

// The result indexes m_modes, so a valid layer is returned even when no button is checked.
int CKelbusDlg::Layer() const {
    for (int l = 0; l < 3; ++l)
        if (m_layers[size_t(l)]->isChecked())
            return l;
    return nnrules::kSingleLayer;
}

void CKelbusDlg::OnParityChange() {
    // Parity row 0 takes stop row 1, and the other parity rows take stop row 0.
    m_lists.stop->setCurrentIndex(m_lists.parity->currentIndex() == 0 ? 1 : 0);
}

void CKelbusDlg::OnStationChange() {
    // The disabled controls keep their contents, so going back to station 0 brings the earlier
    // values back.
    const bool master = m_pStation->currentIndex() == 0;
    for (QLineEdit* edit : {m_pStations, m_pDelay, m_pRetries})
        portblock::EnableWithSpin(edit, master);
    for (QRadioButton* radio : m_layers)
        radio->setEnabled(master);
    for (QComboBox* list : m_modes)
        list->setEnabled(master);
}

void CKelbusDlg::OnOK() {
    qint32 stations = 0, delay = 0, retries = 0;
    CDataExchange dx(true);
    // All three numbers are read for every station, since OnOK stores them even when their fields
    // are disabled. If dx rejects one, the dialog stays open.
    dx.Number(m_pStations, stations).Number(m_pDelay, delay).Number(m_pRetries, retries);
    if (!dx.Ok())
        return;
    const int layer = Layer();
    const int mode = nnrules::ModeOfChoice(layer, m_modes[size_t(layer)]->currentIndex());
    const int station = m_pStation->currentIndex();
    // The ranges are checked for the master only. The station limit depends on the mode, which is
    // why the mode is worked out first; each refusal returns before the block is touched.
    if (station == 0) {
        if (stations < 1) {
            RefuseField(m_pStations, {}, "210658");
            return;
        }
        if (stations > nnrules::StationLimit(mode)) {
            RefuseField(m_pStations, {}, "210387", mode, nnrules::StationLimit(mode));
            return;
        }
        if (delay < 0 || delay > 2500) {
            RefuseField(m_pDelay, {}, "210315", 0, 2500);
            return;
        }
        if (retries < 0 || retries > 100) {
            RefuseField(m_pRetries, {}, "210315", 0, 100);
            return;
        }
    }
    if (m_pBlock) {
        portblock::Format format = portblock::ReadFormat(m_lists);
        format.data = 0;
        // The mark goes in together with the format, so that OnInitDialog will read the words
        // below the next time.
        portblock::SetFormatAndFlag(*m_pBlock, portblock::EncodeFormat(format), portblock::kNNMark);
        m_pBlock->w[kStationWord] = quint16(station);
        m_pBlock->w[kRetriesWord] = quint16(retries);
        m_pBlock->w[kModeWord] = quint16(mode);
        m_pBlock->w[kDelayWord] = quint16(delay);
        m_pBlock->w[kStationsWord] = quint16(stations);
    }
    // Without a block the dialog still closes with IDOK, having checked the input and stored
    // nothing.
    done(IDOK);
}
