#pragma once
// The chooser of a new project file name (save as): a file dialog that checks the chosen name before it
// closes; a refused name keeps it open.

#include <QFileDialog>

class CCustomSaveDlg : public QFileDialog {
    Q_OBJECT
public:
    CCustomSaveDlg(const QString& folder, const QString& filter, QWidget* parent = nullptr);

    // The name as chosen (the project file name check appends nothing to it).
    QString GetPathName() const;

    // The check of a chosen name: with ".kprj" appended when missing, an existing file must be free to
    // write and the user must agree to replace it ("210425", "210170"); otherwise its folder must not hold
    // another project file ("210338"). True accepts the name.
    static bool CheckProjectFileName(const QString& path);

    void accept() override;
};
