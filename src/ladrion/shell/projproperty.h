#pragma once
// The project dialog: names a new project, picks its folder, the controller series and model, the default
// editor of new units and a description; also changes the open project's model (mode 1) and names the
// project of an upload (2) or of a converted old project (3). Controls keep their dialog ids as names.

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
struct tagZqmLib;

class CProjProperty : public QDialog {
    Q_OBJECT
public:
    enum { MODE_NEW = 0, MODE_PROPERTIES = 1, MODE_UPLOAD = 2, MODE_CONVERT = 3 };
    // Default editor indexes (the item data of the editor list).
    enum { EDITOR_LD = 0, EDITOR_IL = 1, EDITOR_SFC = 2, EDITOR_ST = 3 };

    CProjProperty(int mode, int defaultEditor, const QString& model, const QString& description,
                  const QString& projectPath, QWidget* parent = nullptr);
    ~CProjProperty() override;

    int DoModal() { return exec(); }

    // After OK.
    QString GetProjectName() const { return m_strName; }
    QString GetSavePath() const { return m_strSavePath; } // without a trailing separator
    QString GetModelName() const { return m_strModel; }
    QString GetModelIdentifier() const { return m_strModelId; } // the model library's path
    int GetDefaultEditor() const { return m_nDefaultEditor; }
    QString GetDescription() const { return m_strDescription; }
    bool IsTemporary() const { return m_bTemporary; }
    bool IsOverwrite() const { return m_bOverwrite; }

    // Mode 1 asks these of the open project before a change of model (the project tree answers).
    void SetProjectChecks(bool hasProtectedUnits, bool hasSTPrograms) {
        m_bHasProtected = hasProtectedUnits;
        m_bHasST = hasSTPrograms;
    }

    void accept() override;

private:
    void BuildControls();
    void Initialise();
    void OnSeriesChanged();
    void OnModelChanged();
    void OnNameChanged();
    void OnBrowse();
    void OnTemporary();
    void FillModels(const QString& series);
    const tagZqmLib* SelectedModel() const;
    // Creates the model's interfaces for its capability record; false when they cannot be made.
    static bool ReadModelSupport(const QString& library, bool& st, bool& crypt);
    bool CheckName();
    bool CreateSaveFolder();

    int m_nMode;
    int m_nEditorToSelect;
    QString m_strModel;
    QString m_strModelId;
    QString m_strDescription;
    QString m_strName;
    QString m_strSavePath;
    QString m_strParentFolder; // with a trailing separator
    QString m_strProjectPath;
    int m_nDefaultEditor = -1;
    bool m_bTemporary = false;
    bool m_bOverwrite = false;
    bool m_bHasProtected = false;
    bool m_bHasST = false;

    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pSavePath = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QLineEdit* m_pDescription = nullptr;
    QComboBox* m_pEditor = nullptr;
    QComboBox* m_pSeries = nullptr;
    QComboBox* m_pModel = nullptr;
    QPlainTextEdit* m_pModelText = nullptr;
    QCheckBox* m_pTemporary = nullptr;
};
