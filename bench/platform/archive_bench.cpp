// Writing and reading 100,000 mixed records through the archive, against a plain copy of the same bytes.

#include "platform/archive.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

constexpr int kRecords = 100000;

// A record in the shape of a document element: id, flag, position, name, a big-endian word, a count.
void WriteRecords(CArchive& ar, const QString& name) {
    for (int i = 0; i < kRecords; ++i) {
        ar << qint32(i);
        ar.WriteBOOL(i & 1);
        ar << double(i) * 0.5;
        ar << name;
        ar.WriteBE(quint16(i));
        ar.WriteCount(quint32(i));
    }
}

qint64 ReadRecords(CArchive& ar) {
    qint64 sum = 0;
    for (int i = 0; i < kRecords; ++i) {
        sum += ar.Read<qint32>();
        sum += ar.ReadBOOL();
        sum += qint64(ar.Read<double>());
        sum += ar.ReadText().size();
        sum += ar.ReadBE<quint16>();
        sum += ar.ReadCount();
    }
    return sum;
}

QByteArray StoredRecords(const QString& name) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    WriteRecords(ar, name);
    ar.Close();
    return file.Detach();
}

const QString kName = QStringLiteral("MAIN_Motor_Start");

void BM_ArchiveWriteRead(benchmark::State& state) {
    for (auto _ : state) {
        CMemFile file;
        {
            CArchive out(&file, CArchive::store);
            WriteRecords(out, kName);
            out.Close();
        }
        file.SeekToBegin();
        CArchive in(&file, CArchive::load);
        benchmark::DoNotOptimize(ReadRecords(in));
    }
    state.SetBytesProcessed(state.iterations() * StoredRecords(kName).size());
}
BENCHMARK(BM_ArchiveWriteRead)->Unit(benchmark::kMillisecond);

// The floor: the same bytes copied out and back.
void BM_MemcpySameBytes(benchmark::State& state) {
    const QByteArray bytes = StoredRecords(kName);
    QByteArray out(bytes.size(), Qt::Uninitialized);
    QByteArray back(bytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(out.data(), bytes.constData(), size_t(bytes.size()));
        std::memcpy(back.data(), out.constData(), size_t(out.size()));
        benchmark::DoNotOptimize(back.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

} // namespace
