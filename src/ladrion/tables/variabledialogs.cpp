#include "ladrion/tables/variabledialogs.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/customvarinitvaldlg.h"
#include "ladrion/tables/definevariabledlg.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "platform/messagebox.h"

void RegisterVariableDialogs() {
    SetDefineVariableDialog(
        [](const tagDefineVarRequest& request, CCustomVarData& confirmed, QString& varFile) {
            CDefineVariableDlg dialog(request.operands, request.varFileNames, request.localTableKind,
                                      request.ladderFbOrFc, theApp.GetMainFrame());
            if (dialog.DoModal() != CScrollDialog::IDOK)
                return false;
            for (int i = 0; i < dialog.m_varData.GetCount(); ++i)
                confirmed.InsertVar(dialog.m_varData.GetAt(i)->Copy(1));
            varFile = dialog.m_strVarFile;
            return true;
        });
    RegisterTreeDialog(TreeDialog::InitialValues, [](TreeDialogRequest& request) {
        if (!request.record)
            return platform::IDCANCEL;
        CCustomVarInitValDlg::ShowDisplay(static_cast<const CVarItem*>(request.record),
                                          theApp.GetMainFrame());
        return platform::IDOK;
    });
}
