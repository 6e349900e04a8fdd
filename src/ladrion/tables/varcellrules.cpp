/*
 * Runs separate tests on a name's text and joins their bits, so one name can be both too long and
 * invalid; CHECK_NAME_DUPLICATE stays unset, as no other names are seen here.
 */
#include "ladrion/tables/varcellrules.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/keyword.h"
#include "baslet/elements/elemoperandcheck.h"
#include "baslet/elements/varitem.h"

int VarCellRules::CheckNameText(const QString& name) {
    int bits = 0;
    if (name.size() > kMaxNameLength)
        bits |= CHECK_NAME_TOO_LONG;
    if (!name.isEmpty()) {
        const CKeyWord* keywords = theApp.GetKeyWord();
        if ((keywords && keywords->VeryfyKeyword(name)) || IsElementAddressText(name))
            bits |= CHECK_NAME_RESERVED;
    }
    if (!CVarItem::IsValidName(name))
        bits |= CHECK_NAME_INVALID;
    return bits;
}
