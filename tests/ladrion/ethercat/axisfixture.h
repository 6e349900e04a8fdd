#pragma once
// The axis and group panes in the IDE window: axes and groups put into the system block in code, their
// documents opened as the tree opens them, the panes driven by control id as a person uses them.

#include "ethercatfixture.h"

#include "ladrion/workspace/workspaceids.h"

#include "baslet/fieldbus/ethercatsetting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

template <typename T> T* Item(CEtherCATPane* pane, int id) {
    return pane ? pane->GetClient()->findChild<T*>(QString::number(id)) : nullptr;
}

// As a person picks an entry: the list opened, the entry chosen.
void Choose(QComboBox* combo, int index);
// The entry of that text.
void ChooseText(QComboBox* combo, const QString& text);
// The whole text typed over at once, as a paste does.
void Retype(QLineEdit* edit, const QString& text);
// Typed over, then the edit left as the focus moves on.
void TypeAndLeave(QLineEdit* edit, const QString& text);
QStringList ListTexts(const QComboBox* combo);
QList<quint32> ListData(const QComboBox* combo);

class AxisFixture : public EtherCATFixture {
protected:
    void SetUp() override;

    // A new axis record of the kind on the device (none by default); later appends move it.
    void NewAxis(quint16 id, quint16 kind, quint16 link = tagEtherCATAxis::kNoSlave);
    tagEtherCATAxis& AxisNo(quint16 id);
    // A group of the members (axis numbers; -1 empty).
    void NewGroup(quint16 id, std::initializer_list<int> members);

    CEtherCATDoc* OpenAxis(quint16 id) { return Open(treeid::kAxisDocument + id); }
    CEtherCATDoc* OpenGroup(quint16 id) { return Open(treeid::kGroupDocument + id); }
    // The document's pane of that id, its page clicked in the view's list; null when the list lacks it.
    CEtherCATPane* ShowPane(CEtherCATDoc* document, int pane);
    // The axis document on the pane.
    CEtherCATPane* AxisPane(quint16 id, int pane) { return ShowPane(OpenAxis(id), pane); }

    static bool ProjectModified();
    static void ClearModified();
};

// A drive of our servo's file without the touch probe function (0x60B8) and with its target position
// entry unnamed in the PDO (its name then comes from the dictionary), written into the Public folder.
inline constexpr quint32 kNoProbeDriveProduct = 0x00010403;
void WriteDriveWithoutTouchProbe();
