/*
 * Builds the options dialog, fills it from the stored settings and writes them back on OK. The
 * constructor runs BuildControls and then Initialise, so the widgets and their signal connections
 * exist before a value is loaded. Some lists store their index, some the number attached to the
 * entry, and the model its text, so loading and saving must treat each setting in the same way.
 * accept makes its checks before the first write, and a refused value leaves the dialog open.
 * RegisterOptionDialog wraps this in a modal run and hands two results to the caller.
 */
#include "ladrion/workspace/optiondlg.h"

#include "ladrion/shell/configtables.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/languagemanager.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/ladder/lddata.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace {

// A titled group below the others in the dialog's column; its grid.
QGridLayout* AddGroup(QVBoxLayout* column, QWidget* parent, int id, const char* key) {
    // The grid is installed on the group box, so AddRow and AddCheck can later get the group back
    // through parentWidget() and need only the grid.
    auto* group = WithControlId(new QGroupBox(Text(key), parent), id);
    column->addWidget(group);
    return new QGridLayout(group);
}

// A label and its control in the next row of the group's grid.
template <typename T> T* AddRow(QGridLayout* grid, int labelId, const char* key, T* control) {
    QWidget* group = grid->parentWidget();
    // An empty QGridLayout already reports one row, so the first control lands in row 1 and row 0
    // stays empty. Later calls append below.
    const int row = grid->rowCount();
    grid->addWidget(WithControlId(new QLabel(Text(key), group), labelId), row, 0);
    // Callers create the control without a parent. The group takes ownership of it here.
    control->setParent(group);
    grid->addWidget(control, row, 1);
    return control;
}

QCheckBox* AddCheck(QGridLayout* grid, int id, const char* key) {
    auto* box = WithControlId(new QCheckBox(Text(key), grid->parentWidget()), id);
    grid->addWidget(box, grid->rowCount(), 0, 1, 2);
    return box;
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
    // The high word is widened to 32 bits before the shift, and the two words form one decimal
    // number: high 1 and language 2 give 1 * 65536 + 2, so the key is "LANGUAGE_65538".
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

// Creates widgets, layouts and connections only. Apart from the spin box's range and the edit's
// length, values and list entries are left to Initialise.
void COptionDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);

    QGridLayout* project = AddGroup(layout, this, 2158, "211410");
    m_pEditor = AddRow(project, 2388, "219", WithControlId(new QComboBox, 1045));
    m_pModel = AddRow(project, 2389, "621", WithControlId(new QComboBox, 1067));

    QGridLayout* ladder = AddGroup(layout, this, 2159, "617");
    m_pAlign = AddRow(ladder, 2390, "622", WithControlId(new QComboBox, 1068));
    // AddRow takes one control per row, so a plain widget holds the edit and the spin box side by
    // side. Its margins are removed to line it up with the other rows.
    auto* column = AddRow(ladder, 2391, "623", new QWidget);
    auto* columnRow = new QHBoxLayout(column);
    columnRow->setContentsMargins(0, 0, 0, 0);
    m_pColumn = WithControlId(new QLineEdit(column), 1052);
    // Two characters are enough for the spin box's largest value, 32. Longer text set by the
    // program is cut as well.
    m_pColumn->setMaxLength(2);
    m_pColumnSpin = WithControlId(new QSpinBox(column), 1297);
    m_pColumnSpin->setRange(1, 32);
    columnRow->addWidget(m_pColumn);
    columnRow->addWidget(m_pColumnSpin);
    m_pParamCols = AddRow(ladder, 2392, "624", WithControlId(new QComboBox, 2009));
    m_pClickParam = AddCheck(ladder, 2135, "625");
    m_pWideCells = AddCheck(ladder, 2190, "211454");

    m_pCompileAllFb = AddCheck(AddGroup(layout, this, 2160, "618"), 2134, "626");

    QGridLayout* display = AddGroup(layout, this, 2161, "619");
    m_pFloatDigits = AddRow(display, 2393, "627", WithControlId(new QComboBox, 2010));
    m_pDisplayType = AddRow(display, 2394, "628", WithControlId(new QComboBox, 2011));
    m_pVarTableFold = AddCheck(display, 2189, "1142");

    m_pCreateAxis = AddCheck(AddGroup(layout, this, 2163, "1057"), 2188, "1058");

    QGridLayout* language = AddGroup(layout, this, 2162, "620");
    m_pLanguage = WithControlId(new QComboBox(language->parentWidget()), 1391);
    language->addWidget(m_pLanguage, 0, 0);
    language->addWidget(WithControlId(new QLabel(Text("629"), language->parentWidget()), 2395), 1, 0);

    auto* buttons = new QDialogButtonBox(this);
    WithControlId(buttons->addButton(Text("62"), QDialogButtonBox::AcceptRole), 1);
    WithControlId(buttons->addButton(Text("63"), QDialogButtonBox::RejectRole), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionDlg::reject);
    layout->addWidget(buttons);

    // Connected before the lists are filled, so OnAlignModeChanged already runs during Initialise,
    // when the first entry is added.
    connect(m_pAlign, &QComboBox::currentIndexChanged, this, &COptionDlg::OnAlignModeChanged);
    // The link runs one way: the spin box writes into the edit, but typing does not move the spin
    // box. accept reads the edit, so the typed text is what counts.
    connect(m_pColumnSpin, &QSpinBox::valueChanged, this,
            [this](int value) { m_pColumn->setText(QString::number(value)); });
}

void COptionDlg::Initialise() {
    // The setting holds the list index and not the number shown: index 0 shows "1", and the
    // default index 1 shows "2".
    for (int n = 1; n <= 5; ++n)
        m_pParamCols->addItem(QString::number(n));
    // The text entry takes index 0, so from there on the index equals the digit shown: index 3 is
    // "3".
    m_pFloatDigits->addItem(Text("630"));
    for (int n = 1; n <= 6; ++n)
        m_pFloatDigits->addItem(QString::number(n));
    m_pDisplayType->addItems({Text("210275"), Text("210276")});

    for (const tagZqmLib& model : TheConfigTables().GetSupportedModels())
        m_pModel->addItem(model.strDisplayName);
    const QString stored = StoredText(settingkey::kDefaultModel);
    // The stored text need only be the start of a display name. No stored text or no match selects
    // the first model. With an empty model list nothing gets selected, which accept refuses.
    const int model = stored.isEmpty() ? -1 : m_pModel->findText(stored, Qt::MatchStartsWith);
    m_pModel->setCurrentIndex(model >= 0 ? model : 0);

    m_pEditor->addItem(Text("210591"), 0);
    m_pEditor->addItem(Text("210592"), 1);
    m_pEditor->addItem(Text("210593"), 2);
    // This list is searched by the number attached to each entry and not by position, so the
    // entries can be reordered without changing what a stored value means.
    const int editor = m_pEditor->findData(g_SettingInt(u"DefaultLanguage"_qs, 0));
    m_pEditor->setCurrentIndex(editor >= 0 ? editor : 0);

    m_pAlign->addItem(Text("210594"), 0);
    m_pAlign->addItem(Text("210595"), 1);
    const long column = g_SettingLong(u"LDAlignCol"_qs, 0);
    m_pColumn->setText(QString::number(column));
    {
        // Without the blocker the clamped value would overwrite the edit: a stored 40 sets the
        // spin box to 32, and its signal would replace the text "40" with "32".
        const QSignalBlocker quiet(m_pColumnSpin);
        m_pColumnSpin->setValue(int(qBound(1L, column, 32L)));
    }
    // The mode is not stored by itself: column 0 selects the first entry, any other column the
    // second. The direct call after it is there because setCurrentIndex emits nothing when the
    // index stays the same.
    m_pAlign->setCurrentIndex(column != 0 ? 1 : 0);
    OnAlignModeChanged();

    const int paramCols = g_SettingInt(u"ParamerMaxCol"_qs, 1);
    m_pParamCols->setCurrentIndex(paramCols >= 0 && paramCols <= 4 ? paramCols : 1);
    // The setting is the negation of the box: a stored 0, also the default, shows it ticked. The
    // "NoCreateAxis" setting below works the same way.
    m_pCompileAllFb->setChecked(g_SettingInt(u"NoCompileAllFb"_qs, 0) == 0);
    // A stored index the list does not have selects the first entry rather than none.
    for (auto [list, key] :
         {std::pair{m_pFloatDigits, u"FloatDotNum"_qs}, {m_pDisplayType, u"DisplayType"_qs}}) {
        const int index = g_SettingInt(key, 0);
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
    }
    m_pClickParam->setChecked(g_SettingInt(u"ClickParam"_qs, 0) != 0);
    m_pCreateAxis->setChecked(g_SettingInt(u"NoCreateAxis"_qs, 0) == 0);
    m_pVarTableFold->setChecked(g_SettingInt(u"VarTableFold"_qs, 0) != 0);
    // The number is kept as stored, since accept overwrites the setting and the caller gets the
    // earlier one through GetOldAddLdWidth. The box only tells zero from non-zero, so a stored 2
    // is saved again as 1.
    m_nOldAddLdWidth = g_SettingInt(u"AddLdWidth"_qs, 0);
    m_pWideCells->setChecked(m_nOldAddLdWidth != 0);

    // List positions are the manager's entry numbers, so the entries must stay in its order.
    // Without a manager the list stays empty and accept leaves the language alone.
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
    // toInt gives 0 for empty or non-numeric text too, so switching to the column mode offers 1 in
    // all these cases. A usable number is kept.
    if (byColumn && m_pColumn->text().toInt() == 0)
        m_pColumn->setText(u"1"_qs);
}

void COptionDlg::accept() {
    bool isNumber = false;
    // Spaces around the number are accepted: " 7 " gives 7. A failed conversion matters only in
    // the column mode, as the other mode stores 0 whatever the text says.
    const int column = m_pColumn->text().trimmed().toInt(&isNumber);
    const bool byColumn = m_pAlign->currentData().toInt() != 0;
    if (byColumn && !isNumber) {
        CDataExchange::RefuseNumber(m_pColumn);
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
    // Both limits are one above the ladder constants, so the user counts columns from one more
    // than the code does. As unsigned, -3 becomes 4294967293 and fails the upper limit.
    const unsigned last = CLDData::nMaxCol + 1;
    if (byColumn && (unsigned(column) < first || unsigned(column) > last)) {
        platform::MessageBoxByKey(u"210596"_qs, platform::MB_OK | platform::MB_ICONWARNING, first, last);
        m_pColumn->setFocus();
        m_pColumn->selectAll();
        return;
    }

    SetSetting(u"DefaultLanguage"_qs, m_pEditor->currentData().toInt());
    CResourceCenter::m_pSimpleDatas->SetValue(settingkey::kDefaultModel, m_pModel->currentText());
    // Zero stands for the mode without a column, which is how Initialise finds the mode again:
    // column 12 is stored as 12, the other mode as 0.
    CResourceCenter::m_pSimpleDatas->SetValue(u"LDAlignCol"_qs, byColumn ? long(column) : 0L);
    if (CLanguageManager* languages = GetLanguageManager(); languages && m_pLanguage->currentIndex() >= 0) {
        // The comparison must come before SaveSelected, so that it is made against the language
        // selected before OK.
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
    // Ends exec() with Accepted, on which the registered handler fills its results.
    QDialog::accept();
}

void RegisterOptionDialog() {
    // The dialog lives on the handler's stack, so its results are copied into args before it goes.
    // On Cancel args.results is left as it was.
    RegisterDialog(dialogkey::kOptions, [](DialogArgs& args) {
        COptionDlg dialog(args.parent);
        if (dialog.exec() != QDialog::Accepted)
            return platform::IDCANCEL;
        args.results = {{u"languageChanged"_qs, dialog.IsLanguageChanged()},
                        {u"oldAddLdWidth"_qs, dialog.GetOldAddLdWidth()}};
        return platform::IDOK;
    });
}
