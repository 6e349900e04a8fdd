// Open plus save of a 1 MiB program document through the document cipher: protected against plain, in
// one run (the cipher's overhead), in processor time: the write's wait for the disk is no part of it.
// The reported time is of one pair.
#include "ladrion/shell/mdidocbase.h"

#include "baslet/core/crypter.h"
#include "baslet/core/ildata.h"
#include "ratiotiming.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

class BenchDoc : public CMDIDocBase {
public:
    CILData data;
    void Serialize(CArchive& ar) override { data.Serialize(ar); }
    void ApplyProtection(const CProtection& protection) override { data.SetProtection(protection); }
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
        return doc.OnOpenDocument(path) && doc.OnSaveDocument(path);
    };
    if (!openAndSave(plain) || !openAndSave(sealed)) {
        state.SkipWithError("a document does not open or save");
        return;
    }
    // The two alternate, so that both meet the same state of the machine and of the allocator.
    double plainSeconds = 0;
    double protectedSeconds = 0;
    for (auto _ : state) {
        const double start = benchratio::ThreadSeconds();
        openAndSave(plain);
        const double middle = benchratio::ThreadSeconds();
        openAndSave(sealed);
        plainSeconds += middle - start;
        protectedSeconds += benchratio::ThreadSeconds() - middle;
    }
    state.counters["protected_vs_plain"] = protectedSeconds / plainSeconds;
}

} // namespace

BENCHMARK(BM_ProtectedAgainstPlainOpenAndSave)->Unit(benchmark::kMillisecond);
