// The sequence monitor's state file on arbitrary bytes, read as its program reads Sequence.data: through
// the main dialog, which takes what the reader gives into its channel table and its chart and draws both.
// Whatever the file says, the reader hands over at most the six channels and a trigger on one of them (or
// off), the dialog shows one table row and one visible series per channel, and the state the dialog holds
// writes a file that loads back into the same state.
#include "tools/stepwatch/sequencestate.h"
#include "tools/stepwatch/stepwatchdlg.h"

#include "fuzzinput.h"

#include "baslet/widgets/flexgrid.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>

using namespace stepwatch;

namespace {

CStepwatchDlg& Dialog() {
    static int argc = 1;
    static char name[] = "sequencestate_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static CStepwatchDlg* dialog = [] {
        auto* d = new CStepwatchDlg;
        d->OnInitDialog();
        d->show();
        return d;
    }();
    (void)app;
    return *dialog;
}

QByteArray Stored(tagSequenceState state) {
    return fuzz::Written([&](CArchive& ar) { SerializeSequenceState(ar, state); });
}

void CheckTrigger(const tagSequenceState& state) {
    if (state.nTriggerChannel < 0 || (state.nTriggerEnable && state.nTriggerChannel >= state.channels.size()))
        __builtin_trap();
}

} // namespace

// Font lookup for the axis and table texts keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::ToByteArray(data, size);
    tagSequenceState read;
    LoadSequenceStateFile(fuzz::AsFile(bytes), read);
    if (read.channels.size() > tagSequenceState::kSeriesCount)
        __builtin_trap();
    CheckTrigger(read);
    fuzz::RoundTrip<tagSequenceState>(
        bytes, [](tagSequenceState& object, CArchive& ar) { SerializeSequenceState(ar, object); });

    // Each input starts from an empty monitor, so that a short file keeps only what it holds itself.
    CStepwatchDlg& dialog = Dialog();
    dialog.ApplyState(tagSequenceState{});
    dialog.LoadStateFile(fuzz::AsFile(bytes));
    const qsizetype channels = dialog.Channels().size();
    if (channels > CStepwatchDlg::kMaxChannels ||
        dialog.findChild<CVSFlexGrid*>(QString::number(CStepwatchDlg::IDC_TABLE))->Rows() != channels + 1)
        __builtin_trap();
    for (int k = channels; k < CStepwatchDlg::kMaxChannels; ++k)
        if (dialog.Serie(k)->IsVisible())
            __builtin_trap();
    dialog.FitView();
    dialog.grab();

    const tagSequenceState shown = dialog.CaptureState();
    CheckTrigger(shown);
    const QByteArray written = Stored(shown);
    const QString again = fuzz::TempPath(QStringLiteral("again"));
    if (SaveSequenceStateFile(again, shown) != 1 || dialog.LoadStateFile(again) != 1 ||
        Stored(dialog.CaptureState()) != written)
        __builtin_trap();
    return 0;
}
