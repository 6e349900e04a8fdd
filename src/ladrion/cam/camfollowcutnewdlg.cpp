/*
 * Builds the follow-cut form from two field tables and moves its values between the controls, a
 * ChaseParams and the cam record. Load() fills the controls, and Params() reads them back for each
 * preview and save. Checks run before generation because the preview table is generated in place.
 * Accepting checks the orders in use and then stores the parameters, not the table.
 */
#include "ladrion/cam/camfollowcutnewdlg.h"

#include "ladrion/cam/sheardiagramdlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include <QGridLayout>
#include <QGroupBox>

#include <span>

namespace {

constexpr int kGroupCarriage = 2159;
constexpr int kGroupFeed = 2160;

// One row of the form: label id, input id, text key for the label, and whether the input takes a
// real number or a count.
struct Field {
    int label;
    int id;
    const char* key;
    bool real;
};

// The order here sets the rows on screen. The inputs are reached by id elsewhere, so rows can be
// moved without touching Load() or Params().
const Field kCarriageFields[] = {
    {2397, IDC_CHASE_TRAVEL, "710", true},      {2398, IDC_CHASE_SLAVE_PULSES, "711", false},
    {2399, IDC_CHASE_SLAVE_START, "712", true}, {2400, IDC_CHASE_SYNC_DISTANCE, "713", true},
    {2401, IDC_CHASE_STROKE, "714", true},      {2402, IDC_CHASE_COMPENSATION, "715", true},
    {2403, IDC_SHEAR_STAY, "716", true},
};
const Field kFeedFields[] = {
    {2404, IDC_SHEAR_FEED_DIAMETER, "717", true},
    {2405, IDC_CHASE_MASTER_START, "718", true},
    {2406, IDC_SHEAR_FEED_PULSES, "719", false},
};

} // namespace

CCamFollowCutNewDlg::CCamFollowCutNewDlg(CCamSetting* cam, QWidget* parent)
    : CCamFollowCutNewDlg(IDD, cam, parent) {}

CCamFollowCutNewDlg::CCamFollowCutNewDlg(int templateId, CCamSetting* cam, QWidget* parent)
    : CShearGenDlg(templateId, cam, 2, parent) {
    m_preview.speedExtremeDecimals = 2;
    m_preview.speedReadoutDecimals = 2;
    int column = 0;
    // The spans let two tables of different lengths go through one loop.
    for (const auto& [group, fields] : {std::pair{kGroupCarriage, std::span<const Field>(kCarriageFields)},
                                        std::pair{kGroupFeed, std::span<const Field>(kFeedFields)}}) {
        QGroupBox* box = AddGroup(group);
        auto* grid = new QGridLayout(box);
        int row = 0;
        for (const Field& f : fields)
            AddField(grid, row++, f.label, f.id, f.real);
        // addWidget() takes the row first, so column counts rows here and the two groups are
        // stacked.
        m_pAxes->addWidget(box, column++, 0);
    }
    FitClient();
}

void CCamFollowCutNewDlg::SetTexts() {
    SetLabel(kGroupCarriage, "705");
    SetLabel(kGroupFeed, "706");
    for (const Field& f : kCarriageFields)
        SetLabel(f.label, f.key);
    for (const Field& f : kFeedFields)
        SetLabel(f.label, f.key);
}

void CCamFollowCutNewDlg::Load() {
    const ChaseParams p = ChaseFromRecord(m_pCam->followCut);
    WriteOrders(p.orderMode, p.cutLength, p.cutCount);
    SetReal(IDC_CHASE_TRAVEL, p.travelPerRev);
    SetCount(IDC_CHASE_SLAVE_PULSES, p.slavePulses);
    SetReal(IDC_CHASE_SLAVE_START, p.slaveSyncStart);
    SetReal(IDC_CHASE_SYNC_DISTANCE, p.syncDistance);
    SetReal(IDC_CHASE_STROKE, p.effectiveStroke);
    SetReal(IDC_CHASE_COMPENSATION, p.compensation);
    SetReal(IDC_SHEAR_STAY, p.stayAngle);
    SetReal(IDC_SHEAR_FEED_DIAMETER, p.feedDiameter);
    SetReal(IDC_CHASE_MASTER_START, p.masterSyncStart);
    SetCount(IDC_SHEAR_FEED_PULSES, p.feedPulses);
    // The placeholder comes first so that the preview has a table even when the generation below
    // is skipped.
    m_preview.table = ShearPlaceholder(p.slavePulses);
    // A stored record with a zero divisor keeps the flat placeholder.
    if (p.cutLength[0] >= 0.01 && p.travelPerRev > 0 && p.syncDistance > 0 && p.feedDiameter > 0 &&
        p.feedPulses > 0)
        ChaseGenerate(p, 0, m_preview.table);
}

// The counterpart of Load(): a field missing here would reach ChaseToRecord() with the value p was
// constructed with, not the one on screen.
ChaseParams CCamFollowCutNewDlg::Params() const {
    ChaseParams p;
    ReadOrders(p.orderMode, p.cutLength, p.cutCount);
    p.travelPerRev = Real(IDC_CHASE_TRAVEL);
    p.slavePulses = Count(IDC_CHASE_SLAVE_PULSES);
    p.slaveSyncStart = Real(IDC_CHASE_SLAVE_START);
    p.syncDistance = Real(IDC_CHASE_SYNC_DISTANCE);
    p.effectiveStroke = Real(IDC_CHASE_STROKE);
    p.compensation = Real(IDC_CHASE_COMPENSATION);
    p.stayAngle = Real(IDC_SHEAR_STAY);
    p.feedDiameter = Real(IDC_SHEAR_FEED_DIAMETER);
    p.masterSyncStart = Real(IDC_CHASE_MASTER_START);
    p.feedPulses = Count(IDC_SHEAR_FEED_PULSES);
    return p;
}

bool CCamFollowCutNewDlg::Validate() {
    if (const auto refusal = ChaseValidate(Params())) {
        Refuse(*refusal);
        return false;
    }
    return true;
}

void CCamFollowCutNewDlg::OnPreview() {
    const ChaseParams p = Params();
    const int order = PreviewOrder();
    // The chosen order is checked before the general rules, so its refusal is the one shown when
    // both would fail. Both checks must pass before m_preview.table is overwritten.
    if (const auto refusal = ChaseCheckOrder(p, order)) {
        Refuse(*refusal);
        return;
    }
    if (!Validate())
        return;
    ChaseGenerate(p, order, m_preview.table);
    DrawChart();
    // The stroke can be judged only from the new table's highest position, so this comes after
    // generation. It is just a warning: the drawn preview stays.
    if (const auto warning = ChaseStrokeWarning(p, m_preview.PositionMax()))
        ShowRefusal(*warning);
}

void CCamFollowCutNewDlg::OnOK() {
    const ChaseParams p = Params();
    for (int order = 0; order < 4; ++order) {
        // A length below 0.01 marks an unused order and does not block saving; 0 is skipped, while
        // 0.01 is checked.
        if (p.cutLength[std::size_t(order)] < 0.01)
            continue;
        if (const auto refusal = ChaseCheckOrder(p, order)) {
            Refuse(*refusal);
            return;
        }
    }
    if (!Validate())
        return;
    // Leaves m_preview.table matching the stored parameters for the selected order. That order has
    // passed its check in the loop above; an unused one keeps the earlier table.
    if (p.cutLength[std::size_t(PreviewOrder())] >= 0.01)
        ChaseGenerate(p, PreviewOrder(), m_preview.table);
    ChaseToRecord(p, m_pCam->followCut);
    theApp.SetProjectModified();
    done(IDOK);
}

void CCamFollowCutNewDlg::ShowDemo() {
    CCutFollowDemoDlg demo(nullptr);
    demo.DoModal();
}
