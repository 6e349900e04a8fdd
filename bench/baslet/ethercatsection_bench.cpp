// Section 21 of the controller image with 72 slaves of 8 PDOs of 8 entries, against a QDataStream
// writing the same number of 32-bit values.
#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockdata.h"
#include "fakedobrin.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <QDataStream>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Builds one controller model on first use, fills it with slaves, and times writing its EtherCAT
// section into a memory file. The baseline writes as many 32-bit numbers through a data stream.
// Both take the word count from the shared model and report bytes per second from it, so their
// rates can be compared directly.
constexpr int kSlaves = 72;
constexpr int kPdos = 8;
constexpr int kEntries = 8;

// The order of the members matters: hub holds a pointer to the hardware inside factory, and data
// one to hub. Members are destroyed in reverse order, so each user goes before what it points to.
struct Model {
    FakeDobrinFactory factory;
    CDataManageCenter hub;
    std::unique_ptr<CSysBlockData> data;
    int nWords = 0; // 32-bit words of the section

    Model() {
        factory.hardware.SetCharacter(QStringLiteral("MotionSupport"), 1);
        hub.SetHardwareFile(QStringLiteral("model.hw"), &factory.hardware, 0);
        data = std::make_unique<CSysBlockData>(&hub);
        tagEtherCATSetting& s = data->GetSysBlockInfo()->EtherCATSetting;
        for (int i = 0; i < kSlaves; ++i) {
            tagEtherCATSlave slave;
            slave.dwProductCode = quint32(i);
            for (int p = 0; p < kPdos; ++p) {
                tagGroupPDO pdo;
                // p runs on across both directions: receive PDOs get 0x1600 to 0x1603 and transmit
                // PDOs 0x1A04 to 0x1A07.
                pdo.wIndex = quint16((p < kPdos / 2 ? 0x1600 : 0x1A00) + p);
                pdo.byAssigned = 1;
                for (int e = 0; e < kEntries; ++e) {
                    tagStartParam entry;
                    entry.wIndex = quint16(0x6000 + e);
                    entry.wBitSize = 16;
                    pdo.lstEntry.append(entry);
                }
                (p < kPdos / 2 ? slave.arrRxPdo : slave.arrTxPdo).append(pdo);
            }
            s.arrSlaves.append(slave);
        }
        // Image mode, as the controller image is written.
        QTemporaryDir dir;
        // Comes after the slaves are in place and before the size is taken, so that the size and
        // the timed writing both follow the image mode. The file itself goes away with dir.
        data->SaveZQMFile(dir.filePath(QStringLiteral("image")), 0x0300);
        // The size is counted in 16-bit words; half of it is the number of 32-bit words.
        nWords = int(data->GetEtherCATSettingSize() / 2);
    }
};

Model& TheModel() {
    static Model model;
    return model;
}

void BM_Section21Image(benchmark::State& state) {
    Model& model = TheModel();
    for (auto _ : state) {
        CMemFile memory;
        CArchive ar(&memory, CArchive::store);
        model.data->SerializeEtherCATSetting(ar, 1);
        ar.Close();
        benchmark::DoNotOptimize(memory.GetLength());
    }
    state.SetBytesProcessed(state.iterations() * qint64(model.nWords) * 4);
}
BENCHMARK(BM_Section21Image);

void BM_DataStreamSameWords(benchmark::State& state) {
    // Fetched before the loop, so building the model is never part of this time.
    const int words = TheModel().nWords;
    for (auto _ : state) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        for (int i = 0; i < words; ++i)
            out << quint32(i);
        benchmark::DoNotOptimize(bytes.size());
    }
    state.SetBytesProcessed(state.iterations() * qint64(words) * 4);
}
BENCHMARK(BM_DataStreamSameWords);

} // namespace
