/*
 * Shows an inverter's ten information words as four property groups. The dialog finds the
 * inverter's hardware object through the supported models, uses it to put fault codes into words,
 * and releases it once the grid is filled. m_info has to be set before the dialog is initialised,
 * as OnInitDialog reads it.
 */
#include "ladrion/maintenance/mdiinfodlg.h"

#include "ladrion/shell/configtables.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/languagetext.h"

#include <QPushButton>

// The top two bits each give a text whether set or clear; the other fourteen add one only when
// set. Bit 13 maps to 210722 and bit 0 to 210735, so 0x8001 yields 163, 210721 and 210735.
QStringList InverterStatusKeys(quint16 status) {
    QStringList keys{status & 0x8000 ? u"163"_qs : u"164"_qs, status & 0x4000 ? u"210720"_qs : u"210721"_qs};
    for (int bit = 13; bit >= 0; --bit) {
        if (status & (1u << bit))
            keys << QString::number(210722 + 13 - bit);
    }
    return keys;
}

QList<tagPropGroup> InverterGroups(const tagMDIInfo& info, IHardwareDobrin* hardware) {
    const auto word = [&info](int index) { return QString::number(info.words[size_t(index)]); };
    const auto fault = [&info, hardware](int index) {
        // The number is put in first, so without a hardware object the plain code is shown.
        QString text = QString::number(info.words[size_t(index)]);
        if (hardware)
            hardware->GetRunErrorText(info.words[size_t(index)], text);
        return text;
    };
    // Built apart because its number of lines depends on the status word; the lines carry no name.
    tagPropGroup status{Text("210703"), {}};
    for (const QString& key : InverterStatusKeys(info.words[6]))
        status.lines.append({QString(), g_language.GetString(key)});
    return {
        {Text("210450"), {{Text("210697"), word(0)}, {Text("210698"), word(1)}, {Text("210699"), word(2)}}},
        {Text("210707"), {{Text("210700"), word(3)}, {Text("210701"), word(4)}, {Text("210702"), word(5)}}},
        status,
        {Text("210709"),
         {{Text("210704"), fault(7)}, {Text("210705"), fault(8)}, {Text("210706"), fault(9)}}}};
}

CMDIInfoDlg::CMDIInfoDlg(QWidget* parent)
    : CScrollDialog(IDD, parent), m_pProperties(new CPropertyGrid(GetClient())) {
    m_pProperties->setObjectName(QString::number(IDC_PROPERTIES));
    QPushButton* ok = LayOutPropertyDialog(GetClient(), m_pProperties);
    ok->setObjectName(QString::number(IDOK));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    SetInitSize(560, 460);
}

bool CMDIInfoDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    setWindowTitle(Text("444"));
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setText(Text("62"));
    // Stays null when no supported model matches, which InverterGroups allows for.
    IHardwareDobrin* hardware = nullptr;
    for (const tagZqmLib& model : TheConfigTables().GetSupportedModels()) {
        if (model.dwModelCode != kInverterModel)
            continue;
        IInstructionDobrin* instruction = nullptr;
        IDobrinCreater().CreateZQMDobrin(model.strLibPath, &hardware, &instruction);
        // Only the hardware object is needed here, so the other one is given back at once.
        if (instruction)
            instruction->Release();
        break;
    }
    m_pProperties->AddGroups(InverterGroups(m_info, hardware));
    // Must follow InverterGroups, which still calls the object for the fault texts.
    if (hardware)
        hardware->Release();
    return true;
}

void CMDIInfoDlg::OnOK() {
    m_pProperties->RemoveAll();
    CScrollDialog::OnOK();
}
