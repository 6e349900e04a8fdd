#pragma once
// The CANopen window as a person reaches it: a project of a model with the newer CAN record, the CAN port
// in master mode, the CANopen item added from the project tree and double-clicked.

#include "canopenfixture.h"
#include "widgetdriver.h"

#include "ladrion/canopen/canopenregister.h"
#include "ladrion/canopen/canopenview.h"
#include "ladrion/shell/childframe.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/workspace/treedialogs.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacepanes.h"
#include "ladrion/workspace/workspacetree.h"

#include "platform/archive.h"
#include "platform/file.h"

#include <QDockWidget>
#include <QMenu>
#include <QTest>

// The record as the project file stores it.
inline QByteArray NetworkBytes(CanopenData& network) {
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        network.Serialize(ar, 0);
        ar.Close();
    }
    return memory.Data();
}

class CanopenWindowFixture : public CanopenFixture {
protected:
    void SetUp() override {
        CanopenFixture::SetUp();
        RegisterWorkspacePanes();
        RegisterCanopen();
    }
    void TearDown() override {
        SetContextMenuShower({});
        CanopenFixture::TearDown();
        UnregisterViewClass(u"CCanopenNodeView"_qs);
        UnregisterViewClass(u"CCanopenView"_qs);
        UnregisterViewClass(u"CCanopenDeviceView"_qs);
        RegisterTreeDialog(TreeDialog::CanopenSetting, {});
        ForgetWorkspacePanes();
    }
    static CWorkSpaceTreeCtrl* Tree() {
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        return qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
    }
    static QTreeWidgetItem* CanNode() { return Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::CAN); }
    static void Click(QTreeWidget* tree, QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    static void DoubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
        tree->scrollToItem(item);
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }

    // The project with its window shown; the port not yet a master.
    void ShowProject() {
        OpenProject(u"MR935"_qs);
        theApp.GetMainFrame()->resize(1280, 800);
        theApp.GetMainFrame()->show();
    }
    // The CANopen item added below the CAN node of a port in master mode.
    void AddNetworkItem() {
        Info().CanopenData.byProtocol = 2;
        Click(Tree(), CanNode());
        ASSERT_TRUE(Tree()->RunCommand(treecmd::kAddPortChild));
        ASSERT_EQ(CanNode()->childCount(), 1);
    }
    // Double-clicks the CANopen item; the network view of the window it opens.
    CCanopenView* OpenNetworkWindow() {
        DoubleClick(Tree(), CanNode()->child(0));
        CChildFrame* child = theApp.GetMainFrame()->FindFileFrame(int(treeid::kCanopenDocument));
        if (!child)
            return nullptr;
        window = child;
        document = qobject_cast<CCanopenDoc*>(child->GetDocument());
        for (CView* view : document ? document->GetViews() : QList<CView*>{})
            if (auto* network = qobject_cast<CCanopenView*>(view))
                return network;
        return nullptr;
    }
    CCanopenView* OpenWindowOfNewNetwork() {
        ShowProject();
        AddNetworkItem();
        return OpenNetworkWindow();
    }

    CChildFrame* window = nullptr;
    CCanopenDoc* document = nullptr;
};
