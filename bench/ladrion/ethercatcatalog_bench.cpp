// The add-device dialog's catalogue of 200 ESI files against a bare XML parse of the same files: the
// counter "ratio" shows what reading the devices and filling the tree add to parsing.
#include "ladrion/ethercat/ethercatadddevdlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/dobrininterfaces.h"
#include "benchapplication.h"
#include "dobrin/dobrinfactory.h"
#include "ratiotiming.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 200;

// Builds one small ESI file. The vendor id is 0x4C44 plus number modulo 7, so the 200 files share
// seven vendors and a catalogue grouped by vendor gets many files for each: file 9 has the same
// vendor as file 2.
QByteArray DeviceFile(int number) {
    QByteArray text = "<?xml version=\"1.0\"?>\n<EtherCATInfo><Vendor><Id>#x" +
                      QByteArray::number(0x4C44 + number % 7, 16) + "</Id><Name>Vendor " +
                      QByteArray::number(number % 7) + "</Name></Vendor><Descriptions><Devices>";
    for (int d = 0; d < 3; ++d) {
        // Steps of four with three devices keep the product codes distinct across files: file 1
        // holds 4, 5 and 6, file 2 starts at 8.
        text += "<Device><Type ProductCode=\"#x" + QByteArray::number(number * 4 + d, 16) +
                "\" RevisionNo=\"1\">D</Type><Name>Device " + QByteArray::number(d) +
                "</Name><Sm Type=\"Outputs\">Outputs</Sm><Sm Type=\"Inputs\">Inputs</Sm>"
                "<RxPdo Sm=\"2\"><Index>#x1600</Index><Name>Out</Name>";
        for (int e = 0; e < 8; ++e)
            text += "<Entry><Index>#x" + QByteArray::number(0x7000 + e, 16) +
                    "</Index><SubIndex>0</SubIndex><BitLen>16</BitLen><Name>E</Name><DataType>UINT</DataType>"
                    "</Entry>";
        text += "</RxPdo></Device>";
    }
    return text + "</Devices></Descriptions></EtherCATInfo>\n";
}

void BM_CatalogueAgainstXmlParse(benchmark::State& state) {
    benchapp::Application();
    QTemporaryDir data;
    // Set before the library path is asked for, so that a path derived from the user data folder
    // falls into the temporary one. The variable stays set for the process afterwards.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    IDobrinCreater::SetFactory(&dobrin::CDobrinFactory::Instance());
    const QString library = CTamberlinApp::GetPublicPath();
    QDir().mkpath(library);
    QStringList paths;
    for (int i = 0; i < kFiles; ++i) {
        paths << library + QStringLiteral("/device%1.xml").arg(i, 3, 10, QChar(u'0'));
        // Destroyed at the end of each round, which flushes and closes the file, so the timed loop
        // finds it complete on disk.
        QFile file(paths.back());
        file.open(QIODevice::WriteOnly);
        file.write(DeviceFile(i));
    }
    tagEtherCATSetting setting;
    CEthercatAddDevDlg dialog(setting);
    double catalogue = 0, parsing = 0;
    for (auto _ : state) {
        const double t0 = benchratio::ThreadSeconds();
        dialog.LoadCatalog();
        benchmark::DoNotOptimize(dialog.GetCatalogue().size());
        const double t1 = benchratio::ThreadSeconds();
        for (const QString& path : paths) {
            // A new document per file, so building and freeing its tree both count as parsing.
            pugi::xml_document document;
            benchmark::DoNotOptimize(document.load_file(path.toLocal8Bit().constData()));
        }
        parsing += benchratio::ThreadSeconds() - t1;
        catalogue += t1 - t0;
    }
    // Ratio of the totals over all iterations: 0.6 s against 0.2 s gives 3. The lower bound keeps
    // a parse time of zero from dividing.
    state.counters["ratio"] = catalogue / std::max(parsing, 1e-9);
    IDobrinCreater::SetFactory(nullptr);
}
BENCHMARK(BM_CatalogueAgainstXmlParse)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
