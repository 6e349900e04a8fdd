// Open plus save of a 1 MiB program document through the document cipher: protected against plain, in
// one run (the cipher's overhead), in processor time: the write's wait for the disk is no part of it.
#include "ladrion/shell/mdidocbase.h"

#include "baslet/core/crypter.h"
#include "baslet/core/ildata.h"
#include "ratiotiming.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class BenchDoc : public CMDIDocBase {
public:
    CILData data;
    void Serialize(CArchive& ar) override { data.Serialize(ar); }
    void SetPassword(const QString& password) override { data.SetPassword(password); }
    bool IsCrypted() const override { return data.IsCrypted(); }
};

void BM_ProtectedAgainstPlainOpenAndSave(benchmark::State& state) {
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.IL");
    const QString sealed = dir.filePath("sealed.IL");
    {
        CILData data;
        // 1 MiB of UTF-16 text in lines of an IL program.
        QString text;
        while (text.size() < 512 * 1024)
            text += QStringLiteral("LD M%1\nOUT Y%2\n").arg(text.size() % 8000).arg(text.size() % 64);
        data.SetText(text);
        data.SaveFile(plain);
        data.SaveFile(sealed);
        CCrypter::EncryptFileW(sealed, QStringLiteral("secret"), kDocHeaderLength, kDocCryptFlagPos);
    }
    const auto openAndSave = [](const QString& path) {
        BenchDoc doc;
        benchmark::DoNotOptimize(doc.OnOpenDocument(path));
        benchmark::DoNotOptimize(doc.OnSaveDocument(path));
    };
    const double unprotected = benchratio::BestOfThreeCpu([&] { openAndSave(plain); });
    const double perRun = benchratio::CpuSecondsPerIteration(state, [&] { openAndSave(sealed); });
    state.counters["protected_vs_plain"] = perRun / unprotected;
    state.counters["plain_ms"] = unprotected * 1e3;
    state.counters["protected_ms"] = perRun * 1e3;
}

} // namespace

BENCHMARK(BM_ProtectedAgainstPlainOpenAndSave)->Unit(benchmark::kMillisecond);
