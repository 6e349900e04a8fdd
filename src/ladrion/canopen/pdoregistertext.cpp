/*
 * Walks the mapped objects in order with a running register number, so each text depends on the
 * objects before it.
 */
#include "ladrion/canopen/pdoregistertext.h"

#include "baslet/fieldbus/canopendata.h"

QStringList PdoRegisterTexts(const tagCanPdo& pdo, bool moduleMaster) {
    QStringList texts;
    int d = pdo.wFirstReg;
    bool lowOpen = false;
    // A low byte still waiting for its partner already occupies its register, so a wider object
    // starts at the next one: 8 and 16 bits from D100 give D100_L and D101.
    const auto closeLow = [&] {
        if (lowOpen) {
            lowOpen = false;
            ++d;
        }
    };
    for (const tagCanMapping& mapping : pdo.arrMapping) {
        switch (mapping.dwBits) {
        case 8:
            if (moduleMaster) {
                texts.append(u"D%1"_qs.arg(d++));
            } else if (!lowOpen) {
                texts.append(u"D%1_L"_qs.arg(d));
                lowOpen = true;
            } else {
                texts.append(u"D%1_H"_qs.arg(d++));
                lowOpen = false;
            }
            break;
        case 16:
            closeLow();
            texts.append(u"D%1"_qs.arg(d++));
            break;
        case 32:
            closeLow();
            texts.append(u"D%1,D%2"_qs.arg(d).arg(d + 1));
            d += 2;
            break;
        default:
            // The register number and a half-filled register stay as they are.
            texts.append(u"-"_qs);
            break;
        }
    }
    return texts;
}
