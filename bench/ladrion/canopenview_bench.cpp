// The CANopen window's two costly refreshes, each against the least the same work can cost, measured in
// one run: painting a network of 62 slaves against copying a picture of the same size, and listing a
// library of 500 EDS files in its pane against listing the folder and reading each file's three device
// keys once. The counters "ratio" show what the window adds.
#include "ladrion/canopen/canopendeviceview.h"
#include "ladrion/canopen/canopendoc.h"
#include "ladrion/canopen/canopenview.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/edsprofile.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPaints = 20;
constexpr int kLibraryFiles = 500;

void BM_NetworkPaintAgainstPictureCopy(benchmark::State& state) {
    benchapp::Application();
    CCanopenDoc document;
    CanopenData& network = document.GetCanopenData();
    for (int i = 0; i < 62; ++i) {
        tagCanSlave slave;
        // Node numbers run from 2 to 63, and the icon kinds below cycle through 1 to 4, so the
        // picture mixes all four.
        slave.byNodeId = quint8(i + 2);
        slave.strProductName = u"Servo drive %1"_qs.arg(i);
        slave.nIconKind = 1 + i % 4;
        network.lstSlaves.push_back(slave);
    }
    auto* view = new CCanopenView;
    document.AddView(view);
    view->resize(1000, 700);
    view->show();
    view->OnInitialUpdate();
    // Rendered once outside the timing, as the picture that the baseline copies. The screen image
    // takes its size, so the copy is not clipped.
    const QImage picture = view->RenderNetwork();
    QImage screen(picture.size(), QImage::Format_RGB32);
    double paints = 0, copies = 0;
    for (auto _ : state) {
        const double t0 = benchratio::ThreadSeconds();
        for (int i = 0; i < kPaints; ++i) {
            const QImage drawn = view->RenderNetwork();
            // The painter ends with each pass, as it must: an image can have only one active
            // painter at a time, and the next pass opens another on the same screen.
            QPainter painter(&screen);
            painter.drawImage(0, 0, drawn);
        }
        const double t1 = benchratio::ThreadSeconds();
        for (int i = 0; i < kPaints; ++i) {
            QPainter painter(&screen);
            painter.drawImage(0, 0, picture);
        }
        copies += benchratio::ThreadSeconds() - t1;
        paints += t1 - t0;
    }
    // Both sums include the copy to the screen, so the rendering is what lies above 1: 3 ms of
    // rendering and 1 ms of copying give (3 + 1) / 1 = 4.
    state.counters["ratio"] = paints / std::max(copies, 1e-9);
    // The view goes first, while the document it was added to still exists; the document is a
    // local and ends at the return.
    delete view;
}
BENCHMARK(BM_NetworkPaintAgainstPictureCopy)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_LibraryRefreshAgainstListing(benchmark::State& state) {
    benchapp::Application();
    QTemporaryDir data;
    // Set before the public path is asked for, so that a path built on the user's data folder
    // falls inside the temporary one. The variable stays set in the process after the return.
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    const QString library = CTamberlinApp::GetPublicPath();
    QDir().mkpath(library);
    for (int i = 0; i < kLibraryFiles; ++i) {
        // Padding to three digits gives device000.eds to device499.eds, so order by name is also
        // order by number.
        QFile file(QDir(library).filePath(u"device%1.eds"_qs.arg(i, 3, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        // The vendor repeats every 20 files, which makes 20 vendors of 25 devices each; file 47
        // belongs to Vendor 7.
        QByteArray text = "[FileInfo]\r\nFileName=device.eds\r\n[DeviceInfo]\r\nVendorName=Vendor " +
                          QByteArray::number(i % 20) + ", Inc.\r\nProductName=Device " +
                          QByteArray::number(i) + "\r\nBmpType=AC\r\n";
        for (int o = 0; o < 40; ++o)
            text += "[" + QByteArray::number(0x2000 + o, 16) +
                    "]\r\nParameterName=Object\r\nDataType=0x0007\r\nAccessType=rw\r\nDefaultValue=0\r\n";
        file.write(text);
    }
    auto* pane = new CCanopenDeviceView;
    pane->resize(300, 600);
    double refreshes = 0, listings = 0;
    for (auto _ : state) {
        const double t0 = benchratio::ThreadSeconds();
        // The pane is kept across the iterations, so the second and third refreshes work on one
        // that has been refreshed before.
        pane->Refresh();
        const double t1 = benchratio::ThreadSeconds();
        const QDir dir(library);
        int found = 0;
        for (const QString& name : dir.entryList({u"*.eds"_qs}, QDir::Files)) {
            const CEdsProfile eds(dir.filePath(name));
            // Summing the lengths and handing the total to DoNotOptimize makes the three lookups
            // count as used, so they cannot be dropped from the baseline.
            found += int(eds.Text(u"DeviceInfo"_qs, u"VendorName"_qs).size() +
                         eds.Text(u"DeviceInfo"_qs, u"ProductName"_qs).size() +
                         eds.Text(u"DeviceInfo"_qs, u"BmpType"_qs).size());
        }
        benchmark::DoNotOptimize(found);
        listings += benchratio::ThreadSeconds() - t1;
        refreshes += t1 - t0;
    }
    state.counters["ratio"] = refreshes / std::max(listings, 1e-9);
    delete pane;
}
BENCHMARK(BM_LibraryRefreshAgainstListing)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
