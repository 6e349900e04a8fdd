/*
 * Turns a pick from a type column into a complete choice, opening the array or the length dialog
 * when the pick alone does not say enough; the variable itself is only read.
 */
#include "ladrion/tables/typechoice.h"

#include "ladrion/tables/arraydefinedlg.h"
#include "ladrion/tables/lendefinedlg.h"

#include "baslet/elements/varitem.h"

namespace {

const QString kStringPrefix = QStringLiteral("STRING:");

} // namespace

bool AskTypeChoice(QWidget* parent, const CVarItem& var, const QString& picked, const QString& elemTypeList,
                   tagTypeChoice& choice) {
    // Set before a dialog opens, so choice is overwritten with the bare pick even when the answer
    // is false.
    choice = {picked, {}, 1};
    if (picked == u"ARRAY") {
        CArrayDefineDlg array(elemTypeList, parent);
        if (var.IsArray()) {
            array.m_strElemType = var.GetSubDataTypeName();
            array.m_nElemCount = var.m_nElemCount;
        } else {
            array.m_strElemType = var.GetDataTypeName();
        }
        if (array.DoModal() != CScrollDialog::IDOK)
            return false;
        choice.elemType = array.m_strElemType;
        choice.count = array.m_nElemCount;
        return true;
    }
    if (picked == u"STRING") {
        const QString current = var.GetDataTypeName();
        CLenDefineDlg length(parent);
        if (current.startsWith(kStringPrefix))
            length.m_strLength = current.mid(kStringPrefix.size());
        if (length.DoModal() != CScrollDialog::IDOK)
            return false;
        choice.type = kStringPrefix + length.m_strLength;
        // For a variable of type STRING:32, confirming 32 gives false, while 40 gives STRING:40
        // and true.
        return choice.type != current;
    }
    return true;
}
