/*
 * Runs the part of a module dialog that does not depend on the module's kind, over either a slot
 * module or an extension module record. Opening loads the record through the derived class's
 * hooks, fills the element edits, then has the derived class create its controls, which can copy
 * the template's channel group with BuildChannels. The hooks share m_nChannels and m_nGroupShrink,
 * so the count must be known before parameters are read or groups are built. Store runs the other
 * way: the controls go into the record, and new element names are then offered for definition.
 */
#include "ladrion/ethercat/moduledialogbase.h"

#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/leftmodulecommon.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/sysblock/extmodule.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

std::vector<tagTemplateControl> ModuleElemControls(std::span<const tagModuleElemEdit> edits) {
    constexpr int kTop = 7, kRow = 26;
    std::vector<tagTemplateControl> controls;
    for (size_t i = 0; i < edits.size(); ++i) {
        const int row = kTop + int(i / 3) * kRow, column = int(i % 3);
        controls.push_back(tpl::Label(edits[i].labelId, row, column));
        controls.push_back(tpl::Edit(edits[i].editId, row, column));
    }
    // With four edits, rows is 2 and last is 1, so the button follows the fourth edit at x = 13 +
    // 187 = 200, y = 7 + 26 + 10 = 43. With three, last is 0 and it goes below the full row at y =
    // 7 + 26 - 3 = 30.
    const int rows = int(edits.size() + 2) / 3, last = int(edits.size() % 3);
    const QRect assign = last == 0 ? QRect(400, kTop + rows * kRow - 3, 169, 14)
                                   : QRect(13 + 187 * last, kTop + (rows - 1) * kRow + 10, 182, 14);
    controls.push_back(tpl::Button(CModuleDialogBase::IDC_AUTO_ASSIGN, assign));
    controls.push_back(tpl::Button(CModuleDialogBase::IDC_HIDDEN_BUTTON, {524, 7, 50, 14}));
    return controls;
}

void SelectStored(QComboBox* list, qint64 value) {
    // The range is tested on the 64-bit value, so the cast to int cannot wrap a large stored
    // number into a valid index.
    list->setCurrentIndex(value >= 0 && value < list->count() ? int(value) : -1);
}

qint64 ChosenOr(const QComboBox* list, qint64 stored) {
    return list->currentIndex() >= 0 ? list->currentIndex() : stored;
}

qint32 TenthsOf(double value) {
    // 204.7 * 10 is 2046.99...: a tenth the edit shows must not lose its last digit.
    const double tenths = value * 10.0;
    // The nudge follows the sign, so -204.7 gives -2047 just as 204.7 gives 2047, while real
    // further digits are still cut: 0.25 gives 2.
    return qint32(std::trunc(tenths + (tenths < 0 ? -1e-6 : 1e-6)));
}

QString OneDecimal(double value) {
    return QString::asprintf("%.01f", value);
}

// A slot module takes precedence: when both records are passed, the extension module is dropped,
// so at most one pointer is set. The span of element edits is kept, not copied, and OnInitDialog
// reads it again, so its array must outlive the dialog.
CModuleDialogBase::CModuleDialogBase(int templateId, tagEtherCATModule* module, SpecModal* extModule,
                                     std::span<const tagModuleElemEdit> elemEdits, QWidget* parent)
    : CModuleChannelDlg(templateId, parent), m_pModule(module), m_pExtModule(module ? nullptr : extModule),
      m_elemEditIds(elemEdits) {
    CreateTemplateControls(*this, ModuleElemControls(elemEdits), {581, 0});
}

int CModuleDialogBase::DisplayFilter() {
    return g_StrToInt32(theApp.GetConfigTable().GetString(u"DisplayFilter"_qs));
}

void CModuleDialogBase::LoadChannelParams(const tagEtherCATModule& module,
                                          std::span<ChannelValues* const> arrays, int first) const {
    ReadChannelParams(module, m_nChannels, arrays, first);
}

int CModuleDialogBase::CappedChannelCount(const tagEtherCATModule& module) const {
    if (ModuleChannelsCapped(module))
        platform::MessageBoxByKey(u"3998007"_qs, platform::MB_OK | platform::MB_ICONWARNING, m_strDeviceFile,
                                  module.strName, QString::number(module.ChannelCount()),
                                  QString::number(kMaxModuleChannels));
    return ModuleChannelCount(module);
}

void CModuleDialogBase::StoreChannelParams(tagEtherCATModule& module, std::span<ChannelValues* const> arrays,
                                           int first) const {
    WriteChannelParams(module, m_nChannels, arrays, first);
}

bool CModuleDialogBase::OnInitDialog() {
    if (!CModuleChannelDlg::OnInitDialog())
        return false;
    if (m_pModule)
        setWindowTitle(m_pModule->strName);
    else if (m_pExtModule)
        setWindowTitle(g_language.GetString(m_pExtModule->strName, 1));

    // Both totals restart here because FitChannelGroup adds to the shrink. The load hook must set
    // m_nChannels before it calls LoadChannelParams, which reads as many channels as that count
    // says.
    m_nChannels = 0;
    m_nGroupShrink = 0;
    if (m_pModule)
        LoadModule(*m_pModule);
    else if (m_pExtModule)
        LoadExtModule(*m_pExtModule);

    const QString intSuffix = SysText("3967010");
    m_elemEdits.clear();
    for (size_t i = 0; i < m_elemEditIds.size(); ++i) {
        const tagModuleElemEdit& ids = m_elemEditIds[i];
        static_cast<QLabel*>(GetDlgItem(ids.labelId))->setText(SysText(ids.labelKey) + intSuffix);
        auto* edit = static_cast<QLineEdit*>(GetDlgItem(ids.editId));
        // The record is already loaded here, so an ElemEditEnabled override may depend on values
        // LoadExtModule has set.
        edit->setEnabled(IsExtension() && ElemEditEnabled(int(i)));
        edit->setText(IsExtension() ? m_pExtModule->strElem[i] : QString());
        m_elemEdits.push_back(edit);
    }
    auto* assign = static_cast<QPushButton*>(GetDlgItem(IDC_AUTO_ASSIGN));
    assign->setEnabled(IsExtension());
    assign->setText(SysText("59"));
    if (QWidget* own = GetDlgItem(IDC_HIDDEN_BUTTON))
        own->hide();
    connect(assign, &QPushButton::clicked, this, &CModuleDialogBase::OnAutoAssignAddress,
            Qt::UniqueConnection);

    ShowGrown(CreateControls(), kInitialHeight);
    return true;
}

int CModuleDialogBase::BuildChannels(std::span<const tagTemplateControl> controls) {
    QWidget* group = GetDlgItem(IDC_CHANNEL_GROUP);
    // The step is taken from the group's present height, so FitChannelGroup has to run before this
    // call, not after it.
    const int step = group->height() + 10;
    if (m_nChannels == 0)
        for (const tagTemplateControl& control : controls)
            GetDlgItem(control.id)->hide();
    m_groups.Build(*this, controls, m_nChannels, step);
    for (int c = 0; c < m_nChannels; ++c) {
        auto* box = Ctl<QGroupBox>(c, IDC_CHANNEL_GROUP);
        box->setTitle(platform::FormatText(SysText("0"), c));
        box->setFont(GetBoldFont());
    }
    // A group of 120 pixels fitted to 100 gives a step of 110 and a shrink of 20, so four channels
    // grow the design by 3 * 110 - 20 = 310. No channels give -110 - 20 = -130, which takes away
    // the designed group and its gap.
    return (m_nChannels - 1) * step - m_nGroupShrink;
}

void CModuleDialogBase::FitChannelGroup(int lastId) {
    QWidget* group = GetDlgItem(IDC_CHANNEL_GROUP);
    const QWidget* last = GetDlgItem(lastId);
    // QRect::bottom() is the last row inside the widget, one less than y + height, hence 11 for a
    // margin of 10 pixels.
    const int height = last->geometry().bottom() + 11 - group->y();
    m_nGroupShrink += group->height() - height;
    group->resize(group->width(), height);
}

QButtonGroup* CModuleDialogBase::MakeRadioGroup(std::initializer_list<QWidget*> radios) {
    auto* group = new QButtonGroup(this);
    int id = 0;
    for (QWidget* radio : radios)
        group->addButton(static_cast<QAbstractButton*>(radio), id++);
    return group;
}

int CModuleDialogBase::ChannelOf(const QWidget* widget, int id) const {
    // A copy's object name is the template id plus 1000 per channel: id 1200 in channel 2 is
    // looked for as "3200".
    for (int c = 0; c < m_nChannels; ++c)
        if (widget && widget->objectName() == QString::number(id + 1000 * c))
            return c;
    return -1;
}

void CModuleDialogBase::OnAutoAssignAddress() {
    if (!IsExtension() || m_elemEdits.empty())
        return;
    QString letters = u"D"_qs;
    int number = 0;
    const int result = g_GetElemAddress(m_elemEdits.front()->text(), letters, number, ZQM_DATA_INT);
    if (result == ELEM_ADDR_EMPTY) {
        // Every module started at D0 would share its registers with the modules before it.
        if (g_GetElemAddress(m_strAutoStart, letters, number, ZQM_DATA_INT) != ELEM_ADDR_VALID) {
            letters = u"D"_qs;
            number = 0;
        }
    } else if (result != ELEM_ADDR_VALID) {
        return;
    }
    // The edits the module leaves disabled (the cold junctions of a resistance module) take no number.
    int next = number;
    // From "D100" with four edits and the third disabled, the others get D100, D101 and D102, and
    // AssignFurther continues at 103.
    for (size_t i = 0; i < m_elemEdits.size(); ++i)
        if (ElemEditEnabled(int(i)))
            m_elemEdits[i]->setText(letters + QString::number(next++));
    AssignFurther(letters, next);
}

void CModuleDialogBase::Store() {
    if (m_pModule) {
        StoreModule(*m_pModule);
        return;
    }
    if (!m_pExtModule)
        return;
    // The module's own names and those StoreExtModule adds are gathered in one list, so the
    // definition request comes once, after the whole record is written.
    QList<tagPdoObject> newVariables;
    for (size_t i = 0; i < m_elemEdits.size(); ++i) {
        const QString text = m_elemEdits[i]->text().trimmed();
        m_pExtModule->strElem[i] = text;
        AddModuleVariable(text, ZQM_DATA_INT, newVariables);
    }
    StoreExtModule(*m_pExtModule, newVariables);
    DefineNewVariables(newVariables);
}
