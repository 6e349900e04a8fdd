#pragma once
// Names a new program unit and picks its editor language, or names a new program folder (kind 3). The
// name is checked here: the prefix of function blocks and functions, its length, the name rule and the
// other units' names (folders may bear a unit's name). Controls keep their dialog ids as object names:
// editor list 1046, name edit 1052, labels 2388 and 2389, OK 1, Cancel 2.

#include <QDialog>
#include <QString>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;

class CEditorDlg : public QDialog {
    Q_OBJECT
public:
    enum { KIND_FOLDER = 3 };

    // kind: the program kind of the new unit (1, 2, 4, 5) or 3 for a folder.
    explicit CEditorDlg(int kind, QWidget* parent = nullptr);

    // The proposal of a folder, set before the dialog shows.
    void SetName(const QString& name);
    // After OK: the name (with its prefix) and the file type (1 ladder, 0 IL, 18 ST).
    QString GetName() const { return m_strName; }
    std::uint32_t GetFileType() const { return m_dwFileType; }

    void accept() override;

private:
    void FillEditors();

    int m_nKind;
    std::uint32_t m_dwFileType;
    QString m_strName;
    QComboBox* m_pEditor = nullptr;
    QLabel* m_pEditorLabel = nullptr;
    QLineEdit* m_pName = nullptr;
};
