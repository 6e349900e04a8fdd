// Monitor commands of the chart view: write, force and unforce the selected steps through the
// set-element dialog, the forced list, and adding steps to a monitor table.
#include "ladrion/editors/sfcview.h"

#include "ladrion/editors/sfcdoc.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/monitortables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/softaddr.h"

#include <QVariantMap>

namespace {

// The set-element dialog's modes.
constexpr int kModeForce = 1;
constexpr int kModeWrite = 2;
constexpr int kModeUnforce = 3;

// Asks the main frame's force table by the step's soft address. Without a main frame no step
// counts as forced.
bool IsForced(CSFCElemBase& step) {
    CMainFrame* frame = theApp.GetMainFrame();
    if (!frame)
        return false;
    tagSoftAddr entry;
    step.GetSoftAddrProp(&entry);
    QString value;
    return frame->GetForceTable().GetForcedResult(entry, value) == FORCE_FORCED;
}

// Flattens the address into plain values under fixed keys; the dialog gets these values and not
// the step itself.
QVariantMap AddressRecord(CSFCElemBase& step) {
    tagSoftAddr entry;
    step.GetSoftAddrProp(&entry);
    return {{QStringLiteral("name"), entry.m_strName},
            {QStringLiteral("symbol"), entry.m_strSymbol},
            {QStringLiteral("dataType"), entry.m_nDataType},
            {QStringLiteral("register"), entry.m_nRegister},
            {QStringLiteral("offset"), entry.m_nOffset}};
}

} // namespace

bool CSFCView::HasSelectedStep() const {
    return std::any_of(m_selection.begin(), m_selection.end(),
                       [](const CSFCElemPtr& elem) { return elem && elem->IsStep(); });
}

void CSFCView::RegisterMonitorCommands() {
    // The commands that open the set-element dialog offer no item until a dialog is registered.
    const auto withDialog = [](CCmdUI& ui, bool enabled) {
        // Without a registered dialog the item is hidden and also disabled, whatever the caller's
        // own condition says.
        ui.Show(HasDialog(dialogkey::kDebug));
        ui.Enable(enabled && HasDialog(dialogkey::kDebug));
    };
    OnCommand(
        ID_WRITE, [this](int) { OpenSetElementDialog(kModeWrite); },
        [this, withDialog](CCmdUI& ui) {
            // The order of the tests matters: the size test comes before GetSelectedElement is
            // dereferenced. Writing needs monitor mode 1 and exactly one selected step, while the
            // force commands accept any mode but 0 and a larger selection.
            withDialog(ui, m_nMonitorMode == 1 && !IsUnitLocked() && m_selection.size() == 1 &&
                               GetSelectedElement()->IsStep());
        });
    OnCommand(
        ID_FORCE, [this](int) { OpenSetElementDialog(kModeForce); },
        [this, withDialog](CCmdUI& ui) {
            withDialog(ui, m_nMonitorMode != 0 && !IsUnitLocked() && HasSelectedStep());
        });
    OnCommand(
        ID_UNFORCE, [this](int) { OpenSetElementDialog(kModeUnforce); },
        [this, withDialog](CCmdUI& ui) {
            // One forced step in the selection is enough. OpenSetElementDialog leaves the unforced
            // ones out later.
            const bool forced =
                std::any_of(m_selection.begin(), m_selection.end(), [](const CSFCElemPtr& elem) {
                    return elem && elem->IsStep() && IsForced(*elem);
                });
            withDialog(ui, m_nMonitorMode != 0 && !IsUnitLocked() && forced);
        });
    OnCommand(
        ID_FORCED_LIST,
        [](int) {
            if (CMainFrame* frame = theApp.GetMainFrame())
                frame->ShowForcedListDialog();
        },
        [this, withDialog](CCmdUI& ui) { withDialog(ui, m_nMonitorMode != 0); });
    // The last command of the range is included, hence the minus 1: ten slots would run from the
    // first command to the first plus 9.
    OnCommandRange(kFirstMonitorTableCommand, kFirstMonitorTableCommand + kMonitorTableSlots - 1,
                   [this](int command) { AddStepsToMonitorTable(command); });
}

// Collects the address records of the selected steps for the mode and hands them to the dialog
// through args.results, which serves as input here.
void CSFCView::OpenSetElementDialog(int mode) {
    QVariantMap elements;
    for (const CSFCElemPtr& elem : m_selection) {
        if (!elem || !elem->IsStep() || (mode == kModeUnforce && !IsForced(*elem)))
            continue;
        // The size of the map is the next key, so skipped elements leave no gap: a step, a
        // transition and a step give "0" and "1". The map sorts its keys as text, so "10" comes
        // before "2"; a reader that wants the selection order must compare them as numbers.
        elements.insert(QString::number(elements.size()), AddressRecord(*elem));
        // Writing takes one step only, so the first one found ends the loop.
        if (mode == kModeWrite)
            break;
    }
    // Force needs a step; unforce opens even when none is forced.
    if (elements.isEmpty() && mode != kModeUnforce)
        return;
    DialogArgs args;
    args.parent = this;
    args.mode = mode;
    args.results.insert(QStringLiteral("elements"), elements);
    OpenRegisteredDialog(dialogkey::kDebug, args);
}

void CSFCView::AddStepsToMonitorTable(int command) {
    for (const CSFCElemPtr& elem : m_selection) {
        // Elements that are not steps are passed over, and each step goes to the table in a call
        // of its own.
        if (elem && elem->IsStep())
            AddElemsToMonitorTable(command, elem->GetSoftAddr(true, nullptr), 1);
    }
}
