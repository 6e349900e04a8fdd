/*
 * Dialog for a project's name, folder, description, model and default editor, used to create,
 * upload, convert or edit a project; the mode decides which fields are enabled. Changes cascade: a
 * new series refills the models, a new model reloads its text and the editors it supports, and a
 * new name or parent folder rebuilds the save path. When confirmed, accept() runs its checks in
 * turn and fills the result members only after they have passed.
 */
#include "ladrion/shell/projproperty.h"

#include "ladrion/shell/configtables.h"
#include "ladrion/shell/idesettings.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/modelrecords.h"
#include "baslet/core/resourcecenter.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace {

// Set on the name and description fields themselves, so accept() has no length to check.
constexpr int kMaxTextLength = 128;
const QString kRecentProjPath = u"RecentProjPath"_qs;
const QString kDefaultLanguage = u"DefaultLanguage"_qs;
// Characters a project name may not hold (it names a folder and a file).
const QString kForbiddenNameChars = u"\"*/:<>?\\|"_qs;

// The parent folder is kept with a trailing slash so that a name can be appended directly.
QString WithSeparator(QString folder) {
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// Strips all trailing slashes but keeps a lone "/": "a/b//" becomes "a/b". "C:/" would become
// "C:", which OnBrowse avoids by leaving such short paths alone.
QString WithoutSeparator(QString folder) {
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString StoredText(const QString& key) {
    QString value;
    CResourceCenter::GetData(key, value);
    return value;
}

// The setting may be stored as an int or as a long; the int form is tried first. The start value 0
// is the result when neither is found.
int StoredInt(const QString& key) {
    int value = 0;
    if (!CResourceCenter::GetData(key, value)) {
        long wide = 0;
        if (CResourceCenter::GetData(key, wide))
            value = int(wide);
    }
    return value;
}

// The folder a new project starts in: the last one used while it exists, else Documents.
QString StartFolder() {
    const QString recent = WithoutSeparator(StoredText(kRecentProjPath));
    return !recent.isEmpty() && QFileInfo(recent).isDir() ? WithSeparator(recent) : g_fGetDocPath();
}

} // namespace

// BuildControls has to run first, as Initialise fills its widgets. The signals are already
// connected by then, which is why Initialise blocks them in places.
CProjProperty::CProjProperty(int mode, int defaultEditor, const QString& model, const QString& description,
                             const QString& projectPath, QWidget* parent)
    : QDialog(parent), m_nMode(mode), m_nEditorToSelect(defaultEditor), m_strModel(model),
      m_strDescription(description), m_strProjectPath(projectPath) {
    setObjectName(u"192"_qs);
    BuildControls();
    Initialise();
}

CProjProperty::~CProjProperty() = default;

void CProjProperty::BuildControls() {
    auto* grid = new QGridLayout(this);
    // The id becomes the label's object name, the key selects its text; labels go in column 0 and
    // inputs in columns 1 and 2.
    const auto label = [&](const char* id, const char* key, int row) {
        auto* text = new QLabel(Text(key), this);
        text->setObjectName(QString::fromLatin1(id));
        grid->addWidget(text, row, 0);
    };
    m_pName = new QLineEdit(this);
    m_pName->setObjectName(u"1052"_qs);
    m_pName->setMaxLength(kMaxTextLength);
    label("2388", "216", 0);
    grid->addWidget(m_pName, 0, 1, 1, 2);

    m_pSavePath = new QLineEdit(this);
    m_pSavePath->setObjectName(u"1056"_qs);
    // The path cannot be typed: it is derived from the parent folder and the name, or fixed for a
    // temporary project.
    m_pSavePath->setReadOnly(true);
    m_pBrowse = new QPushButton(u"..."_qs, this);
    m_pBrowse->setObjectName(u"1053"_qs);
    label("2389", "217", 1);
    grid->addWidget(m_pSavePath, 1, 1);
    grid->addWidget(m_pBrowse, 1, 2);

    m_pTemporary = new QCheckBox(Text("215"), this);
    m_pTemporary->setObjectName(u"1907"_qs);
    grid->addWidget(m_pTemporary, 2, 1, 1, 2);

    m_pDescription = new QLineEdit(this);
    m_pDescription->setObjectName(u"1048"_qs);
    m_pDescription->setMaxLength(kMaxTextLength);
    label("2390", "218", 3);
    grid->addWidget(m_pDescription, 3, 1, 1, 2);

    m_pEditor = new QComboBox(this);
    m_pEditor->setObjectName(u"1046"_qs);
    label("2391", "219", 4);
    grid->addWidget(m_pEditor, 4, 1, 1, 2);

    m_pSeries = new QComboBox(this);
    m_pSeries->setObjectName(u"2238"_qs);
    m_pModel = new QComboBox(this);
    m_pModel->setObjectName(u"1045"_qs);
    label("2392", "220", 5);
    grid->addWidget(m_pSeries, 5, 1);
    grid->addWidget(m_pModel, 5, 2);

    m_pModelText = new QPlainTextEdit(this);
    m_pModelText->setObjectName(u"2338"_qs);
    m_pModelText->setReadOnly(true);
    // Limits the model text to about four lines; longer text scrolls.
    m_pModelText->setMaximumHeight(m_pModelText->fontMetrics().lineSpacing() * 4);
    grid->addWidget(m_pModelText, 6, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(Text("62"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(u"1"_qs);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(Text("63"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(u"2"_qs);
    grid->addWidget(buttons, 7, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, &CProjProperty::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CProjProperty::reject);

    connect(m_pName, &QLineEdit::textChanged, this, &CProjProperty::OnNameChanged);
    connect(m_pBrowse, &QPushButton::clicked, this, &CProjProperty::OnBrowse);
    // Unlike toggled, clicked is not emitted by setChecked, so OnTemporary runs only on a user's
    // action.
    connect(m_pTemporary, &QCheckBox::clicked, this, &CProjProperty::OnTemporary);
    connect(m_pSeries, &QComboBox::currentIndexChanged, this, &CProjProperty::OnSeriesChanged);
    connect(m_pModel, &QComboBox::currentIndexChanged, this, &CProjProperty::OnModelChanged);
}

// The order matters: series, then the models of one series, then the editors of one model, and the
// editor choice last, because OnModelChanged rebuilds the editor list.
void CProjProperty::Initialise() {
    const QList<tagZqmLib>& models = TheConfigTables().GetSupportedModels();
    QStringList series;
    // Keeps the order of first appearance and drops repeats: models of series A, B, A give A, B.
    for (const tagZqmLib& model : models)
        if (!series.contains(model.strSeriesKey))
            series.append(model.strSeriesKey);
    {
        // Filling an empty combo box selects its first row and emits currentIndexChanged, which
        // would run OnSeriesChanged before the wanted model is known.
        const QSignalBlocker block(m_pSeries);
        m_pSeries->addItems(series);
    }
    if (series.isEmpty())
        platform::MessageBoxByKey(u"210059"_qs, platform::MB_OK | platform::MB_ICONWARNING);

    static const char* const kTitles[] = {"210632", "210633", "210634", "210802"};
    // The mode is the index into the titles, so their order has to follow the mode values 0 to 3;
    // any other value takes the first title.
    setWindowTitle(Text(kTitles[m_nMode >= 0 && m_nMode <= 3 ? m_nMode : 0]));
    // A new project takes its model and editor from the settings; the values given to the
    // constructor are replaced.
    if (m_nMode == MODE_NEW) {
        m_strModel = StoredText(settingkey::kDefaultModel);
        m_nEditorToSelect = StoredInt(kDefaultLanguage);
    }
    if (m_nMode == MODE_PROPERTIES) {
        const qsizetype slash = m_strProjectPath.lastIndexOf(u'/');
        m_strParentFolder = WithSeparator(m_strProjectPath.left(slash));
        // Only the last extension is cut: "Line.2.kprj" shows as "Line.2".
        m_pName->setText(QFileInfo(m_strProjectPath).completeBaseName());
        m_pName->setEnabled(false);
        m_pBrowse->setEnabled(false);
        m_pTemporary->setEnabled(false);
    } else {
        m_strParentFolder = StartFolder();
    }
    // Here model and editor follow from the constructor's values; name, folder and description
    // remain open to the user.
    if (m_nMode == MODE_UPLOAD || m_nMode == MODE_CONVERT) {
        m_pSeries->setEnabled(false);
        m_pModel->setEnabled(false);
        m_pEditor->setEnabled(false);
    }
    m_pDescription->setText(m_strDescription);
    // Needed in its own right: without a name set above no textChanged was emitted, and the save
    // path would stay empty.
    OnNameChanged();

    // The first series is the fallback for an unknown model; value(0) gives an empty string when
    // there are no series at all.
    QString modelSeries = series.value(0);
    for (const tagZqmLib& model : models)
        if (model.strDisplayName == m_strModel)
            modelSeries = model.strSeriesKey;
    {
        const QSignalBlocker block(m_pSeries);
        m_pSeries->setCurrentIndex(m_pSeries->findText(modelSeries));
    }
    FillModels(modelSeries);
    // A prefix is enough and case is ignored, so "X2" selects the first listed model that begins
    // with it, such as "X2-16". Without a match the first row is taken.
    const int found = m_pModel->findText(m_strModel, Qt::MatchStartsWith);
    m_pModel->setCurrentIndex(found < 0 ? 0 : found);
    // Called by hand because the index may already be the wanted one, and then no signal comes. It
    // fills the editor list that the next lines search by stored value, not by row.
    OnModelChanged();
    const int editor = m_pEditor->findData(m_nEditorToSelect);
    m_pEditor->setCurrentIndex(editor < 0 ? 0 : editor);
}

// Signals stay blocked during the refill, so a caller has to pick the row and call OnModelChanged
// itself.
void CProjProperty::FillModels(const QString& series) {
    const QSignalBlocker block(m_pModel);
    m_pModel->clear();
    for (const tagZqmLib& model : TheConfigTables().GetSupportedModels())
        if (model.strSeriesKey == series)
            m_pModel->addItem(model.strDisplayName);
}

void CProjProperty::OnSeriesChanged() {
    FillModels(m_pSeries->currentText());
    // The refill may already have left row 0 current, so setting it would emit nothing; hence the
    // direct call below. An empty series gets no selection.
    m_pModel->setCurrentIndex(m_pModel->count() > 0 ? 0 : -1);
    OnModelChanged();
}

// The lookup goes by display name over all series, and the first match wins. The pointer refers to
// an entry of the configuration tables and must not be deleted.
const tagZqmLib* CProjProperty::SelectedModel() const {
    const QString name = m_pModel->currentText();
    for (const tagZqmLib& model : TheConfigTables().GetSupportedModels())
        if (model.strDisplayName == name)
            return &model;
    return nullptr;
}

// Asks the model's library what it supports. The result tells only that the hardware object was
// created; if its characteristics cannot be read, it is still true with st and crypt both false.
bool CProjProperty::ReadModelSupport(const QString& library, bool& st, bool& crypt) {
    st = false;
    crypt = false;
    IHardwareDobrin* hardware = nullptr;
    IInstructionDobrin* instruction = nullptr;
    const bool created = IDobrinCreater().CreateZQMDobrin(library, &hardware, &instruction) && hardware;
    tagModCharacter character;
    if (created && hardware->GetModCharacter(character)) {
        st = character.SupportST != 0;
        crypt = character.CryptSupport != 0;
    }
    // Both pointers start as null and are released independently, so a creation that delivered
    // only one object leaks nothing.
    if (hardware)
        hardware->Release();
    if (instruction)
        instruction->Release();
    return created;
}

void CProjProperty::OnModelChanged() {
    const tagZqmLib* model = SelectedModel();
    m_pModelText->setPlainText(model ? model->strDescKey : QString());
    bool st = false;
    bool crypt = false;
    if (model)
        ReadModelSupport(model->strLibPath, st, crypt);
    // The row is carried over, not the editor's value. LD, IL and SFC hold rows 0 to 2 for any
    // model and ST, if offered, row 3; so when ST was chosen and the new model lacks it, row 3 is
    // out of range and LD is selected.
    const int previous = m_pEditor->currentIndex();
    const QSignalBlocker block(m_pEditor);
    m_pEditor->clear();
    m_pEditor->addItem(Text("210591"), int(EDITOR_LD));
    m_pEditor->addItem(Text("210592"), int(EDITOR_IL));
    m_pEditor->addItem(Text("210593"), int(EDITOR_SFC));
    if (st)
        m_pEditor->addItem(Text("211091"), int(EDITOR_ST));
    m_pEditor->setCurrentIndex(previous >= 0 && previous < m_pEditor->count() ? previous : 0);
}

void CProjProperty::OnNameChanged() {
    const QString name = m_pName->text().trimmed();
    // With the parent "C:/Work/" the name " Pump " gives "C:/Work/Pump/"; an empty name shows the
    // parent alone.
    m_pSavePath->setText(name.isEmpty() ? m_strParentFolder : m_strParentFolder + name + u'/');
    // Moves the cursor to the end so that the last part of a long path is visible.
    m_pSavePath->end(false);
}

void CProjProperty::OnBrowse() {
    // A drive root such as "C:/" has three characters and keeps its slash, since "C:" alone is not
    // the root folder.
    const QString start =
        m_strParentFolder.size() > 3 ? WithoutSeparator(m_strParentFolder) : m_strParentFolder;
    const std::optional<QString> chosen = platform::PromptFolder(Text("217"), start);
    if (!chosen || chosen->isEmpty())
        return;
    // Converted to forward slashes, because the path handling here looks only for "/".
    m_strParentFolder = WithSeparator(QDir::fromNativeSeparators(*chosen));
    OnNameChanged();
}

void CProjProperty::OnTemporary() {
    const bool temporary = m_pTemporary->isChecked();
    m_pName->setEnabled(!temporary);
    m_pBrowse->setEnabled(!temporary);
    if (temporary) {
        // Setting the name runs OnNameChanged, which writes parent folder plus "Template/" as the
        // path; the fixed folder therefore has to be set afterwards.
        m_pName->setText(u"Template"_qs);
        m_pSavePath->setText(g_fGetDocPath() + u"Ladrion/Template/"_qs);
    } else {
        // A name typed before the box was ticked does not come back, but the chosen parent folder
        // does, as m_strParentFolder was left alone.
        m_pName->clear();
        m_pSavePath->setText(m_strParentFolder);
    }
}

bool CProjProperty::CheckName() {
    const QString name = m_pName->text().trimmed();
    // Shows the message, moves the focus to the field to correct and returns false, so that a
    // check can return its result directly.
    const auto refuse = [&](const QString& key, QWidget* focus, bool select) {
        platform::MessageBoxByKey(key, platform::MB_OK | platform::MB_ICONWARNING);
        focus->setFocus();
        if (select)
            m_pName->selectAll();
        return false;
    };
    if (name.isEmpty())
        return refuse(u"210334"_qs, m_pName, true);
    // A leading dot is refused as well as the forbidden characters: ".Pump" and "Pump/2" both
    // fail.
    if (name.startsWith(u'.') ||
        std::any_of(name.begin(), name.end(), [](QChar c) { return kForbiddenNameChars.contains(c); }))
        return refuse(u"210336"_qs, m_pName, true);
    if (m_pSavePath->text().trimmed().isEmpty())
        return refuse(u"210335"_qs, m_pBrowse, false);
    return true;
}

// The folder is created before the overwrite question, so answering no leaves it in place.
bool CProjProperty::CreateSaveFolder() {
    const QString folder = WithoutSeparator(m_pSavePath->text().trimmed());
    if (!g_fCreateAllDir(folder)) {
        platform::MessageBoxByKey(u"210636"_qs, platform::MB_OK | platform::MB_ICONERROR);
        m_pBrowse->setFocus();
        return false;
    }
    // Reset on each try, so a yes given for one folder does not carry over to another.
    m_bOverwrite = false;
    if (!QDir(folder).entryList({u"*.kprj"_qs}, QDir::Files).isEmpty()) {
        if (platform::MessageBoxByKey(u"210170"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES) {
            m_pBrowse->setFocus();
            return false;
        }
        m_bOverwrite = true;
    }
    return true;
}

// A plain return keeps the dialog open with the input as it is; only QDialog::accept() at the end
// closes it.
void CProjProperty::accept() {
    const bool naming = m_nMode != MODE_PROPERTIES;
    if (naming && !CheckName())
        return;
    const tagZqmLib* model = SelectedModel();
    if (!model) {
        platform::MessageBoxByKey(u"210048"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        m_pModel->setFocus();
        return;
    }
    if (model->strLibPath.isEmpty())
        return;
    // Another model for an existing project must support what the project already holds: protected
    // units need crypt, ST units need st. With the model unchanged, neither the library is loaded
    // nor the question asked.
    if (m_nMode == MODE_PROPERTIES && model->strDisplayName != m_strModel) {
        bool st = false;
        bool crypt = false;
        if (!ReadModelSupport(model->strLibPath, st, crypt)) {
            platform::MessageBoxByKey(u"210300"_qs, platform::MB_OK | platform::MB_ICONERROR);
            return;
        }
        if (m_bHasProtected && !crypt) {
            platform::MessageBoxByKey(u"210386"_qs, platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
        if (m_bHasST && !st) {
            platform::MessageBoxByKey(u"211092"_qs, platform::MB_OK | platform::MB_ICONWARNING);
            return;
        }
        if (platform::MessageBoxByKey(u"210683"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES)
            return;
    }
    if (m_pEditor->currentIndex() < 0) {
        platform::MessageBoxByKey(u"210049"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        m_pEditor->setFocus();
        return;
    }
    // The folder is created only after the checks above, so a missing model or editor leaves
    // nothing on disk.
    if (naming) {
        if (!CreateSaveFolder())
            return;
        m_strSavePath = WithoutSeparator(m_pSavePath->text().trimmed());
        // The parent is remembered, not the project's own folder, so the next new project starts
        // beside this one.
        CResourceCenter::m_pSimpleDatas->SetValue(kRecentProjPath, m_strParentFolder);
    }
    m_strName = m_pName->text().trimmed();
    m_strDescription = m_pDescription->text();
    m_nDefaultEditor = m_pEditor->currentData().toInt();
    m_bTemporary = m_pTemporary->isChecked();
    // Overwritten only now, because the comparison above needs the former model.
    m_strModel = model->strDisplayName;
    m_strModelId = model->strLibPath;
    QDialog::accept();
}
