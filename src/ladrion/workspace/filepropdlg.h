#pragma once
// The properties of a program unit: its name (function blocks and functions shown without their prefix),
// author, description and, for an interrupt program, its interrupt event chosen from the model's table.
// Controls keep their dialog ids as object names: name edit 1052, author edit 1056, interrupt edit 1058
// and its browse button 1054, description edit 1218, labels 2388, 2389, 1247, 1268, group 1269, OK 1,
// Cancel 2.

#include "baslet/core/projectrecords.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class CFilePropDlg : public QDialog {
    Q_OBJECT
public:
    CFilePropDlg(const tagFileProp& entry, bool editable, QWidget* parent = nullptr);

    // After OK: the full name (with the prefix), author, description and interrupt number.
    QString GetName() const { return m_strName; }
    QString GetAuthor() const { return m_strAuthor; }
    QString GetDescription() const { return m_strDescription; }
    int GetNumber() const { return m_nNumber; }

    void accept() override;

private:
    void OnBrowse();

    tagFileProp m_entry;
    bool m_bInterrupt;
    bool m_bEditable;
    QString m_strName;
    QString m_strAuthor;
    QString m_strDescription;
    int m_nNumber;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pAuthor = nullptr;
    QLineEdit* m_pInterrupt = nullptr;
    QLineEdit* m_pDescription = nullptr;
};
