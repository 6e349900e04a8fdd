/*
 * Shows and stores the counter parameters through one working copy, m_values, which holds an array
 * of raw 32-bit values per channel. LoadSlot or LoadRack sizes and fills that copy from the
 * record, FillChannel puts a channel's values into its controls, ReadChannel takes them back, and
 * StoreSlot or StoreRack writes the copy to the record. A load has to come first, since the other
 * steps index into the copy and do not size it. Both record kinds meet in the same parameter
 * numbers, so the control code does not need to know which one is being edited. The control
 * positions come from static tables built on first use.
 */
#include "ladrion/sysblock/exthcdlg.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/sysblock/extmodule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Label top of template row r (1 and 2 are the check box rows).
constexpr int RowTop(int row) {
    // The two check box rows lie 14 units apart and the other rows 26. Row 3 starts at 106 and row
    // 13 at 106 + 10 * 26 = 366, which still fits the channel group that ends at 62 + 334 = 396.
    return row == 1 ? 76 : row == 2 ? 90 : 106 + (row - 3) * 26;
}

// The labels of the parameter controls, by control.
constexpr std::pair<int, int> kParamLabels[] = {
    {CExtHcDlg::IDC_COUNTER_TYPE, 2391},   {CExtHcDlg::IDC_DIRECTION, 2392},
    {CExtHcDlg::IDC_INPUT_TYPE, 2393},     {CExtHcDlg::IDC_DIN0, 2394},
    {CExtHcDlg::IDC_DIN1, 2395},           {CExtHcDlg::IDC_DOUT0, 2396},
    {CExtHcDlg::IDC_DOUT0_ERROR, 2397},    {CExtHcDlg::IDC_DIFF_FILTER, 2398},
    {CExtHcDlg::IDC_DIGITAL_FILTER, 2399}, {CExtHcDlg::IDC_COMPARE_WIDTH, 2400},
    {CExtHcDlg::IDC_COUNTER_MAX, 2401},    {CExtHcDlg::IDC_COUNTER_MIN, 2415},
};
// Linear search, also used by FillChannel to find the label whose text it sets. A control needs an
// entry in the table above before it is used here, because an unlisted one gives 0, which is no
// label of this dialog.
constexpr int LabelOf(int id) {
    for (const auto& [control, label] : kParamLabels)
        if (control == id)
            return label;
    return 0;
}

// Identification and version in the first column, error status and the assignment button in the second.
const std::vector<tagTemplateControl>& ModuleControls() {
    static const std::vector<tagTemplateControl> controls =
        ModuleOperandControls({{{7, 0}, {33, 0}, {7, 1}}}, {200, 41, 182, 14});
    return controls;
}

// The layout of one channel. The constructor and ChannelControls both take it from here, so a
// control added to this table reaches both.
const std::vector<tagTemplateControl>& Channel() {
    using namespace tpl;
    // In the order a channel's controls are made (and tabbed through).
    static const std::vector<tagTemplateControl> controls = [] {
        std::vector<tagTemplateControl> c{
            Group(CExtModuleDlg::IDC_CHANNEL_GROUP, {7, 62, 567, 334}),
            Check(2188, RowTop(1), 0),
            Check(2189, RowTop(1), 1),
            Check(2190, RowTop(1), 2),
            Check(2191, RowTop(2), 0),
            Check(2192, RowTop(2), 1),
        };
        // The span is the number of columns the label covers: the DOUT0 error label takes two, the
        // others one.
        const struct {
            int id, row, column, span;
        } combos[] = {{CExtHcDlg::IDC_COUNTER_TYPE, 3, 0, 1}, {CExtHcDlg::IDC_DIRECTION, 3, 1, 1},
                      {CExtHcDlg::IDC_INPUT_TYPE, 3, 2, 1},   {CExtHcDlg::IDC_DIN0, 4, 0, 1},
                      {CExtHcDlg::IDC_DIN1, 4, 1, 1},         {CExtHcDlg::IDC_DOUT0, 5, 0, 1},
                      {CExtHcDlg::IDC_DOUT0_ERROR, 5, 1, 2}};
        for (const auto& k : combos) {
            c.push_back(Label(LabelOf(k.id), RowTop(k.row), k.column, k.span));
            c.push_back(Combo(k.id, RowTop(k.row), k.column));
        }
        const struct {
            int id, row, column;
        } edits[] = {{CExtHcDlg::IDC_DIFF_FILTER, 6, 0},
                     {CExtHcDlg::IDC_DIGITAL_FILTER, 6, 1},
                     {CExtHcDlg::IDC_COMPARE_WIDTH, 6, 2},
                     {CExtHcDlg::IDC_COUNTER_MAX, 7, 0},
                     {CExtHcDlg::IDC_COUNTER_MIN, 7, 1}};
        for (const auto& e : edits) {
            c.push_back(Label(LabelOf(e.id), RowTop(e.row), e.column));
            c.push_back(Edit(e.id, RowTop(e.row), e.column));
        }
        // The operands fill rows 8 to 13 in table order, the last row from its second column.
        for (size_t i = 0; i < kCounterOperands.size(); ++i) {
            // Place 15, the first column of row 13, stays empty. Operand 14 is at place 14 (row
            // 12, column 2), and operand 15 moves on to place 16 (row 13, column 1).
            const size_t place = i < 15 ? i : i + 1;
            const int row = 8 + int(place / 3);
            const int column = int(place % 3);
            c.push_back(Label(kCounterOperands[i].labelId, RowTop(row), column));
            c.push_back(Edit(kCounterOperands[i].editId, RowTop(row), column));
        }
        return c;
    }();
    return controls;
}

// DIN function codes: items 0 to 5 are codes 0 to 5, the last item code 15 (6 shows it as well).
int DinItem(quint32 code) {
    // The result is a list index and not a code. Code 15 gives item 6, and a code the list does
    // not have, such as 9, gives item 0. ReadChannel does the reverse and writes item 6 as 15, so
    // a stored 6 becomes 15 once the channel is read back.
    if (code <= 5)
        return int(code);
    return code == 6 || code == 15 ? 6 : 0;
}

} // namespace

CExtHcDlg::CExtHcDlg(tagEtherCATModule* slot, SpecModal* rack, QWidget* parent)
    : CExtModuleDlg(IDD, slot, rack, kCounterLayout, parent) {
    CreateTemplateControls(*this, ModuleControls(), {581, 403});
    CreateTemplateControls(*this, Channel(), {581, 403});
}

// The span points into the static vector, so it stays valid after the return.
std::span<const tagTemplateControl> CExtHcDlg::ChannelControls() const {
    return Channel();
}

void CExtHcDlg::LoadSlot(const tagEtherCATModule& slot) {
    // Every value starts at 0, so a parameter the slot has no start parameter for is shown as 0.
    m_values.assign(size_t(m_nChannels), {});
    for (const tagStartParam& param : slot.lstStartParam) {
        int channel = 0;
        const int k = ParamNumber(param, 0x800F, channel);
        // The low four index bits can give numbers up to 15, but there are only 11 parameters. The
        // upper check keeps 11 to 15 from indexing past the arrays, and a negative number marks a
        // start parameter that is not one of these.
        if (k >= 0 && k < PARAM_COUNT)
            m_values[size_t(channel)][size_t(k)] = ParamBits(param.dwValue, kParamBits[size_t(k)]);
    }
}

// Uses the same test as LoadSlot, so exactly the entries that were read are written. Values are
// put into existing start parameters; none is added, and the rest of the list stays as it is.
void CExtHcDlg::StoreSlot(tagEtherCATModule& slot) {
    for (tagStartParam& param : slot.lstStartParam) {
        int channel = 0;
        const int k = ParamNumber(param, 0x800F, channel);
        if (k >= 0 && k < PARAM_COUNT)
            param.dwValue = ParamBits(m_values[size_t(channel)][size_t(k)], kParamBits[size_t(k)]);
    }
}

// Maps the rack record's separate arrays to parameter numbers. StoreRack has to use the same
// pairs, so a change to one belongs in the other too.
void CExtHcDlg::LoadRack(const SpecModal& rack) {
    m_values.assign(size_t(m_nChannels), {});
    for (size_t c = 0; c < m_values.size(); ++c) {
        auto& v = m_values[c];
        v[PARAM_MODE] = rack.A[c];
        v[PARAM_DIFF_FILTER] = rack.W[3][c];
        v[PARAM_DIGITAL_FILTER] = rack.W[4][c];
        v[PARAM_DIN0] = rack.B[c];
        v[PARAM_DIN1] = rack.C[c];
        v[PARAM_DOUT0] = rack.F[c];
        v[PARAM_DOUT0_ERROR] = rack.G[c];
        v[PARAM_COMPARE_WIDTH] = rack.W[0][c];
        v[PARAM_FAULTS] = rack.W[2][c];
        // The limits are signed in the record but kept as bit patterns here: -1 becomes
        // 4294967295, and StoreRack's cast turns it back into -1.
        v[PARAM_MAX] = quint32(rack.V[4][c]);
        v[PARAM_MIN] = quint32(rack.V[5][c]);
    }
}

// The casts narrow each value to the width of its field in the record. W[1] is not touched, as it
// has no parameter in this dialog.
void CExtHcDlg::StoreRack(SpecModal& rack) {
    for (size_t c = 0; c < m_values.size(); ++c) {
        const auto& v = m_values[c];
        rack.A[c] = quint8(v[PARAM_MODE]);
        rack.W[3][c] = quint16(v[PARAM_DIFF_FILTER]);
        rack.W[4][c] = quint16(v[PARAM_DIGITAL_FILTER]);
        rack.B[c] = quint8(v[PARAM_DIN0]);
        rack.C[c] = quint8(v[PARAM_DIN1]);
        rack.F[c] = quint8(v[PARAM_DOUT0]);
        rack.G[c] = quint8(v[PARAM_DOUT0_ERROR]);
        rack.W[0][c] = quint16(v[PARAM_COMPARE_WIDTH]);
        rack.W[2][c] = quint16(v[PARAM_FAULTS]);
        rack.V[4][c] = qint32(v[PARAM_MAX]);
        rack.V[5][c] = qint32(v[PARAM_MIN]);
    }
}

void CExtHcDlg::FillChannel(int c) {
    const auto& v = m_values[size_t(c)];
    // The order of the texts has to match kFaultBits, because box i takes text i and bit i. The
    // bits are not consecutive: the second box stands for 0x04, not 0x02.
    static const char* const kFaultKeys[] = {"1073", "1074", "1075", "1076", "1077"};
    for (int i = 0; i < 5; ++i) {
        auto* box = Ctl<QCheckBox>(c, IDC_FAULT_FIRST + i);
        box->setText(SysText(kFaultKeys[i]));
        box->setChecked(v[PARAM_FAULTS] & kFaultBits[size_t(i)]);
    }
    const struct {
        int id;
        const char* label;
    } labels[] = {{IDC_COUNTER_TYPE, "1078"},  {IDC_DIRECTION, "1079"},   {IDC_INPUT_TYPE, "1082"},
                  {IDC_DIN0, "1085"},          {IDC_DIN1, "1092"},        {IDC_DOUT0, "1093"},
                  {IDC_DOUT0_ERROR, "1099"},   {IDC_DIFF_FILTER, "1103"}, {IDC_DIGITAL_FILTER, "1104"},
                  {IDC_COMPARE_WIDTH, "1105"}, {IDC_COUNTER_MAX, "1106"}, {IDC_COUNTER_MIN, "1107"}};
    for (const auto& l : labels)
        Ctl<QLabel>(c, LabelOf(l.id))->setText(SysText(l.label));

    auto* type = Ctl<QComboBox>(c, IDC_COUNTER_TYPE);
    // The position in the list is the stored type code, so the texts must keep this order, with
    // 907 ahead of 906.
    SetItems(type, KeyTexts({"903", "904", "905", "907", "906"})
                       << u"A "_qs + SysText("908") << u"B "_qs + SysText("908"));
    // The mode packs three settings: bits 0 to 3 the counter type, bit 4 the direction and bit 5
    // the input type. A mode of 0x32 gives type 2, direction 1 and input type 1.
    SelectOrFirst(type, int(v[PARAM_MODE] & 0x0F));
    auto* direction = Ctl<QComboBox>(c, IDC_DIRECTION);
    SetItems(direction, KeyTexts({"1080", "1081"}));
    direction->setCurrentIndex((v[PARAM_MODE] >> 4) & 1);
    auto* input = Ctl<QComboBox>(c, IDC_INPUT_TYPE);
    SetItems(input, KeyTexts({"1083", "1084"}));
    input->setCurrentIndex((v[PARAM_MODE] >> 5) & 1);
    for (const auto& [id, param] : {std::pair{IDC_DIN0, PARAM_DIN0}, std::pair{IDC_DIN1, PARAM_DIN1}}) {
        auto* din = Ctl<QComboBox>(c, id);
        SetItems(din, KeyTexts({"1086", "1087", "1088", "1089", "1090", "1091", "1121"}));
        din->setCurrentIndex(DinItem(v[size_t(param)]));
    }
    auto* dout = Ctl<QComboBox>(c, IDC_DOUT0);
    SetItems(dout, KeyTexts({"1094", "1095", "1096", "1097", "1098"}));
    SelectOrFirst(dout, int(v[PARAM_DOUT0]));
    auto* error = Ctl<QComboBox>(c, IDC_DOUT0_ERROR);
    SetItems(error, KeyTexts({"1100", "1101", "1102"}));
    SelectOrFirst(error, int(v[PARAM_DOUT0_ERROR]));

    Ctl<QLineEdit>(c, IDC_DIFF_FILTER)->setText(QString::number(v[PARAM_DIFF_FILTER]));
    Ctl<QLineEdit>(c, IDC_DIGITAL_FILTER)->setText(QString::number(v[PARAM_DIGITAL_FILTER]));
    Ctl<QLineEdit>(c, IDC_COMPARE_WIDTH)->setText(QString::number(v[PARAM_COMPARE_WIDTH]));
    // The cast back to signed makes a negative limit appear with its minus sign; without it -1
    // would read 4294967295.
    Ctl<QLineEdit>(c, IDC_COUNTER_MAX)->setText(QString::number(qint32(v[PARAM_MAX])));
    Ctl<QLineEdit>(c, IDC_COUNTER_MIN)->setText(QString::number(qint32(v[PARAM_MIN])));
}

void CExtHcDlg::ReadChannel(int c) {
    auto& v = m_values[size_t(c)];
    // The mask is built anew from the boxes: the first and third checked give 0x01 + 0x08 = 0x09.
    quint32 faults = 0;
    for (int i = 0; i < 5; ++i)
        if (Ctl<QCheckBox>(c, IDC_FAULT_FIRST + i)->isChecked())
            faults |= kFaultBits[size_t(i)];
    v[PARAM_FAULTS] = faults;
    // Puts the mode together as FillChannel takes it apart: type 2 with direction 1 and input type
    // 1 is 2 + 16 + 32 = 50, or 0x32.
    v[PARAM_MODE] = quint32(Ctl<QComboBox>(c, IDC_COUNTER_TYPE)->currentIndex()) +
                    (Ctl<QComboBox>(c, IDC_DIRECTION)->currentIndex() == 1 ? 16u : 0u) +
                    (Ctl<QComboBox>(c, IDC_INPUT_TYPE)->currentIndex() == 1 ? 32u : 0u);
    for (const auto& [id, param] : {std::pair{IDC_DIN0, PARAM_DIN0}, std::pair{IDC_DIN1, PARAM_DIN1}}) {
        const int item = Ctl<QComboBox>(c, id)->currentIndex();
        v[size_t(param)] = item == 6 ? 15u : quint32(item);
    }
    v[PARAM_DOUT0] = quint32(Ctl<QComboBox>(c, IDC_DOUT0)->currentIndex());
    v[PARAM_DOUT0_ERROR] = quint32(Ctl<QComboBox>(c, IDC_DOUT0_ERROR)->currentIndex());
    // These three values are 16 bits wide, so the mask keeps the low half of the number: 70000
    // becomes 4464 and is not limited to 65535.
    v[PARAM_DIFF_FILTER] = g_StrToUInt32(Ctl<QLineEdit>(c, IDC_DIFF_FILTER)->text()) & 0xFFFF;
    v[PARAM_DIGITAL_FILTER] = g_StrToUInt32(Ctl<QLineEdit>(c, IDC_DIGITAL_FILTER)->text()) & 0xFFFF;
    v[PARAM_COMPARE_WIDTH] = g_StrToUInt32(Ctl<QLineEdit>(c, IDC_COMPARE_WIDTH)->text()) & 0xFFFF;
    v[PARAM_MAX] = quint32(g_StrToInt32(Ctl<QLineEdit>(c, IDC_COUNTER_MAX)->text()));
    v[PARAM_MIN] = quint32(g_StrToInt32(Ctl<QLineEdit>(c, IDC_COUNTER_MIN)->text()));
}
