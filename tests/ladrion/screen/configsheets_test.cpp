// The cam mode sheet and the system block sheet opened as their openers do (without a parent, over the
// active window) on each screen: every page inside the screen's available area, OK and Cancel in sight.
#include "camfixture.h"
#include "onscreen.h"

#include "ladrion/cam/camsettingdlg.h"
#include "ladrion/sysblock/systemblockdlg.h"

namespace {

using ConfigSheetsOnScreenTest = CamFixture;

TEST_F(ConfigSheetsOnScreenTest, EveryPageOfTheCamAndSystemBlockSheetsLiesOnTheScreen) {
    for (QScreen* screen : QGuiApplication::screens()) {
        QWidget owner;
        onscreen::PlaceOn(&owner, screen);
        for (const int cams : {4, 8}) {
            UseModel(cams == 4 ? 1 : 2, cams);
            QApplication::setActiveWindow(&owner);
            CCamSettingDlg cam(Text("210836"), &Info(), true);
            cam.show();
            onscreen::ExpectEveryPage(cam, screen, "cams " + std::to_string(cams));
        }
        model.SetCharacter(u"IntPriSupport"_qs, 1);
        hub->SetHardwareFile(u"FAKE.so"_qs, &model, 0);
        QApplication::setActiveWindow(&owner);
        CSystemBlockDlg block(Text("210050"), Info(), *hub, nullptr, 0);
        block.show();
        onscreen::ExpectEveryPage(block, screen, "system block");
    }
}

} // namespace
