/*
 * Builds module parameter dialogs from lists of controls in dialog units, repeats a channel group
 * once per channel and carries the values between the controls and the module's record.
 * CExtModuleDlg edits either a slot module (m_pSlot) or a rack record (m_pRack), and only the rack
 * record has operands. OnInitDialog loads the record, fixes the height of the first group, lets
 * CChannelGroups copy it downwards and fills the copies. Nothing is written back until the dialog
 * closes, when OnOK runs Store over the same groups.
 */
#include "ladrion/sysblock/modulechannelgroups.h"

#include "ladrion/sysblock/leftmodulecommon.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/sysblock/extmodule.h"
#include "baslet/widgets/buttondlg.h"
#include "baslet/widgets/dialogfont.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace tpl {

namespace {

constexpr int kColumnStep = 187;
constexpr int kColumnWidth = 182;

// Columns start at 13 and 200 with a gap of 5 between them. A span of 2 is 182 + 187 = 369 wide,
// so from column 0 it ends at 382, exactly where column 1 ends.
QRect Cell(int top, int column, int span, int height) {
    return {13 + column * kColumnStep, top, kColumnWidth + (span - 1) * kColumnStep, height};
}

} // namespace

tagTemplateControl Label(int id, int top, int column, int span) {
    return {id, "STATIC", 0, Cell(top, column, span, 8)};
}
tagTemplateControl Edit(int id, int top, int column) {
    // Ten units below the row's top, so a Label given the same top and column fits above the edit
    // with two units to spare. Combo does the same, while Check sits on the top itself.
    return {id, "EDIT", 0, Cell(top + 10, column, 1, 12)};
}
tagTemplateControl Combo(int id, int top, int column) {
    return {id, "COMBOBOX", CScrollDialog::CBS_DROPDOWNLIST, Cell(top + 10, column, 1, 12)};
}
tagTemplateControl Check(int id, int top, int column, int span) {
    return {id, "BUTTON", CScrollDialog::BS_AUTOCHECKBOX, Cell(top, column, span, 10)};
}
tagTemplateControl Radio(int id, const QRect& units) {
    return {id, "BUTTON", CScrollDialog::BS_AUTORADIOBUTTON, units};
}
tagTemplateControl Group(int id, const QRect& units) {
    return {id, "BUTTON", CScrollDialog::BS_GROUPBOX, units};
}
tagTemplateControl Button(int id, const QRect& units) {
    return {id, "BUTTON", 0, units};
}

} // namespace tpl

std::vector<tagTemplateControl> ModuleOperandControls(const std::array<std::pair<int, int>, 3>& places,
                                                      const QRect& assignUnits) {
    std::vector<tagTemplateControl> controls;
    for (size_t i = 0; i < kModuleLevelOperands.size(); ++i) {
        // The places are matched by position, so they must be listed in the order of
        // kModuleLevelOperands.
        const auto [top, column] = places[i];
        controls.push_back(tpl::Label(kModuleLevelOperands[i].labelId, top, column));
        controls.push_back(tpl::Edit(kModuleLevelOperands[i].editId, top, column));
    }
    controls.push_back(tpl::Button(CExtModuleDlg::IDC_AUTO_ASSIGN, assignUnits));
    controls.push_back(tpl::Button(CExtModuleDlg::IDC_HIDDEN_BUTTON, {524, 7, 50, 14}));
    return controls;
}

// The decimal id becomes the object name, which identifies the control afterwards. Qt's default
// tab order and stacking follow creation, so the order of the list counts: a group box belongs
// before the controls it surrounds.
void CreateTemplateControls(CScrollDialog& dialog, std::span<const tagTemplateControl> controls,
                            const QSize& designUnits) {
    QWidget* client = dialog.GetClient();
    for (const tagTemplateControl& control : controls) {
        QWidget* made =
            CScrollDialog::CreateControl(QString::fromLatin1(control.className), control.style, client);
        made->setObjectName(QString::number(control.id));
        made->setGeometry(DialogUnitRect(control.units));
    }
    client->resize(DialogUnitRect(QRect(QPoint(0, 0), designUnits)).size());
}

QStringList KeyTexts(std::initializer_list<const char*> keys) {
    QStringList texts;
    for (const char* key : keys)
        texts << SysText(key);
    return texts;
}

void SetItems(QComboBox* list, const QStringList& items) {
    // Clearing and refilling would emit index changes while the list is half built. The blocker
    // lasts until return, so handlers do not hear of the new selection either.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(items);
}

// Guards against a stored value the list does not have: index 7 in a list of 4 selects entry 0,
// and so does -1. An empty list stays without a selection.
void SelectOrFirst(QComboBox* list, int index) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

// Group 0 is the set of controls already in the dialog, and the others are copies of it, so size,
// hide or disable the originals before calling this. The step is in pixels. An empty copied
// function copies everything; a control it rejects stays null in groups 1 and up. A negative count
// is treated as zero.
void CChannelGroups::Build(CScrollDialog& dialog, std::span<const tagTemplateControl> controls, int groups,
                           int step, const std::function<bool(const tagTemplateControl&)>& copied) {
    m_index.clear();
    m_groups.assign(size_t(std::max(groups, 0)), std::vector<QWidget*>(controls.size(), nullptr));
    std::vector<QRect> places(controls.size());
    for (size_t t = 0; t < controls.size(); ++t) {
        const tagTemplateControl& control = controls[t];
        // An id listed twice keeps its first position, so Get finds the first of the two.
        m_index.emplace(control.id, t);
        if (!m_groups.empty())
            m_groups[0][t] = dialog.GetCtrlWnd(0, control.id, QString::fromLatin1(control.className),
                                               control.style, places[t], 0);
    }
    for (int g = 1; g < groups; ++g) {
        for (size_t t = 0; t < controls.size(); ++t) {
            const tagTemplateControl& control = controls[t];
            QWidget* original = m_groups[0][t];
            if (!original || (copied && !copied(control)))
                continue;
            unsigned style = control.style | CScrollDialog::WS_VISIBLE;
            // A copy takes over the disabled state as it is now; enabling the original later does
            // not reach it.
            if (!original->isEnabled())
                style |= CScrollDialog::WS_DISABLED;
            // Offsets count from the original, not from the previous copy: with a step of 130,
            // group 2 lies 260 lower.
            QRect place = places[t].translated(0, g * step);
            m_groups[size_t(g)][t] =
                dialog.GetCtrlWnd(g, control.id, QString::fromLatin1(control.className), style, place, 0);
        }
    }
}

// Null covers an unknown id, a group out of range and a control that was not copied, so the result
// needs a test wherever one of these can occur.
QWidget* CChannelGroups::Get(int group, int id) const {
    const auto found = m_index.find(id);
    if (found == m_index.end() || group < 0 || group >= Count())
        return nullptr;
    return m_groups[size_t(group)][found->second];
}

CModuleChannelDlg::CModuleChannelDlg(int templateId, QWidget* parent) : CScrollDialog(templateId, parent) {
    m_bIgnoreEnter = true;
    m_bResizable = true;
}

bool CModuleChannelDlg::OnInitDialog() {
    new CButtonDlg(this, 0, IDCANCEL);
    return CScrollDialog::OnInitDialog();
}

void CModuleChannelDlg::OnOK() {
    // The values are read from the controls, so this comes before the base class closes the
    // dialog.
    Store();
    CScrollDialog::OnOK();
}

void CModuleChannelDlg::OnCancel() {
    // No discard: every way of closing stores and confirms.
    OnOK();
}

// Client and window grow by the same amount, which keeps the frame around them unchanged. The
// extra can be negative, when a single channel's group was shortened. Both heights must be set
// before InitWinShow.
void CModuleChannelDlg::ShowGrown(int extra, int initialHeight) {
    m_rcClient.setHeight(m_rcClient.height() + extra);
    m_rcWindow.setHeight(m_rcWindow.height() + extra);
    SetInitSize(0, initialHeight);
    InitWinShow();
}

CExtModuleDlg::CExtModuleDlg(int templateId, tagEtherCATModule* slot, SpecModal* rack,
                             const tagModuleOperandLayout& layout, QWidget* parent)
    : CModuleChannelDlg(templateId, parent), m_pSlot(slot), m_pRack(rack), m_layout(layout) {}

// Covers the label as well as the edit, so that both are left out of the copies for a slot module.
bool CExtModuleDlg::IsOperand(int id) const {
    return std::any_of(m_layout.channel.begin(), m_layout.channel.end(),
                       [id](const tagModuleOperand& op) { return op.editId == id || op.labelId == id; });
}

// Parameters lie from index 0x8000 up and their subindex counts channels from 1. With mask 0xFFFF,
// index 0x8012 and subindex 3 give channel 2 and number 18. Subindex 0, or one above the channel
// count, gives -1; channel has then been written as well and may be out of range, so test the
// result before using it.
int CExtModuleDlg::ParamNumber(const tagStartParam& param, quint16 mask, int& channel) const {
    const int masked = param.wIndex & mask;
    channel = int(param.bySub) - 1;
    if (masked < 0x8000 || channel < 0 || channel >= m_nChannels)
        return -1;
    return masked - 0x8000;
}

int CExtModuleDlg::BottomOf(int id) const {
    const QWidget* control = GetDlgItem(id);
    // QRect's bottom is the last row inside, hence the 1: top 40 and height 20 give 60. A missing
    // control counts as 0.
    return control ? control->geometry().bottom() + 1 : 0;
}

// Needs one of the two records. A slot module brings its own channel count, whereas a rack record
// has kRackChannels. The base class runs before any control is looked up, and m_nChannels is set
// before the groups are built from it.
bool CExtModuleDlg::OnInitDialog() {
    if (!m_pSlot && !m_pRack)
        return false; // nothing to edit: nothing is shown
    if (!CModuleChannelDlg::OnInitDialog())
        return false;

    // The data.
    if (m_pSlot) {
        setWindowTitle(m_pSlot->strName);
        m_nChannels = int(m_pSlot->ChannelCount());
    } else {
        setWindowTitle(g_language.GetString(m_pRack->strName, 1));
        m_nChannels = kRackChannels;
    }
    const QString intSuffix = SysText("3967010");
    // The labels and edits are used without a null test, so the dialog's template must contain the
    // controls that ModuleOperandControls lists.
    for (size_t i = 0; i < kModuleLevelOperands.size(); ++i) {
        const tagModuleOperand& op = kModuleLevelOperands[i];
        static_cast<QLabel*>(GetDlgItem(op.labelId))->setText(SysText(op.labelKey) + intSuffix);
        m_moduleOperands[i] = static_cast<QLineEdit*>(GetDlgItem(op.editId));
        m_moduleOperands[i]->setEnabled(IsRack());
        if (m_pRack)
            m_moduleOperands[i]->setText(m_pRack->strElem[size_t(op.field)]);
    }
    auto* assign = static_cast<QPushButton*>(GetDlgItem(IDC_AUTO_ASSIGN));
    assign->setEnabled(IsRack());
    if (m_pSlot)
        LoadSlot(*m_pSlot);
    else
        LoadRack(*m_pRack);
    BuildModuleControls();

    // The channel groups: a slot module has no operands, so its group ends below its last parameter row.
    QWidget* group = GetDlgItem(IDC_CHANNEL_GROUP);
    // Kept before the group is shortened, because the window was designed around this height.
    const int designedHeight = group->height();
    if (m_pSlot) {
        for (const tagModuleOperand& op : m_layout.channel) {
            GetDlgItem(op.editId)->hide();
            GetDlgItem(op.labelId)->hide();
        }
        // The new height runs from the group's top to 10 pixels below its last row: a top of 50
        // and a row ending at 180 give 140. This has to precede Build, so that the copies get the
        // shortened size.
        group->resize(group->width(), BottomOf(SlotGroupEndId()) + 10 - group->y());
    }
    const int step = group->height() + 10;
    // The added groups less what the first one lost. A group designed 200 high and cut to 120 has
    // a step of 130; with 4 channels the window grows by 3 * 130 - 80 = 310.
    const int extra = (m_nChannels - 1) * step + (group->height() - designedHeight);
    assign->setText(SysText("59"));
    if (QWidget* own = GetDlgItem(IDC_HIDDEN_BUTTON))
        own->hide();
    m_groups.Build(*this, ChannelControls(), m_nChannels, step,
                   [this](const tagTemplateControl& control) { return IsRack() || !IsOperand(control.id); });
    const QString dintSuffix = SysText("3968000");
    for (int c = 0; c < m_nChannels; ++c) {
        auto* box = Ctl<QGroupBox>(c, IDC_CHANNEL_GROUP);
        box->setTitle(platform::FormatText(SysText("0"), c));
        box->setFont(GetBoldFont());
        FillChannel(c);
        // A slot module's copies have no operand controls, so the lookups below would find null.
        if (!m_pRack)
            continue;
        for (const tagModuleOperand& op : m_layout.channel) {
            const QString label = SysText(op.labelKey) + (op.type == ZQM_DATA_DINT ? dintSuffix : intSuffix);
            // A negative probe means the label has no number to fill in; otherwise the label is a
            // format that takes it.
            Ctl<QLabel>(c, op.labelId)->setText(op.probe < 0 ? label : platform::FormatText(label, op.probe));
            Ctl<QLineEdit>(c, op.editId)->setText(m_pRack->R[size_t(op.field)][size_t(c)]);
        }
    }
    // Unique, so running the initialization twice would still assign once per click.
    connect(assign, &QPushButton::clicked, this, &CExtModuleDlg::OnAutoAssign, Qt::UniqueConnection);
    ShowGrown(extra, 580);
    return true;
}

// Starts from the first module operand. Left empty, it counts from D0; a text that is not a valid
// address leaves all edits as they are. The record itself is not touched, since Store reads the
// edits on closing.
void CExtModuleDlg::OnAutoAssign() {
    if (!m_pRack)
        return;
    QString letters;
    int number = 0;
    const int result = g_GetElemAddress(m_moduleOperands[0]->text(), letters, number, ZQM_DATA_INT);
    if (result == ELEM_ADDR_EMPTY) {
        letters = u"D"_qs;
        number = 0;
    } else if (result != ELEM_ADDR_VALID) {
        return;
    }
    // The names the rack's register assignment gives the record; the edits show them until the dialog closes.
    SpecModal names;
    AssignModuleOperands(names, m_layout, letters, number, m_nChannels);
    for (size_t i = 0; i < kModuleLevelOperands.size(); ++i)
        m_moduleOperands[i]->setText(names.strElem[size_t(kModuleLevelOperands[i].field)]);
    for (int c = 0; c < m_nChannels; ++c)
        for (const tagModuleOperand& op : m_layout.channel)
            Ctl<QLineEdit>(c, op.editId)->setText(names.R[size_t(op.field)][size_t(c)]);
}

// All channels are read before StoreSlot or StoreRack runs, so these see the complete set. Operand
// texts are trimmed, so " D10 " is stored as "D10", and the same text is offered as a variable. A
// slot module returns early, as it has neither operands nor variables to define.
void CExtModuleDlg::Store() {
    QList<tagPdoObject> newVariables;
    if (m_pRack) {
        StoreModule(*m_pRack);
        for (size_t i = 0; i < kModuleLevelOperands.size(); ++i) {
            const QString text = m_moduleOperands[i]->text().trimmed();
            m_pRack->strElem[size_t(kModuleLevelOperands[i].field)] = text;
            AddModuleVariable(text, kModuleLevelOperands[i].type, newVariables);
        }
    }
    for (int c = 0; c < m_nChannels; ++c) {
        ReadChannel(c);
        if (!m_pRack)
            continue;
        for (const tagModuleOperand& op : m_layout.channel) {
            const QString text = Ctl<QLineEdit>(c, op.editId)->text().trimmed();
            m_pRack->R[size_t(op.field)][size_t(c)] = text;
            AddModuleVariable(text, op.type, newVariables);
        }
    }
    if (m_pSlot) {
        StoreSlot(*m_pSlot);
        return;
    }
    StoreRack(*m_pRack);
    // Defined in one go after the record is stored, with module and channel operands collected in
    // the same list.
    DefineNewVariables(newVariables);
}
