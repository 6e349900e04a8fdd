/*
 * Hands callbacks to the define-variables service and to the tree's dialog registry, which let
 * them open the table dialogs. The registration has to run before such a request can reach these
 * dialogs. Each callback opens its dialog over the main frame and tells by its return value
 * whether there is a result to use.
 */
#include "ladrion/tables/variabledialogs.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/tables/customvarinitvaldlg.h"
#include "ladrion/tables/definevariabledlg.h"
#include "ladrion/tables/structdlg.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "platform/messagebox.h"

void RegisterVariableDialogs() {
    SetDefineVariableDialog(
        [](const tagDefineVarRequest& request, CCustomVarData& confirmed, QString& varFile) {
            CDefineVariableDlg dialog(request.operands, request.varFileNames, request.localTableKind,
                                      request.ladderFbOrFc, theApp.GetMainFrame());
            if (dialog.DoModal() != CScrollDialog::IDOK)
                return false;
            // Copies go out because dialog ends with this callback; after a cancel, confirmed and
            // varFile stay as they were passed.
            for (int i = 0; i < dialog.m_varData.GetCount(); ++i)
                confirmed.InsertVar(dialog.m_varData.GetAt(i)->Copy(1));
            varFile = dialog.m_strVarFile;
            return true;
        });
    RegisterTreeDialog(TreeDialog::InitialValues, [](TreeDialogRequest& request) {
        if (!request.record)
            return platform::IDCANCEL;
        // The cast is unchecked, so the request must carry a CVarItem in record.
        CCustomVarInitValDlg::ShowDisplay(static_cast<const CVarItem*>(request.record),
                                          theApp.GetMainFrame());
        return platform::IDOK;
    });
    RegisterTreeDialog(TreeDialog::StructEditor, [](TreeDialogRequest& request) {
        const auto* structure = static_cast<const CVarItem*>(request.record);
        if (!structure)
            return platform::IDCANCEL;
        CStructDlg dialog(request.online, structure, theApp.GetMainFrame());
        // The lists are filled before DoModal so that the dialog has them when it opens; without
        // structure data they stay as constructed.
        if (const CVarStructData* structs = GetStructData()) {
            structs->GetSupportDataType(dialog.m_strTypeList, structure->m_strName, 0, 0);
            structs->GetSupportDataType(dialog.m_strElemTypeList, structure->m_strName, 1, 0);
        }
        if (dialog.DoModal() != CScrollDialog::IDOK)
            return platform::IDCANCEL;
        // release() keeps the edited structure alive beyond the dialog, and the requester has to
        // take it over.
        request.result = dialog.m_pStruct.release();
        return platform::IDOK;
    });
}
