// A chart built and edited in a known order saves the bytes kept in the fixture: the element order of
// the body follows the map's order, in the chart's map and in a bare one.
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemmap.h"
#include "platform/archive.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

template <typename Doc> QByteArray Save(Doc& doc) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    doc.Serialize(ar);
    ar.Close();
    return file.Data();
}

template <typename Doc> void Load(Doc& doc, const QByteArray& bytes) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    doc.Serialize(ar);
}

QByteArray Fixture(const QString& name) {
    QFile file(QDir(qEnvironmentVariable("LADRION_TEST_DATA")).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Steps, transitions and lines over all 700 rows, so that keys 3000 apart share a bucket of the chart.
void Build(CSFCData& chart) {
    CSFCElemMap& map = *chart.GetSFCMap();
    for (int i = 0; i < 300; ++i) {
        const int row = (i * 37) % 700;
        const int col = (i * 13) % 40;
        const tagCoordinate at(row, col);
        const int kind = i % 3 == 0 ? CSFCElemBase::SFC_STEP
                                    : (i % 3 == 1 ? CSFCElemBase::SFC_TRAN : CSFCElemBase::SFC_LINE);
        const QString address = QStringLiteral("S%1").arg(20 + i);
        map.AddOneElem(
            CSFCElemBase::CreateElem(kind, &at, kind == CSFCElemBase::SFC_STEP ? &address : nullptr));
    }
}

TEST(SFCFileOrder, KnownOrderSavesTheKeptBytes) {
    CSFCData chart;
    Build(chart);
    QByteArray all = Save(chart);

    CSFCElemMap& map = *chart.GetSFCMap();
    for (uint32_t key = 0; key < 70000; key += 97)
        map.RemoveKey(key);
    // Moved elements are re-keyed by their cells.
    int moved = 0;
    for (const auto& entry : map) {
        if (entry.value->GetCol() < 40 && ++moved % 5 == 0)
            entry.value->SetCol(entry.value->GetCol() + 50);
    }
    EXPECT_EQ(map.PutRightKey(), 0);
    const QByteArray edited = Save(chart);
    all += edited;

    CSFCData loaded;
    Load(loaded, edited);
    all += Save(loaded);

    // A bare map keeps the default buckets.
    CSFCElemMap bare;
    CSFCElemMap::SFCMapCpy(&bare, &map);
    all += Save(bare);

    EXPECT_TRUE(all == Fixture(QStringLiteral("sfc_known_order.bin")));
}

} // namespace
