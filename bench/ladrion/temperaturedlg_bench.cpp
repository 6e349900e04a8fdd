// The temperature dialog on an eight-channel slot module (about 200 controls made from the template
// controls of channel 0), in one run against a plain dialog given the same number of bare widgets of the
// same classes: the ratio is what the copying through GetCtrlWnd and the dialog's filling cost on top.
#include "ladrion/ethercat/temperaturedlg.h"

#include "baslet/fieldbus/ethercatdevice.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

tagEtherCATModule ThermocoupleSlot() {
    tagEtherCATModule slot;
    slot.strName = QStringLiteral("TC8_2");
    slot.SetKind(kModuleThermocouple);
    slot.SetChannelCount(8);
    // Eight channels with sub-indexes 1 to 8 give 64 parameters; channel k uses index 0x8800 + k,
    // so the last channel has 0x8807.
    for (int k = 0; k <= 7; ++k)
        for (int sub = 1; sub <= 8; ++sub) {
            tagStartParam param;
            param.wIndex = quint16(0x8800 + k);
            param.bySub = quint8(sub);
            // Channel 5 alone carries values other than zero, so the dialog does not fill every
            // channel from the same data.
            param.dwValue = k == 5 ? 5000 : 0;
            slot.lstStartParam << param;
        }
    return slot;
}

// A factory per control class the dialog's client holds.
std::vector<std::function<QWidget*(QWidget*)>> ControlFactories(const QWidget* client) {
    std::vector<std::function<QWidget*(QWidget*)>> factories;
    // Only direct children are counted, because a composite control makes its own inner widgets.
    // The bare copy makes them again by itself, and listing them here would create them twice.
    for (const QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The exact class name is compared, so a subclass with its own meta-object does not pass
        // for its base class. Children of a class not listed below get no factory and do not enter
        // the count.
        const QByteArray cls = child->metaObject()->className();
        if (cls == "QLabel")
            factories.emplace_back([](QWidget* p) { return new QLabel(p); });
        else if (cls == "QLineEdit")
            factories.emplace_back([](QWidget* p) { return new QLineEdit(p); });
        else if (cls == "QComboBox")
            factories.emplace_back([](QWidget* p) { return new QComboBox(p); });
        else if (cls == "QCheckBox")
            factories.emplace_back([](QWidget* p) { return new QCheckBox(p); });
        else if (cls == "QRadioButton")
            factories.emplace_back([](QWidget* p) { return new QRadioButton(p); });
        else if (cls == "QGroupBox")
            factories.emplace_back([](QWidget* p) { return new QGroupBox(p); });
        else if (cls == "QPushButton")
            factories.emplace_back([](QWidget* p) { return new QPushButton(p); });
    }
    return factories;
}

void BM_TemperatureEightChannelsAgainstBareWidgets(benchmark::State& state) {
    benchapp::Application();
    tagEtherCATModule slot = ThermocoupleSlot();
    std::vector<std::function<QWidget*(QWidget*)>> factories;
    {
        // This dialog only serves to list the controls and is gone before timing starts. It is
        // shown and its events are processed first, so that controls made at that stage are listed
        // too.
        CEtherCATPtDlgNew dlg(&slot, nullptr);
        dlg.show();
        QCoreApplication::processEvents();
        // The factories capture nothing and hold no pointer to the dialog's widgets, so they stay
        // valid after the dialog is destroyed.
        factories = ControlFactories(dlg.GetClient());
        dlg.done(CEtherCATPtDlgNew::IDOK);
    }
    const auto bare = [&] {
        QDialog plain;
        auto* client = new QWidget(&plain);
        // Each widget belongs to the client and the client to the dialog, so all are deleted when
        // plain goes out of scope and their destruction is part of the measured time.
        for (const auto& make : factories)
            make(client);
        plain.show();
        QCoreApplication::processEvents();
    };
    const auto open = [&] {
        // Every dialog opened here works on the same slot by pointer, so slot must outlive all of
        // them.
        CEtherCATPtDlgNew dlg(&slot, nullptr);
        dlg.show();
        QCoreApplication::processEvents();
    };
    const double small = benchratio::BestOfThree(bare);
    // The benchmark's own loop times the dialog, so the reported time is the dialog's; the bare
    // figure is taken beforehand and enters only the ratio.
    const double large = benchratio::SecondsPerIteration(state, open);
    // The number of bare widgets made is reported beside the ratio, so a change in the dialog's
    // controls can be told from a change in speed.
    state.counters["controls"] = double(factories.size());
    state.counters["dialog_vs_bare"] = large / small;
}

} // namespace

BENCHMARK(BM_TemperatureEightChannelsAgainstBareWidgets)->Unit(benchmark::kMillisecond);
