// The module channel dialogs' roads in the IDE window: a motion project whose coupler (our device file)
// carries a digital, a resistance temperature and an eight-channel thermocouple module in its slots; a
// double click on a slot in the project tree opens the module's dialog, and what the person sets reaches
// the slave's start parameters, or the open slave document's copy. The module list opens the extension
// modules' dialogs on their records. scripts/screenshot asks these tests for pictures of the temperature and
// digital dialogs.

#include "binfolder.h"
#include "ethercatfixture.h"
#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/didodlg.h"
#include "ladrion/ethercat/temperaturedlg.h"
#include "ladrion/sysblock/extinfoview.h"
#include "ladrion/sysblock/modlistdoc.h"
#include "ladrion/sysblock/modlistview.h"
#include "ladrion/sysblock/modulerack.h"
#include "ladrion/workspace/workspaceids.h"
#include "ladrion/workspace/workspacetree.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/fieldbus/ethercatslave.h"
#include "baslet/sysblock/extmodule.h"
#include "baslet/widgets/buttondlg.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTreeWidget>

namespace {

constexpr quint16 kSlotStep = 0x800; // the coupler's slot index increment

void SavePicture(const char* variable, CScrollDialog* dialog) {
    if (const QString picture = qEnvironmentVariable(variable); !picture.isEmpty()) {
        const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        dialog->resize(dialog->m_rcWindow.width() + bar + 4, qMin(dialog->m_rcWindow.height() + 4, 720));
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->grab().save(picture)) << picture.toStdString();
    }
}

void PressBar(QWidget* dialog) {
    QTest::mouseClick(dialog->findChild<CButtonDlg*>()->GetButton(), Qt::LeftButton);
}

// Picks the entry of the list with the arrow keys, as a person does.
void Pick(QComboBox* list, int item) {
    list->setFocus();
    while (list->currentIndex() != item)
        QTest::keyClick(list, list->currentIndex() < item ? Qt::Key_Down : Qt::Key_Up);
}

void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Our device file's modules carry no start-up commands: the coupler's file is copied with the channel
// classes of the digital, resistance and thermocouple modules (class names equal to their kinds), and the
// thermocouple module with eight channels.
QByteArray CouplerWithChannelParameters() {
    QFile file(ladrion::test::ConfigFile(u"esi/lc8-coupler.xml"_qs));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray xml = file.readAll();
    const auto commands = [](std::initializer_list<int> classes, int subs) {
        QByteArray text = "<Mailbox><CoE>";
        for (int cls : classes)
            for (int sub = 1; sub <= subs; ++sub)
                text += QByteArray("<InitCmd><Index>#x") + QByteArray::number(cls, 16) +
                        "</Index><SubIndex>" + QByteArray::number(sub) +
                        "</SubIndex><Data>00000000</Data></InitCmd>";
        return text + "</CoE></Mailbox>";
    };
    const auto give = [&](const QByteArray& name, const QByteArray& from, const QByteArray& to,
                          const QByteArray& extra) {
        xml.replace("ModuleClass=\"" + from + "\">" + name + "</Type>",
                    "ModuleClass=\"" + to + "\">" + name + "</Type>");
        xml.replace("<Name LcId=\"1033\">" + name + "</Name>",
                    "<Name LcId=\"1033\">" + name + "</Name>" + extra);
    };
    give("DIO16", "DIO", "3", commands({0x8000, 0x8001, 0x8002}, 2));
    give("RTD4", "TEMP", "16", commands({0x8000, 0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006, 0x8007}, 4));
    give("TC4", "TEMP", "32", commands({0x8000, 0x8001, 0x8002, 0x8003, 0x8004, 0x8005, 0x8006, 0x8007}, 8));
    xml.replace("<ChannelConfig Kind=\"32\" Channels=\"4\"/>", "<ChannelConfig Kind=\"32\" Channels=\"8\"/>");
    return xml;
}

class ModuleDialogRoadTest : public EtherCATFixture {
protected:
    QString ControllerModel() const override { return u"MR918"_qs; }
    void SetUp() override {
        RegisterModuleRack(); // before the IDE starts, as the program registers it
        EtherCATFixture::SetUp();
        QFile device(CTamberlinApp::GetPublicPath() + u"/lc8-coupler.xml"_qs);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly | QIODevice::Truncate));
        device.write(CouplerWithChannelParameters());
        device.close();
        tagEtherCATSlave& slave = AddSlave(kCouplerProduct);
        for (const auto& [name, slot] :
             {std::pair{u"DIO16"_qs, 0}, std::pair{u"RTD4"_qs, 1}, std::pair{u"TC4"_qs, 2}}) {
            const quint32 ident = slave.lstModules.mapNames.value(name);
            tagEtherCATModule prepared;
            ASSERT_EQ(slave.lstModules.GetModuleData(ident, slot, prepared), 1) << name.toStdString();
            slave.adwSlotIdent[slot] = ident;
            slave.AddModuleData(prepared);
        }
        slave.UpdateSlotStartParam();
        theApp.GetProjCenter()->SetModified(false);
        theApp.GetDataCenter()->SetModifyFlag(0);
        Tree()->RebuildSlaveItems(true);
    }
    static tagEtherCATSlave& Slave() { return Bus().arrSlaves[0]; }
    static qint64 Value(const tagEtherCATSlave& slave, quint16 index, int sub) {
        for (const tagStartParam& param : slave.lstStartParam)
            if (param.wIndex == index && param.bySub == sub)
                return param.dwValue;
        return -1;
    }
    // Double-clicks the tree item of the slot's module; act runs on the dialog it opens.
    void OpenSlot(int item, const std::function<void(QWidget*)>& act) {
        CWorkSpaceTreeCtrl* tree = Tree();
        QTreeWidgetItem* slaveItem = tree->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->child(0);
        ASSERT_NE(slaveItem, nullptr);
        QTreeWidgetItem* moduleItem = slaveItem->child(item);
        ASSERT_NE(moduleItem, nullptr);
        EXPECT_TRUE(DoubleClickForModal(tree, moduleItem, act));
    }
    // The temperature dialog of the RTD4 slot: channel 0 takes PT1000 and an upper limit.
    void SetSensorAndLimit(const QString& upper) {
        OpenSlot(1, [&](QWidget* dialog) {
            ASSERT_NE(qobject_cast<CEtherCATPtDlgNew*>(dialog), nullptr);
            EXPECT_EQ(dialog->windowTitle(), u"RTD4_2"_qs);
            Pick(Control<QComboBox>(dialog, CEtherCATPtDlgNew::IDC_SENSOR), 2);
            TypeInto(Control<QLineEdit>(dialog, CEtherCATPtDlgNew::IDC_UPPER), upper);
            PressBar(dialog);
        });
    }
};

TEST_F(ModuleDialogRoadTest, SlotDialogsFromTheTreeWriteTheSlaveOrItsDocument) {
    QTreeWidgetItem* slaveItem = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::ETHERCAT)->child(0);
    ASSERT_NE(slaveItem, nullptr);
    ASSERT_EQ(slaveItem->childCount(), 3);

    SetSensorAndLimit(u"450.5"_qs);
    const quint16 rtd = kSlotStep; // slot 1
    EXPECT_EQ(Value(Slave(), 0x8002 + rtd, 1), 3) << "PT1000";
    EXPECT_EQ(Value(Slave(), 0x8005 + rtd, 1), 4505);
    EXPECT_EQ(Value(Slave(), 0x8001 + rtd, 1), 3950);
    EXPECT_EQ(Value(Slave(), 0x8000 + rtd, 1), 2) << "250ms";
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    EXPECT_TRUE(theApp.GetDataCenter()->IsModified());

    // The digital slot: the output channel's first point goes to set value ON.
    OpenSlot(0, [](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CEtherCATDiDoDlg*>(dialog), nullptr);
        for (int which : {CEtherCATDiDoDlg::RADIO_SET, CEtherCATDiDoDlg::RADIO_ON}) {
            auto* radio = Control<QAbstractButton>(dialog, CEtherCATDiDoDlg::RadioId(0, 0, which));
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(Value(Slave(), 0x8001, 1), 1) << "mode mask of output channel 0";
    EXPECT_EQ(Value(Slave(), 0x8002, 1), 1) << "value mask";

    // The eight-channel thermocouple module, for the picture.
    OpenSlot(2, [](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CEtherCATPtDlgNew*>(dialog), nullptr);
        EXPECT_NE(Control<QWidget>(dialog, 7000 + CEtherCATPtDlgNew::IDC_SENSOR), nullptr);
        SavePicture("LADRION_TEMPERATURE_PICTURE", static_cast<CScrollDialog*>(dialog));
        dialog->close();
    });

    // With the slave's document open the road edits its copy and marks the document changed.
    auto* document = qobject_cast<CEtherCATDoc*>(theApp.OpenProjectFile(treeid::kSlaveDocument, 13));
    ASSERT_NE(document, nullptr);
    SetSensorAndLimit(u"300"_qs);
    EXPECT_TRUE(document->IsModified());
    EXPECT_TRUE(document->GetTitle().endsWith(u" *"_qs));
    EXPECT_EQ(Value(*document->GetSlave(), 0x8005 + rtd, 1), 3000);
    EXPECT_EQ(Value(Slave(), 0x8005 + rtd, 1), 4505) << "the system block waits for the document's save";
}

TEST_F(ModuleDialogRoadTest, ModuleListOpensTheExtensionModulesDialogs) {
    QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::MODULE_LIST);
    ASSERT_NE(node, nullptr);
    Tree()->scrollToItem(node);
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(node).center());
    auto* document = qobject_cast<CModListDoc*>(GetDocManager().GetActiveDocument());
    ASSERT_NE(document, nullptr);
    CModListView* view = document->GetModListView();
    ASSERT_NE(view, nullptr);
    view->window()->resize(1200, 760);
    QApplication::processEvents();
    document->InsertInstruction(u"MR-4PT"_qs);
    document->InsertInstruction(u"MR-1616ETN"_qs);
    SpecModal* pt = view->Rack().ModuleAt(0);
    SpecModal* digital = view->Rack().ModuleAt(1);
    ASSERT_NE(pt, nullptr);
    ASSERT_NE(digital, nullptr);
    ASSERT_EQ(pt->nKind, 31);
    ASSERT_EQ(digital->nKind, 37);
    const auto openSlot = [&](int slot, const std::function<void(QWidget*)>& act) {
        const QPoint point = view->Geometry().SlotRect(slot).center() -
                             QPoint(view->ScrollArea()->horizontalScrollBar()->value(),
                                    view->ScrollArea()->verticalScrollBar()->value());
        bool shown = false;
        AnswerNextModal([&](QWidget* dialog) {
            shown = true;
            act(dialog);
        });
        const QPoint onCanvas = view->Canvas()->mapFrom(view->ScrollArea()->viewport(), point);
        QTest::mouseClick(view->Canvas(), Qt::LeftButton, {}, onCanvas);
        QTest::mouseDClick(view->Canvas(), Qt::LeftButton, {}, onCanvas);
        EXPECT_TRUE(shown);
    };
    document->SetModifiedFlag(false);

    openSlot(0, [](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CEtherCATPtDlgNew*>(dialog), nullptr);
        TypeInto(Control<QLineEdit>(dialog, 2342), u"D300"_qs);
        QTest::mouseClick(Control<QAbstractButton>(dialog, 2488), Qt::LeftButton);
        Pick(Control<QComboBox>(dialog, 1000 + CEtherCATPtDlgNew::IDC_SENSOR), 1);
        PressBar(dialog);
    });
    EXPECT_EQ(pt->strElem[0], u"D300"_qs);
    EXPECT_EQ(pt->R[0][1], u"D305"_qs);
    EXPECT_EQ(pt->A[1] & 0x0F, 2) << "PT500";
    EXPECT_TRUE(document->IsModified());

    openSlot(1, [](QWidget* dialog) {
        ASSERT_NE(qobject_cast<CEtherCATDiDoDlg*>(dialog), nullptr);
        Pick(Control<QComboBox>(dialog, 2011), 20);
        SavePicture("LADRION_DIGITAL_PICTURE", static_cast<CScrollDialog*>(dialog));
        PressBar(dialog);
    });
    EXPECT_EQ(digital->B[1], 20);
}

// The automatic assignment of a module goes on after the modules before it in the rack; registers that
// another module uses too are warned of on OK and marked in the I/O pane with the module that uses them.
TEST_F(ModuleDialogRoadTest, ModuleAssignmentContinuesAfterTheModulesBeforeIt) {
    QTreeWidgetItem* node = Tree()->GetCategoryItem(CWorkSpaceTreeCtrl::MODULE_LIST);
    ASSERT_NE(node, nullptr);
    Tree()->scrollToItem(node);
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, Tree()->visualItemRect(node).center());
    auto* document = qobject_cast<CModListDoc*>(GetDocManager().GetActiveDocument());
    ASSERT_NE(document, nullptr);
    CModListView* view = document->GetModListView();
    ASSERT_NE(view, nullptr);
    view->window()->resize(1200, 760);
    QApplication::processEvents();
    document->InsertInstruction(u"MR-4AD"_qs);
    document->InsertInstruction(u"MR-4PT"_qs);
    ASSERT_NE(view->Rack().ModuleAt(1), nullptr);
    // The first element edit: the identification code's.
    const auto openSlot = [&](int slot, const QString& first) {
        const int firstEdit = slot == 0 ? 2338 : 2342;
        const QPoint point = view->Geometry().SlotRect(slot).center() -
                             QPoint(view->ScrollArea()->horizontalScrollBar()->value(),
                                    view->ScrollArea()->verticalScrollBar()->value());
        AnswerNextModal([&](QWidget* dialog) {
            TypeInto(Control<QLineEdit>(dialog, firstEdit), first);
            QTest::mouseClick(Control<QAbstractButton>(dialog, 2488), Qt::LeftButton);
            PressBar(dialog);
        });
        const QPoint onCanvas = view->Canvas()->mapFrom(view->ScrollArea()->viewport(), point);
        QTest::mouseClick(view->Canvas(), Qt::LeftButton, {}, onCanvas);
        QTest::mouseDClick(view->Canvas(), Qt::LeftButton, {}, onCanvas);
    };
    openSlot(0, {});
    EXPECT_EQ(view->Rack().ModuleAt(0)->strElem[0], u"D0"_qs) << "the rack's start register";
    const QStringList analog = view->Rack().RegistersOf(0);
    ASSERT_FALSE(analog.isEmpty());
    openSlot(1, {});
    EXPECT_EQ(view->Rack().ModuleAt(1)->strElem[0], u"D%1"_qs.arg(analog.last().mid(1).toInt() + 1))
        << "after the analog module's registers";
    CVSFlexGrid* grid = document->GetExtInfoView()->Grid();
    EXPECT_EQ(grid->CellForeColor(3, 0), QColor(Qt::black));

    // The temperature module numbered from D0 by hand: OK warns, and both rows are marked.
    Dialogs().ExpectBox(platform::IDOK);
    openSlot(1, u"D0"_qs);
    ASSERT_FALSE(Dialogs().Boxes().empty());
    EXPECT_EQ(Dialogs().Keys().last(), u"3996030"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"MR-4AD"_qs))
        << Dialogs().Boxes().back().text.toStdString();
    for (int row : {2, 3}) {
        EXPECT_NE(grid->CellForeColor(row, 0), QColor(Qt::black)) << row;
        EXPECT_TRUE(grid->CellToolTip(row, 2).contains(u"D0"_qs)) << grid->CellToolTip(row, 2).toStdString();
    }
    EXPECT_TRUE(grid->CellToolTip(3, 2).contains(u"MR-4AD"_qs));
    if (const QString picture = qEnvironmentVariable("LADRION_RACK_OVERLAP_PICTURE"); !picture.isEmpty()) {
        QApplication::processEvents();
        EXPECT_TRUE(view->window()->grab().save(picture));
    }
}

} // namespace
