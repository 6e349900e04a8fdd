#pragma once
// Pane 13 of a modular slave's document (form 578): the slots on the left, the modules the device offers
// on the right. Every assignment is written through to the system block by the document's save, which
// also writes the other pending pane edits of that slave.

#include "ladrion/ethercat/ethercatpane.h"

#include <QIcon>
#include <QList>
#include <QStringList>

class QPushButton;
class QTreeWidget;
struct tagEtherCATSlave;

class CEtherCATSlaveSlotsDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int {
        IDD = 578,
        IDC_SLOTS = 1279,
        IDC_MODULES = 1923,
        IDC_ADD = 1679,
        IDC_REMOVE = 1836,
    };

    CEtherCATSlaveSlotsDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;

    void InitLists();
    void LoadClassImages();
    void FillSlotList();
    void FillModuleList();
    // The focused module into the focused slot, replacing what it held.
    void AssignModule();
    void RemoveModule();
    // The class's image position, compared without case; -1 when it has none.
    int FindClassImage(const QString& className) const;

    QTreeWidget* GetSlotList() const { return m_pSlots; }
    QTreeWidget* GetModuleList() const { return m_pModules; }

private:
    QIcon ClassIcon(const QString& className) const;
    void FocusNextSlot(int row);
    void WriteThrough();

    tagEtherCATSlave* m_pSlave = nullptr;
    QTreeWidget* m_pSlots = nullptr;
    QTreeWidget* m_pModules = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pRemove = nullptr;
    QStringList m_classNames;
    QList<QIcon> m_classImages;
    bool m_bInitialised = false;
};

// The picture of a module class from its hexadecimal text: PNG or BMP only, at most 256 x 256; a null icon
// for anything else.
QIcon DecodeClassImage(const QString& hexText);
