#pragma once
// The IDE with a new project of an EtherCAT controller model whose system block the tests fill in code,
// our own device files in the Public folder, and the EtherCAT document registered as the program does.

#include "idefixture.h"

#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/ethercatpane.h"
#include "ladrion/ethercat/ethercatview.h"

#include <QList>

#include <functional>
#include <utility>

class CWorkSpaceTreeCtrl;

inline constexpr quint32 kDriveProduct = 0x00010402;
inline constexpr quint32 kCouplerProduct = 0x00020008;

// A pane that counts its reloads and commits, registered under a pane id for a test.
class CountingPane : public CEtherCATPane {
public:
    CountingPane(CEtherCATDoc* document, QWidget* parent) : CEtherCATPane(900, document, parent) {}
    void OnUpdate() override { ++updates; }
    void CommitEdit() override {
        ++commits;
        if (onCommit)
            onCommit();
    }
    int updates = 0;
    int commits = 0;
    std::function<void()> onCommit;
};

// The IDE's tree panes and the EtherCAT document registered as the program does; each test starts the IDE.
class EtherCATWindowFixture : public IdeFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    static CWorkSpaceTreeCtrl* Tree();
    static tagEtherCATSetting& Bus();
    // Right-clicks the EtherCAT node of the project tree as a person does and chooses the command from its
    // menu; false when the menu does not offer it enabled.
    static bool RunEtherCATMenuCommand(int command);
    // Opens the add-device dialog from that menu, double-clicks the drive in its catalogue and closes it,
    // drawing it into the picture the variable names; the slave count right after the double-click, -1 when
    // no dialog showed.
    static int AddDriveThroughDialog(const char* pictureVariable = nullptr);
};

class EtherCATFixture : public EtherCATWindowFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // The controller model of the new project.
    virtual QString ControllerModel() const { return u"MR935"_qs; }

    // A counting pane under the id for the rest of the test.
    void UseCountingPane(int id);
    CountingPane* Counting(CEtherCATView* view, int id) const;

    // A slave as the add-device dialog makes it from our device file, appended to the master.
    tagEtherCATSlave& AddSlave(quint32 product);
    // The coupler with axis modules in slots 0 and 2, as the slot pane places them.
    void AddCouplerWithAxisModules();
    // An axis bound to the slave at the position, mapped to its drive objects.
    tagEtherCATAxis& AddAxis(quint16 id, quint16 slave, quint8 slot = 0, quint16 kind = AXIS_BUS);

    CEtherCATDoc* Open(std::uint32_t documentId);
    CEtherCATView* ViewOf(std::uint32_t documentId);
    // Rebuilds the project tree's EtherCAT, axis and group nodes from the system block.
    void RebuildTree();
    static QStringList ItemTexts(const CEtherCATView* view);
    static QList<int> ItemPanes(const CEtherCATView* view);
    static void ClickItem(CEtherCATView* view, int row);
    static QString Text(const char* key);

    // Set before SetUp: the IDE talks through the real communication library instead of the recording link.
    bool m_bRealLink = false;

private:
    QList<std::pair<int, EtherCATPaneFactory>> m_savedPanes;
};
