/*
 * Edits the settings of two serial ports that are packed into 16-bit start-parameter words.
 * OnInitDialog loads the words into m_words, unpacks them port by port into a tagScomPort and
 * fills that port's copy of the controls. Store goes the opposite way: controls to tagScomPort,
 * PackScomPort into m_words, and the words back into the module's start parameters. Codes without
 * a list entry are replaced on unpacking, while typed numbers are limited on packing. The bit
 * layout lives in UnpackScomPort and PackScomPort alone, so the two have to change together.
 */
#include "ladrion/sysblock/extscomdlg.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/fieldbus/ethercatdevice.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// The mask ignores index bits 4 to 14, so 0x8010 matches as 0x8000 does, while 0x8001 does not.
// The sub-index limits keep bySub - 1 within the 15 words.
bool IsScomWord(const tagStartParam& param) {
    return (param.wIndex & 0x800F) == 0x8000 && param.bySub >= 1 && param.bySub <= 15;
}

// The baud list's entries 0 to 5 are stored as codes 3 to 8.
constexpr int kBaudCodeOffset = 3;
constexpr int kBaudCount = 6;
constexpr int kSubIndexKept = 8;

// The first of a port's seven words.
size_t PortBase(int port) {
    // Port 0 has words 0 to 6 and port 1 words 8 to 14. Word 7 between them is sub-index 8, which
    // StoreScomWords leaves alone.
    return port == 0 ? 0 : 8;
}

// Also catches the negative results of subtracting a code offset: baud code 0 gives 0 - 3 = -3,
// and so entry 0.
int InList(int index, int count) {
    return index >= 0 && index < count ? index : 0;
}

// Must match the number of port type entries that OnInitDialog puts in each port's list; otherwise
// the index could point past the list.
int PortTypeCount(int port) {
    return port == 0 ? 2 : 3;
}

constexpr int RowTop(int row) {
    return 21 + row * 26;
}

const std::vector<tagTemplateControl>& Port() {
    using namespace tpl;
    static const std::vector<tagTemplateControl> controls = [] {
        std::vector<tagTemplateControl> c{Group(CExtScomDlg::IDC_PORT_GROUP, {7, 7, 567, 121})};
        // The order decides the place, three to a row: entry 7, the read timeout, goes to row 7 /
        // 3 = 2, column 7 % 3 = 1.
        const struct {
            int label, id;
            bool list;
        } items[] = {
            {2388, CExtScomDlg::IDC_PROTOCOL, true},       {2389, CExtScomDlg::IDC_PORT_TYPE, true},
            {2390, CExtScomDlg::IDC_BAUD, true},           {2391, CExtScomDlg::IDC_DATA_BITS, true},
            {2392, CExtScomDlg::IDC_PARITY, true},         {2393, CExtScomDlg::IDC_STOP_BITS, true},
            {2394, CExtScomDlg::IDC_STATION, false},       {2395, CExtScomDlg::IDC_READ_TIMEOUT, true},
            {2396, CExtScomDlg::IDC_BYTE_INTERVAL, false}, {2397, CExtScomDlg::IDC_RESPONSE_TIMEOUT, false},
            {2398, CExtScomDlg::IDC_POLL_DELAY, false},    {2399, CExtScomDlg::IDC_REPLY_DELAY, false},
        };
        for (size_t i = 0; i < std::size(items); ++i) {
            const int row = int(i / 3), column = int(i % 3);
            c.push_back(Label(items[i].label, RowTop(row), column));
            c.push_back(items[i].list ? Combo(items[i].id, RowTop(row), column)
                                      : Edit(items[i].id, RowTop(row), column));
        }
        return c;
    }();
    return controls;
}

// The wide type hands the number on unchanged, so that PackScomPort can limit it before it is
// narrowed to 16 bits.
qint64 ReadNumber(const QLineEdit* edit) {
    return g_StrToInt32(edit->text());
}

} // namespace

ScomWords LoadScomWords(const tagEtherCATModule& module) {
    // Words without a matching start parameter stay 0 and are then unpacked like any other value.
    ScomWords words{};
    for (const tagStartParam& param : module.lstStartParam)
        if (IsScomWord(param))
            words[size_t(param.bySub - 1)] = quint16(param.dwValue);
    return words;
}

void StoreScomWords(tagEtherCATModule& module, const ScomWords& words) {
    for (tagStartParam& param : module.lstStartParam)
        if (IsScomWord(param) && param.bySub != kSubIndexKept)
            param.dwValue = words[size_t(param.bySub - 1)];
}

tagScomPort UnpackScomPort(const ScomWords& words, int port) {
    const auto* w = &words[PortBase(port)];
    tagScomPort p;
    // In word 0, bits 0 to 2 are the protocol, bits 3 and 4 the port type and bits 8 to 11 the
    // baud code. 0x0509 gives protocol 1, port type 1 and code 5, which is entry 2, 19200.
    p.protocol = InList(w[0] & 0x7, 3);
    p.portType = InList((w[0] >> 3) & 0x3, PortTypeCount(port));
    p.baud = InList(((w[0] >> 8) & 0xF) - kBaudCodeOffset, kBaudCount);
    // In word 1, bits 1 and 2 are the parity and bits 3 and 4 the number of stop bits, which
    // counts from 1 while the list counts from 0. 0x0A gives parity 1 and one stop bit.
    p.parity = InList((w[1] >> 1) & 0x3, 3);
    p.stopBits = InList(((w[1] >> 3) & 0x3) - 1, 2);
    p.byteInterval = w[2];
    p.responseTimeout = w[3];
    p.pollDelay = w[4];
    // Word 5 is shared: bit 0 is the read-timeout choice and the high byte the station, so 0x1101
    // gives choice 1 and station 17.
    p.readTimeout = w[5] & 0x1;
    p.station = w[5] >> 8;
    p.replyDelay = w[6];
    return p;
}

void PackScomPort(const tagScomPort& p, ScomWords& words, int port) {
    auto* w = &words[PortBase(port)];
    // Expects list indexes within their lists, as nothing here limits them. Protocol 1, port type
    // 1 and baud entry 2 give 1 + 8 + 256 * 5 = 1289, or 0x0509. The word is built anew and not
    // merged with its old value.
    w[0] = quint16(p.protocol + 8 * p.portType + 256 * (p.baud + kBaudCodeOffset));
    // Data bits: always 8 (bit 0 clear).
    w[1] = quint16(2 * p.parity + 8 * p.stopBits + 8);
    w[2] = quint16(std::clamp<qint64>(p.byteInterval, 0, 10000));
    w[3] = quint16(std::clamp<qint64>(p.responseTimeout, 10, 65535));
    w[4] = quint16(std::clamp<qint64>(p.pollDelay, 0, 65535));
    // The lower limit of 1 applies to a disabled station edit too: its "0" is stored as 1. At the
    // upper limit the word is 247 * 256 + 1 = 63233 at most, so it fits 16 bits.
    w[5] = quint16(p.readTimeout + 256 * std::clamp<qint64>(p.station, 1, 247));
    w[6] = quint16(std::clamp<qint64>(p.replyDelay, 0, 65535));
}

// The dialog keeps a reference to the module and writes to it in Store, so the module has to
// outlive the dialog.
CExtScomDlg::CExtScomDlg(tagEtherCATModule& module, QWidget* parent)
    : CModuleChannelDlg(IDD, parent), m_module(module) {
    CreateTemplateControls(*this, Port(), {581, 135});
    CreateTemplateControls(*this, std::vector{tpl::Button(IDC_HIDDEN_BUTTON, {524, 114, 40, 12})},
                           {581, 135});
}

bool CExtScomDlg::OnInitDialog() {
    if (!CModuleChannelDlg::OnInitDialog())
        return false;
    setWindowTitle(m_module.strName);
    GetDlgItem(IDC_HIDDEN_BUTTON)->hide();
    m_words = LoadScomWords(m_module);
    // The distance from one port's group to the next, taken from the real height of the first
    // group plus a gap of 10.
    const int step = GetDlgItem(IDC_PORT_GROUP)->height() + 10;
    // Ctl looks controls up in m_groups, so the groups must be built before the loop below uses
    // them.
    m_groups.Build(*this, Port(), kScomPorts, step);
    const struct {
        int label;
        const char* key;
    } labels[] = {{2388, "1164"}, {2389, "1168"}, {2390, "382"},  {2391, "384"},
                  {2392, "383"},  {2393, "385"},  {2394, "387"},  {2395, "1169"},
                  {2396, "1172"}, {2397, "1173"}, {2398, "1174"}, {2399, "1175"}};
    for (int port = 0; port < kScomPorts; ++port) {
        const tagScomPort p = UnpackScomPort(m_words, port);
        auto* group = Ctl<QGroupBox>(port, IDC_PORT_GROUP);
        group->setTitle(u"COM%1"_qs.arg(port));
        group->setFont(GetBoldFont());
        for (const auto& l : labels)
            Ctl<QLabel>(port, l.label)->setText(SysText(l.key));
        auto* protocol = Ctl<QComboBox>(port, IDC_PROTOCOL);
        SetItems(protocol, KeyTexts({"1165", "1166", "1167"}));
        protocol->setCurrentIndex(p.protocol);
        auto* type = Ctl<QComboBox>(port, IDC_PORT_TYPE);
        SetItems(type, port == 0 ? QStringList{u"0:RS232"_qs, u"1:RS485"_qs}
                                 : QStringList{u"0:RS232"_qs, u"1:RS485"_qs, u"2:RS422"_qs});
        type->setCurrentIndex(p.portType);
        auto* baud = Ctl<QComboBox>(port, IDC_BAUD);
        SetItems(baud, {u"4800"_qs, u"9600"_qs, u"19200"_qs, u"38400"_qs, u"57600"_qs, u"115200"_qs});
        baud->setCurrentIndex(p.baud);
        auto* dataBits = Ctl<QComboBox>(port, IDC_DATA_BITS);
        SetItems(dataBits, {u"8"_qs, u"9"_qs});
        // Shown for information only: the list is fixed at 8, PackScomPort writes 8 in any case,
        // and Store does not read it.
        dataBits->setCurrentIndex(0);
        dataBits->setEnabled(false);
        auto* parity = Ctl<QComboBox>(port, IDC_PARITY);
        SetItems(parity, KeyTexts({"393", "394", "395"}));
        parity->setCurrentIndex(p.parity);
        auto* stop = Ctl<QComboBox>(port, IDC_STOP_BITS);
        SetItems(stop, {u"1"_qs, u"2"_qs});
        stop->setCurrentIndex(p.stopBits);
        Ctl<QLineEdit>(port, IDC_STATION)->setText(QString::number(p.station));
        // Comes after the protocol and the station text are set. Under protocol entry 1 the loaded
        // station stays, under the others it gives way to "0" and the edit is disabled.
        UpdateStationEdit(port);
        auto* readTimeout = Ctl<QComboBox>(port, IDC_READ_TIMEOUT);
        SetItems(readTimeout, KeyTexts({"1170", "1171"}));
        readTimeout->setCurrentIndex(p.readTimeout);
        Ctl<QLineEdit>(port, IDC_BYTE_INTERVAL)->setText(QString::number(p.byteInterval));
        Ctl<QLineEdit>(port, IDC_RESPONSE_TIMEOUT)->setText(QString::number(p.responseTimeout));
        Ctl<QLineEdit>(port, IDC_POLL_DELAY)->setText(QString::number(p.pollDelay));
        Ctl<QLineEdit>(port, IDC_REPLY_DELAY)->setText(QString::number(p.replyDelay));
        // Connected after the list is filled and its entry chosen, so that only later changes of
        // protocol call UpdateStationEdit.
        connect(protocol, &QComboBox::currentIndexChanged, this, [this, port] { UpdateStationEdit(port); });
    }
    // The template has room for one port, so the dialog grows by one step for each further one.
    ShowGrown((kScomPorts - 1) * step, 0);
    return true;
}

void CExtScomDlg::UpdateStationEdit(int port) {
    const bool stationProtocol = Ctl<QComboBox>(port, IDC_PROTOCOL)->currentIndex() == 1;
    auto* station = Ctl<QLineEdit>(port, IDC_STATION);
    // Keeps a loaded or typed station. Once another protocol has disabled the edit, its text is
    // lost, and going back to entry 1 shows "1" and not the earlier number.
    if (stationProtocol && station->isEnabled())
        return;
    station->setEnabled(stationProtocol);
    station->setText(stationProtocol ? u"1"_qs : u"0"_qs);
}

void CExtScomDlg::Store() {
    for (int port = 0; port < kScomPorts; ++port) {
        tagScomPort p;
        p.protocol = Ctl<QComboBox>(port, IDC_PROTOCOL)->currentIndex();
        p.portType = Ctl<QComboBox>(port, IDC_PORT_TYPE)->currentIndex();
        p.baud = Ctl<QComboBox>(port, IDC_BAUD)->currentIndex();
        p.parity = Ctl<QComboBox>(port, IDC_PARITY)->currentIndex();
        p.stopBits = Ctl<QComboBox>(port, IDC_STOP_BITS)->currentIndex();
        p.readTimeout = Ctl<QComboBox>(port, IDC_READ_TIMEOUT)->currentIndex();
        p.station = ReadNumber(Ctl<QLineEdit>(port, IDC_STATION));
        p.byteInterval = ReadNumber(Ctl<QLineEdit>(port, IDC_BYTE_INTERVAL));
        p.responseTimeout = ReadNumber(Ctl<QLineEdit>(port, IDC_RESPONSE_TIMEOUT));
        p.pollDelay = ReadNumber(Ctl<QLineEdit>(port, IDC_POLL_DELAY));
        p.replyDelay = ReadNumber(Ctl<QLineEdit>(port, IDC_REPLY_DELAY));
        // Both ports are packed into m_words before a single write to the module.
        PackScomPort(p, m_words, port);
    }
    StoreScomWords(m_module, m_words);
}
