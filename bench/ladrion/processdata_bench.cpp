// The process-data panes, each a ratio in one run: filling the PDO pane with 64 expanded PDOs of 32 entries
// against filling a bare table with the same rows and texts (near 1 shows the pane's cost is the rows
// themselves, expected at most 2), and the object picker's listing of a 2,000-object dictionary against
// iterating the dictionary directly (the picker walks the dictionary's indexes in order instead of every
// index from 0 to 0xFFFF; the walk is measured beside it for comparison).
#include "ladrion/ethercat/ethercataddpdodlg.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/pdolists.h"
#include "ladrion/ethercat/slavepdopane.h"

#include "benchapplication.h"
#include "ratiotiming.h"

#include <QCoreApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

namespace {

// Builds 64 PDOs of 32 entries each. Groups 0 to 31 go to the receive list with indexes 0x1600 to
// 0x161F, groups 32 to 63 to the transmit list with 0x1A00 to 0x1A1F; group 40, for example,
// becomes 0x1A08.
void FillSlave(tagEtherCATSlave& slave) {
    for (int group = 0; group < 64; ++group) {
        tagGroupPDO pdo;
        pdo.wIndex = quint16((group < 32 ? 0x1600 : 0x1A00) + group % 32);
        pdo.strName = QStringLiteral("PDO %1").arg(group);
        pdo.byAssigned = 1;
        for (int entry = 0; entry < 32; ++entry) {
            tagStartParam param;
            param.wIndex = quint16(0x6000 + entry);
            // The sub-index is the group number, so no two entries share an index and sub-index
            // pair: entry 5 of group 40 is 0x6005 with sub-index 0x28.
            param.bySub = quint8(group);
            param.wBitSize = 16;
            param.strComment = QStringLiteral("Entry %1").arg(entry);
            param.strText = QStringLiteral("UINT");
            pdo.lstEntry.append(param);
        }
        (group < 32 ? slave.arrRxPdo : slave.arrTxPdo).append(pdo);
    }
}

// The baseline: one row per PDO followed by one per entry, 64 + 64 * 32 = 2,112 rows of nine
// items. The texts are made with the same kind of formatting calls, so their cost belongs to the
// baseline too.
void BareFill(QTableWidget& table, const tagEtherCATSlave& slave) {
    table.setUpdatesEnabled(false);
    // Repeated runs reuse the table, so the rows go first; deleting the previous run's items is
    // therefore part of the measured time.
    table.setRowCount(0);
    for (const QList<tagGroupPDO>* groups : {&slave.arrRxPdo, &slave.arrTxPdo})
        for (const tagGroupPDO& group : *groups) {
            int row = table.rowCount();
            table.insertRow(row);
            const QStringList texts{QString(),
                                    QStringLiteral("RxPDO"),
                                    group.strName,
                                    pdolist::Hex4(group.wIndex),
                                    pdolist::Hex2(group.bySub),
                                    QString::number(pdolist::BitSum(group)),
                                    QStringLiteral("No"),
                                    QString::number(group.wSm),
                                    QString()};
            // The table takes ownership of each item, and the cells without text get one as well,
            // so every row costs nine allocations.
            for (int col = 0; col < 9; ++col)
                table.setItem(row, col, new QTableWidgetItem(texts[col]));
            for (const tagStartParam& entry : group.lstEntry) {
                // The row number moves on before the insertion, which keeps each entry directly
                // below its PDO or the entry before it.
                table.insertRow(++row);
                const QStringList cells{QString(),
                                        QString(),
                                        entry.strComment,
                                        pdolist::Hex4(entry.wIndex),
                                        pdolist::Hex2(entry.bySub),
                                        QString::number(entry.wBitSize),
                                        QString(),
                                        QString(),
                                        entry.strText};
                for (int col = 0; col < 9; ++col)
                    table.setItem(row, col, new QTableWidgetItem(cells[col]));
            }
        }
    table.setUpdatesEnabled(true);
}

// Fills the slave before the pane is created and initialised, then times the bare table and the
// pane over the same slave data.
void BM_PdoPaneFillAgainstBareTable(benchmark::State& state) {
    benchapp::Application();
    CEtherCATDoc owner;
    CEtherCATDoc* document = &owner;
    FillSlave(*document->GetSlave());
    // The pane is given a pointer to the document, which is declared earlier and so is destroyed
    // after it.
    CEtherCATSlavePdoDlg pane(document, nullptr);
    pane.OnInitialUpdate();
    // The nine columns must exist from the start, because BareFill adds rows only.
    QTableWidget bare(0, 9);
    const double plain = benchratio::BestOfThree([&] { BareFill(bare, *document->GetSlave()); });
    const double filled = benchratio::SecondsPerIteration(state, [&] { pane.FillList(false); });
    state.counters["pane_vs_bare"] = filled / plain;
    // Reported as a check on the ratio: the bare table ends with 2,112 rows, and the two times
    // compare like with like only if the pane shows as many.
    state.counters["rows"] = pane.GetList()->rowCount();
}

void BM_PickerListingAgainstMapIteration(benchmark::State& state) {
    benchapp::Application();
    tagEtherCATCfg description;
    for (quint32 i = 0; i < 2000; ++i) {
        tagEtherCATObject object;
        // Indexes run in steps of 16 from 0x2000 to 0x9CF0 (0x2000 + 1999 * 16), so all fit in 16
        // bits and leave gaps between them.
        object.head.dwIndex = 0x2000 + i * 16;
        object.head.strName = QStringLiteral("Object %1").arg(i);
        object.head.strAccess = QStringLiteral("RW");
        object.head.dwPdoMapping = 3;
        description.mapObjects.insert(object.head.dwIndex, object);
    }
    // Both loops add to this sum, and it is handed to DoNotOptimize later, so the compiler cannot
    // drop them as having no effect.
    qsizetype sink = 0;
    const double iterate = benchratio::BestOfThree([&] {
        for (auto it = description.mapObjects.cbegin(); it != description.mapObjects.cend(); ++it)
            sink += it->head.strName.size();
    });
    const double walk = benchratio::BestOfThree([&] {
        // Makes 65,536 look-ups for 2,000 hits. The counter is wider than 16 bits on purpose: a
        // quint16 would wrap from 0xFFFF to 0 and the loop would never end.
        for (quint32 index = 0; index <= 0xFFFF; ++index) {
            const auto found = description.mapObjects.constFind(index);
            if (found != description.mapObjects.cend())
                sink += found->head.strName.size();
        }
    });
    CEtherCATAddPdoDlg dialog(&description, CEtherCATAddPdoDlg::MODE_START_PARAM, false);
    dialog.show();
    // Handles the events that showing the dialog has queued, so that they do not fall into the
    // timed listing.
    QCoreApplication::processEvents();
    const double listing = benchratio::SecondsPerIteration(state, [&] { dialog.FillObjects(); });
    benchmark::DoNotOptimize(sink);
    // Compares the two raw loops only; the dialog's own listing is reported in milliseconds.
    state.counters["walk_vs_iteration"] = walk / iterate;
    state.counters["listing_ms"] = listing * 1e3;
    state.counters["rows"] = dialog.GetList()->rowCount();
    dialog.reject();
}

} // namespace

BENCHMARK(BM_PdoPaneFillAgainstBareTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerListingAgainstMapIteration)->Unit(benchmark::kMillisecond);
