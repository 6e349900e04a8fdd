/*
 * Rebuilds the list on each call, one item per entry, in the order platform::ListSerialPorts
 * gives.
 */
#include "baslet/widgets/serialportlist.h"

#include "baslet/widgets/bitmapcombo.h"
#include "platform/serialpath.h"

void FillSerialPortList(CBitmapCombo& list, const CCISBitmap* picture, const QStringList& devices) {
    list.clear();
    for (const platform::SerialPortEntry& entry : platform::ListSerialPorts(devices)) {
        const int index = list.AddItem(picture, QStringLiteral("COM%1").arg(entry.number));
        // A negative index names no row that could carry the tip.
        if (index >= 0)
            list.setItemData(index, entry.path, Qt::ToolTipRole);
    }
}
