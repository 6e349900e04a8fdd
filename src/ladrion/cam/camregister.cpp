/*
 * Connects the cam dialogs to the shell's registries, so that callers open them by key without
 * knowing their classes. The project tree's route picks a record out of the system block, runs the
 * dialog that suits it and turns the result into the platform's OK or Cancel. That dialog works on
 * the record in place, so the lists must not be resized while it runs. The older shear dialogs
 * take their record from the caller, and the ladder's route works on a local copy.
 */
#include "ladrion/cam/camregister.h"

#include "ladrion/cam/camelectronicdlg.h"
#include "ladrion/cam/camflycutdlg.h"
#include "ladrion/cam/camflycutnewdlg.h"
#include "ladrion/cam/camfollowcutdlg.h"
#include "ladrion/cam/camfollowcutnewdlg.h"
#include "ladrion/cam/camgraphdlg.h"
#include "ladrion/cam/cutinstructiondlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/messagebox.h"

#include <memory>

int OpenCamDialog(TreeDialogRequest& request) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    // The request's own settings win over the project's, but the data center is needed either way,
    // since it tells which cam model is in use.
    tagSysBlockInfo* info = request.settings ? request.settings : hub ? hub->GetSysBlockInfoPtr() : nullptr;
    // A negative index gives kind -1 and is refused below, before it is cast to an unsigned size.
    const int kind = request.index >= 0 ? theApp.GetCamKind(request.index) : -1;
    if (!hub || !info || kind < 0 || kind > 2)
        return platform::IDCANCEL;
    const std::size_t index = std::size_t(request.index);
    if (hub->IsCamModelSupportNew() == 0 && hub->GetCamCout() == 8) {
        if (index >= info->CamSetting5.size())
            return platform::IDCANCEL;
        CCamGraphDlg dialog(info->CamSetting5[index], nullptr);
        return dialog.DoModal() == CScrollDialog::IDOK ? platform::IDOK : platform::IDCANCEL;
    }
    CCamSetting* cam = nullptr;
    if (hub->IsCamModelSupportNew() != 0) {
        if (index < info->CamList.size())
            cam = &info->CamList[index];
    } else if (hub->GetCamCout() == 4 && index < info->CamSetting.size()) {
        cam = &info->CamSetting[index];
    }
    if (!cam)
        return platform::IDCANCEL;
    std::unique_ptr<CScrollDialog> dialog;
    if (kind == 1)
        dialog = std::make_unique<CCamFlyCutNewDlg>(cam, nullptr);
    else if (kind == 2)
        dialog = std::make_unique<CCamFollowCutNewDlg>(cam, nullptr);
    else
        dialog = std::make_unique<CCamElectronicDlg>(cam, nullptr);
    return dialog->DoModal() == CScrollDialog::IDOK ? platform::IDOK : platform::IDCANCEL;
}

namespace {

// The older shear dialogs: no command opens them; a caller hands the cam record to edit (a CCamSetting) by
// their class names.
template <typename Dialog> void RegisterOlderShear(const char* name) {
    // static_cast checks nothing, so args.record must really point to a CCamSetting; a null record
    // is answered with Cancel.
    RegisterDialog(QString::fromLatin1(name), [](DialogArgs& args) {
        if (!args.record)
            return int(platform::IDCANCEL);
        Dialog dialog(static_cast<CCamSetting*>(args.record), args.parent);
        return dialog.DoModal() == CScrollDialog::IDOK ? int(platform::IDOK) : int(platform::IDCANCEL);
    });
}

} // namespace

void RegisterCamDialogs() {
    RegisterTreeDialog(TreeDialog::CamEditor, OpenCamDialog);
    RegisterCutInstructionDialogs();
    RegisterOlderShear<CCamFlyCutDlg>("CCamFlyCutDlg");
    RegisterOlderShear<CCamFollowCutDlg>("CCamFollowCutDlg");
    // The ladder shows a table read from the controller: a copy, never written back.
    RegisterDialog(dialogkey::kCamElectronic, [](DialogArgs& args) {
        // Without a cam the editor shows a default record.
        CCamSetting shown = args.cam ? *args.cam : CCamSetting();
        CCamElectronicDlg dialog(&shown, nullptr, args.parent);
        dialog.editable = false;
        dialog.DoModal();
        return platform::IDCANCEL;
    });
    SetMenuItems(CCamElectronicDlg::kPointMenu,
                 {MenuItem{{},
                           0,
                           false,
                           {MenuCommand("200233", CCamElectronicDlg::ID_ADD_POINT),
                            MenuCommand("200234", CCamElectronicDlg::ID_DELETE_POINT)}}});
    // The point menu is set once, under the electronic dialog's key and ids; if the graph dialog's
    // values differed, the build would stop here.
    static_assert(CCamGraphDlg::kPointMenu == CCamElectronicDlg::kPointMenu &&
                  CCamGraphDlg::ID_INSERT_POINT == CCamElectronicDlg::ID_ADD_POINT &&
                  CCamGraphDlg::ID_DELETE_POINT == CCamElectronicDlg::ID_DELETE_POINT);
}
