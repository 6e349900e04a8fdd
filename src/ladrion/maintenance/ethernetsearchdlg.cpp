/*
 * Runs the controller search on the application's shared link. The dialog reaches the link only
 * through the callbacks set here, and the opener selects TCP around the modal run and carries
 * addresses in and out through args.results.
 */
#include "ladrion/maintenance/ethernetsearchdlg.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/configtables.h"

#include "platform/messagebox.h"

void UseIdeLink(CEthernetSearchDlg& dialog) {
    tagSearchLink link;
    link.probe = [](const tagSerialInfo& settings) {
        int state = 0;
        // An opened port is not enough: the state query must also complete before an address
        // counts as answering. The state value itself is not used.
        return CommLink().OpenCPPSerialPort(settings) == 1 &&
               CommLink().GetZQMState(state) == COMM_RESULT_DONE;
    };
    link.readName = [] {
        tagPlcName name;
        CommLink().ReadPlcName(name);
        return name;
    };
    link.close = [] { CommLink().CloseCPPSerialPort(); };
    dialog.m_link = link;
    dialog.m_fModelName = [](std::uint16_t model) { return TheConfigTables().GetModelName(model, 1); };
}

int RunEthernetSearch(DialogArgs& args) {
    ICommLink& link = CommLink();
    const EnumInterfaceType previous = link.GetInterface();
    link.SetInterface(INTERFACE_TCP);
    CEthernetSearchDlg dialog(args.results.value(u"linkIp"_qs).toUInt(),
                              args.results.value(u"localIp"_qs).toUInt(), args.parent);
    dialog.m_nExtraSeconds = args.results.value(u"extraSeconds"_qs).toInt();
    UseIdeLink(dialog);
    const int answer = dialog.DoModal();
    // Comes before the answer is looked at, so a cancelled search restores the previous kind too.
    link.SetInterface(previous);
    if (answer != platform::IDOK)
        return platform::IDCANCEL;
    if (!dialog.m_strResult.isEmpty())
        args.results.insert(u"address"_qs, dialog.m_strResult);
    return platform::IDOK;
}

void RegisterEthernetSearchDialog() {
    RegisterDialog(dialogkey::kEthernetSearch, RunEthernetSearch);
}
