#include "ladrion/workspace/optiondlg.h"

#include "ladrion/shell/configtables.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/languagemanager.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/ladder/lddata.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString Text(const char* key) {
    return g_language.GetString(QString::fromLatin1(key));
}

template <typename T> T* Named(T* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

QGroupBox* Group(QWidget* parent, int id, const char* key) {
    return Named(new QGroupBox(Text(key), parent), id);
}

// A label and its control in the next row of the group's grid.
void AddRow(QGridLayout* grid, QWidget* parent, int labelId, const char* key, QWidget* control) {
    const int row = grid->rowCount();
    grid->addWidget(Named(new QLabel(Text(key), parent), labelId), row, 0);
    grid->addWidget(control, row, 1);
}

void SetSetting(const QString& key, int value) {
    CResourceCenter::m_pSimpleDatas->SetValue(key, value);
}

QString StoredText(const QString& key) {
    QString value;
    CResourceCenter::GetData(key, value);
    return value;
}

// The language's entry text: the table's "LANGUAGE_<id>", else that key itself.
QString LanguageText(const CLanguageEntry& entry) {
    const QString key = QStringLiteral("LANGUAGE_%1").arg(quint32(entry.m_wHigh) << 16 | entry.m_wLangId);
    const QString text = g_language.GetString(key);
    return text.isEmpty() ? key : text;
}

} // namespace

COptionDlg::COptionDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(u"290"_qs);
    setWindowTitle(Text("616"));
    BuildControls();
    Initialise();
}

void COptionDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    QGroupBox* project = Group(this, 2158, "211410");
    auto* projectGrid = new QGridLayout(project);
    m_pEditor = Named(new QComboBox(project), 1045);
    AddRow(projectGrid, project, 2388, "219", m_pEditor);
    m_pModel = Named(new QComboBox(project), 1067);
    AddRow(projectGrid, project, 2389, "621", m_pModel);
    layout->addWidget(project);

    QGroupBox* ladder = Group(this, 2159, "617");
    auto* ladderGrid = new QGridLayout(ladder);
    m_pAlign = Named(new QComboBox(ladder), 1068);
    AddRow(ladderGrid, ladder, 2390, "622", m_pAlign);
    auto* column = new QWidget(ladder);
    auto* columnRow = new QHBoxLayout(column);
    columnRow->setContentsMargins(0, 0, 0, 0);
    m_pColumn = Named(new QLineEdit(column), 1052);
    m_pColumn->setMaxLength(2);
    m_pColumnSpin = Named(new QSpinBox(column), 1297);
    m_pColumnSpin->setRange(1, 32);
    columnRow->addWidget(m_pColumn);
    columnRow->addWidget(m_pColumnSpin);
    AddRow(ladderGrid, ladder, 2391, "623", column);
    m_pParamCols = Named(new QComboBox(ladder), 2009);
    AddRow(ladderGrid, ladder, 2392, "624", m_pParamCols);
    m_pClickParam = Named(new QCheckBox(Text("625"), ladder), 2135);
    ladderGrid->addWidget(m_pClickParam, ladderGrid->rowCount(), 0, 1, 2);
    m_pWideCells = Named(new QCheckBox(Text("211454"), ladder), 2190);
    ladderGrid->addWidget(m_pWideCells, ladderGrid->rowCount(), 0, 1, 2);
    layout->addWidget(ladder);

    QGroupBox* compile = Group(this, 2160, "618");
    auto* compileBox = new QVBoxLayout(compile);
    m_pCompileAllFb = Named(new QCheckBox(Text("626"), compile), 2134);
    compileBox->addWidget(m_pCompileAllFb);
    layout->addWidget(compile);

    QGroupBox* display = Group(this, 2161, "619");
    auto* displayGrid = new QGridLayout(display);
    m_pFloatDigits = Named(new QComboBox(display), 2010);
    AddRow(displayGrid, display, 2393, "627", m_pFloatDigits);
    m_pDisplayType = Named(new QComboBox(display), 2011);
    AddRow(displayGrid, display, 2394, "628", m_pDisplayType);
    m_pVarTableFold = Named(new QCheckBox(Text("1142"), display), 2189);
    displayGrid->addWidget(m_pVarTableFold, displayGrid->rowCount(), 0, 1, 2);
    layout->addWidget(display);

    QGroupBox* ethercat = Group(this, 2163, "1057");
    auto* ethercatBox = new QVBoxLayout(ethercat);
    m_pCreateAxis = Named(new QCheckBox(Text("1058"), ethercat), 2188);
    ethercatBox->addWidget(m_pCreateAxis);
    layout->addWidget(ethercat);

    QGroupBox* language = Group(this, 2162, "620");
    auto* languageBox = new QVBoxLayout(language);
    m_pLanguage = Named(new QComboBox(language), 1391);
    languageBox->addWidget(m_pLanguage);
    languageBox->addWidget(Named(new QLabel(Text("629"), language), 2395));
    layout->addWidget(language);

    auto* buttons = new QDialogButtonBox(this);
    Named(buttons->addButton(Text("62"), QDialogButtonBox::AcceptRole), 1);
    Named(buttons->addButton(Text("63"), QDialogButtonBox::RejectRole), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionDlg::reject);
    layout->addWidget(buttons);

    connect(m_pAlign, &QComboBox::currentIndexChanged, this, &COptionDlg::OnAlignModeChanged);
    connect(m_pColumnSpin, &QSpinBox::valueChanged, this,
            [this](int value) { m_pColumn->setText(QString::number(value)); });
}

void COptionDlg::Initialise() {
    for (int n = 1; n <= 5; ++n)
        m_pParamCols->addItem(QString::number(n));
    m_pFloatDigits->addItem(Text("630"));
    for (int n = 1; n <= 6; ++n)
        m_pFloatDigits->addItem(QString::number(n));
    m_pDisplayType->addItems({Text("210275"), Text("210276")});

    for (const tagZqmLib& model : TheConfigTables().GetSupportedModels())
        m_pModel->addItem(model.strDisplayName);
    const QString stored = StoredText(settingkey::kDefaultModel);
    const int model = stored.isEmpty() ? -1 : m_pModel->findText(stored, Qt::MatchStartsWith);
    m_pModel->setCurrentIndex(model >= 0 ? model : 0);

    m_pEditor->addItem(Text("210591"), 0);
    m_pEditor->addItem(Text("210592"), 1);
    m_pEditor->addItem(Text("210593"), 2);
    const int editor = m_pEditor->findData(g_SettingInt(u"DefaultLanguage"_qs, 0));
    m_pEditor->setCurrentIndex(editor >= 0 ? editor : 0);

    m_pAlign->addItem(Text("210594"), 0);
    m_pAlign->addItem(Text("210595"), 1);
    const long column = g_SettingLong(u"LDAlignCol"_qs, 0);
    m_pColumn->setText(QString::number(column));
    m_pAlign->setCurrentIndex(column != 0 ? 1 : 0);
    OnAlignModeChanged();

    const int paramCols = g_SettingInt(u"ParamerMaxCol"_qs, 1);
    m_pParamCols->setCurrentIndex(paramCols >= 0 && paramCols <= 4 ? paramCols : 1);
    m_pCompileAllFb->setChecked(g_SettingInt(u"NoCompileAllFb"_qs, 0) == 0);
    m_pFloatDigits->setCurrentIndex(g_SettingInt(u"FloatDotNum"_qs, 0));
    m_pDisplayType->setCurrentIndex(g_SettingInt(u"DisplayType"_qs, 0));
    m_pClickParam->setChecked(g_SettingInt(u"ClickParam"_qs, 0) != 0);
    m_pCreateAxis->setChecked(g_SettingInt(u"NoCreateAxis"_qs, 0) == 0);
    m_pVarTableFold->setChecked(g_SettingInt(u"VarTableFold"_qs, 0) != 0);
    m_nOldAddLdWidth = g_SettingInt(u"AddLdWidth"_qs, 0);
    m_pWideCells->setChecked(m_nOldAddLdWidth != 0);

    if (const CLanguageManager* languages = GetLanguageManager()) {
        for (int n = 0; n < languages->GetCount(); ++n)
            m_pLanguage->addItem(LanguageText(*languages->GetEntry(n)));
        m_pLanguage->setCurrentIndex(languages->GetSelected());
    }
}

void COptionDlg::OnAlignModeChanged() {
    const bool byColumn = m_pAlign->currentIndex() == 1;
    m_pColumn->setEnabled(byColumn);
    m_pColumnSpin->setEnabled(byColumn);
    if (byColumn && m_pColumn->text().toInt() == 0)
        m_pColumn->setText(u"1"_qs);
}

void COptionDlg::accept() {
    bool isNumber = false;
    const int column = m_pColumn->text().trimmed().toInt(&isNumber);
    const bool byColumn = m_pAlign->currentData().toInt() != 0;
    if (byColumn && !isNumber) {
        platform::MessageBoxByKey(u"210598"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        m_pColumn->setFocus();
        return;
    }
    if (m_pModel->currentIndex() < 0) {
        platform::MessageBoxByKey(u"210048"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        m_pModel->setFocus();
        return;
    }
    if (m_pEditor->currentIndex() < 0) {
        platform::MessageBoxByKey(u"210049"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        m_pEditor->setFocus();
        return;
    }
    // Compared without sign: a negative column is refused too.
    const unsigned first = CLDData::nMinCol + 1;
    const unsigned last = CLDData::nMaxCol + 1;
    if (byColumn && (unsigned(column) < first || unsigned(column) > last)) {
        platform::MessageBoxByKey(u"210596"_qs, platform::MB_OK | platform::MB_ICONWARNING, first, last);
        m_pColumn->setFocus();
        m_pColumn->selectAll();
        return;
    }

    SetSetting(u"DefaultLanguage"_qs, m_pEditor->currentData().toInt());
    CResourceCenter::m_pSimpleDatas->SetValue(settingkey::kDefaultModel, m_pModel->currentText());
    CResourceCenter::m_pSimpleDatas->SetValue(u"LDAlignCol"_qs, byColumn ? long(column) : 0L);
    if (CLanguageManager* languages = GetLanguageManager(); languages && m_pLanguage->currentIndex() >= 0) {
        m_bLanguageChanged = m_pLanguage->currentIndex() != languages->GetSelected();
        languages->SaveSelected(m_pLanguage->currentIndex());
    }
    SetSetting(u"ParamerMaxCol"_qs, m_pParamCols->currentIndex());
    SetSetting(u"NoCompileAllFb"_qs, m_pCompileAllFb->isChecked() ? 0 : 1);
    SetSetting(u"FloatDotNum"_qs, m_pFloatDigits->currentIndex());
    SetSetting(u"DisplayType"_qs, m_pDisplayType->currentIndex());
    SetSetting(u"ClickParam"_qs, m_pClickParam->isChecked() ? 1 : 0);
    SetSetting(u"NoCreateAxis"_qs, m_pCreateAxis->isChecked() ? 0 : 1);
    SetSetting(u"VarTableFold"_qs, m_pVarTableFold->isChecked() ? 1 : 0);
    SetSetting(u"AddLdWidth"_qs, m_pWideCells->isChecked() ? 1 : 0);
    QDialog::accept();
}

void RegisterOptionDialog() {
    RegisterDialog(dialogkey::kOptions, [](DialogArgs& args) {
        COptionDlg dialog(args.parent);
        if (dialog.exec() != QDialog::Accepted)
            return platform::IDCANCEL;
        args.results = {{u"languageChanged"_qs, dialog.IsLanguageChanged()},
                        {u"oldAddLdWidth"_qs, dialog.GetOldAddLdWidth()}};
        return platform::IDOK;
    });
}
