// The CANopen master and slave sheets opened from the IDE window on each screen: every page inside the
// screen's available area, OK and Cancel in sight.
#include "canopenwindow.h"
#include "modaldriver.h"
#include "onscreen.h"

#include "ladrion/canopen/canopenmasterdlg.h"
#include "ladrion/canopen/canopenslavedlg.h"

#include "baslet/fieldbus/canopeneds.h"
#include "baslet/fieldbus/canopenstartup.h"

namespace {

class CanopenSheetsOnScreenTest : public CanopenWindowFixture {
protected:
    void SetUp() override {
        CanopenWindowFixture::SetUp();
        OpenProject(u"MR935"_qs);
        network.byNodeId = 1;
        for (const auto& [file, node] :
             {std::pair{u"drive402.eds"_qs, 2}, std::pair{u"iocoupler.eds"_qs, 3}}) {
            tagCanSlave slave;
            slave.byNodeId = quint8(node);
            slave.strEdsFile = file;
            InitSlaveFromEds(slave, theApp.GetPublicPath(), network);
            BuildStartupSdos(slave, theApp.GetPublicPath(), false);
            network.lstSlaves.push_back(slave);
        }
    }
    // Runs the sheet as its opener does and walks its pages while it shows.
    static void Walk(CPropertySheet& sheet, QScreen* screen, const std::string& step,
                     const std::function<int()>& run) {
        AnswerNextModal([&](QWidget*) {
            onscreen::ExpectEveryPage(sheet, screen, step);
            sheet.reject();
        });
        run();
    }

    CanopenData network;
};

TEST_F(CanopenSheetsOnScreenTest, EveryPageOfTheMasterAndSlaveSheetsLiesOnTheScreen) {
    QWidget* frame = theApp.GetMainFrame();
    for (QScreen* screen : QGuiApplication::screens()) {
        onscreen::PlaceOn(frame, screen);
        CCanopenMasterDlg master(u"Master"_qs, frame);
        master.SetSource(&network);
        Walk(master, screen, "master", [&] { return master.DoModal(); });
        for (int position : {0, 1}) {
            // Opened without a parent, as the project tree opens it: it follows the active window.
            QApplication::setActiveWindow(frame);
            CCanopenSlaveDlg slave(u"Slave"_qs);
            slave.SetNetwork(&network, position);
            Walk(slave, screen, "slave " + std::to_string(position), [&] { return slave.DoModal(); });
        }
    }
}

} // namespace
