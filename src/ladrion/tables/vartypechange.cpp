/*
 * Changes a variable's type in two stages: the wanted type is asked for and tried on a scratch
 * variable, and only if that succeeds does TakeVarType carry the type fields over to the real one.
 * TakeVarType also drops settings that do not suit the new type and then has the initial value and
 * size updated.
 */
#include "ladrion/tables/vartypechange.h"

#include "ladrion/tables/arraydefinedlg.h"
#include "ladrion/tables/lendefinedlg.h"
#include "ladrion/tables/varaddressrule.h"

#include "baslet/elements/varitem.h"
#include "platform/messagebox.h"

namespace {

const QString kStringPrefix = QStringLiteral("STRING:");

// The type, element type and count the text stands for; false when a dialog was cancelled or nothing
// changes.
bool AskType(const CVarItem& var, const QString& text, const QString& elemTypeList, QWidget* parent,
             QString& type, QString& elemType, int& count) {
    type = text;
    if (text == u"ARRAY") {
        CArrayDefineDlg array(elemTypeList, parent);
        if (var.IsArray()) {
            array.m_strElemType = var.GetSubDataTypeName();
            array.m_nElemCount = var.m_nElemCount;
        } else {
            array.m_strElemType = var.GetDataTypeName();
        }
        if (array.DoModal() != CScrollDialog::IDOK)
            return false;
        elemType = array.m_strElemType;
        count = array.m_nElemCount;
        return true;
    }
    if (text == u"STRING") {
        const QString current = var.GetDataTypeName();
        CLenDefineDlg length(parent);
        if (current.startsWith(kStringPrefix))
            length.m_strLength = current.mid(kStringPrefix.size());
        if (length.DoModal() != CScrollDialog::IDOK)
            return false;
        type = kStringPrefix + length.m_strLength;
        // Confirming the present length counts as no change, which keeps the resets in TakeVarType
        // from running.
        return type != current;
    }
    return true;
}

} // namespace

bool ChangeVarType(CVarItem& var, const QString& text, const QString& elemTypeList,
                   const CVarStructData* structs, QWidget* parent) {
    QString type, elemType;
    int count = 1;
    // The text is compared first, so an empty or unchanged type returns before a dialog can open.
    if (text.isEmpty() || text == var.GetDataTypeName() ||
        !AskType(var, text, elemTypeList, parent, type, elemType, count))
        return false;
    // A type that cannot be set or fails the size check affects only scratch, and var keeps its
    // old type.
    CVarItem scratch;
    scratch.m_strName = var.m_strName;
    if (!scratch.SetDataTypeByStr(type, elemType, count) || !scratch.CheckVarSize(structs)) {
        platform::MessageBoxByKey(u"211056"_qs, platform::MB_OK | platform::MB_ICONWARNING, var.m_strName);
        return false;
    }
    TakeVarType(var, scratch, structs);
    return true;
}

void TakeVarType(CVarItem& var, const CVarItem& source, const CVarStructData* structs) {
    // Read before the type fields are overwritten, because GetVarWidthClass works from those
    // fields.
    const bool oldBit = GetVarWidthClass(var) == VAR_WIDTH_BIT;
    var.m_nDataType = source.m_nDataType;
    var.m_nElemType = source.m_nElemType;
    var.m_nElemCount = source.m_nElemCount;
    var.m_strTypeName = source.m_strTypeName;
    var.m_nStructId = source.m_nStructId;
    if (var.m_nDataType == VAR_TYPE_POINTER) {
        var.m_bRetain = 0;
        var.m_strAddress.clear();
    }
    // Bits and words use different addresses, so BOOL to INT drops the address while INT to DINT
    // keeps it.
    if (oldBit != (GetVarWidthClass(var) == VAR_WIDTH_BIT))
        var.m_strAddress.clear();
    if (var.m_nDataType != VAR_TYPE_STRING)
        var.m_strInitVal.clear();
    var.m_nInitVal = 0;
    var.m_dInitVal = 0;
    var.m_dwKind = 0;
    // Both updates come last, so that they work on the new type and the reset values.
    var.UpdateInitValue(structs);
    var.UpdateSizeAndOffsetNew(1);
}
