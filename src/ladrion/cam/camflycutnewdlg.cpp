/*
 * Builds the flying-cut form from two field tables and moves its values between the controls, a
 * FlyCutParams and the cam record. Load() fills the controls from the record, and Params() reads
 * them back for each check, preview and save. Generated tables are used for checking and drawing,
 * while the record receives only the parameters.
 */
#include "ladrion/cam/camflycutnewdlg.h"

#include "ladrion/cam/digitedit.h"
#include "ladrion/cam/sheardiagramdlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {

constexpr int kGroupCutter = 2159;
constexpr int kGroupFeed = 2160;
constexpr int kCutTypeLabel = 2397;

// One row of the form: the label's control id, the input's id, the text key for the label, and
// whether the input takes a real number or a count.
struct Field {
    int label;
    int id;
    const char* key;
    bool real;
};

// The order here is the order of the rows on screen. Load() and Params() address the inputs by id,
// so a new entry needs a line in both of them.
const Field kCutterFields[] = {
    {2398, IDC_FLY_CUTTER_DIAMETER, "725", true},
    {2399, IDC_FLY_FIXED_LENGTH, "731", true},
    {2400, IDC_FLY_CUTTER_COUNT, "726", false},
    {2401, IDC_FLY_COMPENSATION, "728", true},
    {2402, IDC_SHEAR_STAY, "716", true},
    {2403, IDC_FLY_START_RATIO, "729", true},
    {2404, IDC_FLY_SYNC, "727", true},
    {2405, IDC_FLY_CUTTER_PULSES, "730", false},
};
const Field kFeedFields[] = {
    {2406, IDC_SHEAR_FEED_DIAMETER, "732", true},
    {2407, IDC_SHEAR_FEED_PULSES, "733", false},
};

} // namespace

CCamFlyCutNewDlg::CCamFlyCutNewDlg(CCamSetting* cam, QWidget* parent) : CCamFlyCutNewDlg(IDD, cam, parent) {}

// Takes the template id so that a derived dialog can build the same fields under its own id.
CCamFlyCutNewDlg::CCamFlyCutNewDlg(int templateId, CCamSetting* cam, QWidget* parent)
    : CShearGenDlg(templateId, cam, 1, parent) {
    QGroupBox* cutter = AddGroup(kGroupCutter);
    auto* cutterGrid = new QGridLayout(cutter);
    cutterGrid->addWidget(WithControlId(new QLabel(cutter), kCutTypeLabel), 0, 0);
    m_pCutType = WithControlId(new QComboBox(cutter), IDC_FLY_CUT_TYPE);
    cutterGrid->addWidget(m_pCutType, 0, 1);
    // Row 0 holds the cut type, so the table's fields start at row 1.
    int row = 1;
    for (const Field& f : kCutterFields)
        AddField(cutterGrid, row++, f.label, f.id, f.real);
    QGroupBox* feed = AddGroup(kGroupFeed);
    auto* feedGrid = new QGridLayout(feed);
    row = 0;
    for (const Field& f : kFeedFields)
        AddField(feedGrid, row++, f.label, f.id, f.real);
    m_pAxes->addWidget(cutter, 0, 0);
    m_pAxes->addWidget(feed, 1, 0);
    connect(m_pCutType, &QComboBox::activated, this, [this] { OnCutType(); });
    FitClient();
}

void CCamFlyCutNewDlg::SetTexts() {
    SetLabel(kGroupCutter, "723");
    SetLabel(kGroupFeed, "706");
    SetLabel(kCutTypeLabel, "724");
    for (const Field& f : kCutterFields)
        SetLabel(f.label, f.key);
    for (const Field& f : kFeedFields)
        SetLabel(f.label, f.key);
    // Clearing first keeps a repeated call from doubling the items. The item's index is the stored
    // cut type, so the order of the three texts must not change.
    m_pCutType->clear();
    m_pCutType->addItems({CamText("734"), CamText("735"), CamText("736")});
}

void CCamFlyCutNewDlg::Load() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    // Without a data centre the fixed length counts as not allowed.
    m_bFixedLengthAllowed = hub && hub->IsCamModelSupportNew() != 0;
    const FlyCutParams p = FlyCutFromRecord(m_pCam->flyCut);
    WriteOrders(p.orderMode, p.cutLength, p.cutCount);
    SetReal(IDC_FLY_CUTTER_DIAMETER, p.cutterDiameter);
    SetReal(IDC_FLY_FIXED_LENGTH, p.fixedLength);
    SetCount(IDC_FLY_CUTTER_COUNT, p.cutterCount);
    SetReal(IDC_FLY_COMPENSATION, p.compensation);
    SetReal(IDC_SHEAR_STAY, p.stayAngle);
    SetReal(IDC_FLY_START_RATIO, p.startSpeedRatio);
    SetReal(IDC_FLY_SYNC, p.syncAngle);
    SetCount(IDC_FLY_CUTTER_PULSES, p.cutterPulses);
    SetReal(IDC_SHEAR_FEED_DIAMETER, p.feedDiameter);
    SetCount(IDC_SHEAR_FEED_PULSES, p.feedPulses);
    // A stored cut type beyond the three items selects item 0: 2 is kept, 5 becomes 0.
    m_pCutType->setCurrentIndex(p.cutType < m_pCutType->count() ? p.cutType : 0);
    m_pCutType->setEnabled(m_bFixedLengthAllowed);
    GetDlgItem(IDC_FLY_FIXED_LENGTH)->setEnabled(m_bFixedLengthAllowed && p.cutType != 0);
    // The placeholder gives the preview a table before generation is tried. The result is not
    // looked at, so a stored record that cannot be generated opens without a message.
    m_preview.table = ShearPlaceholder(p.cutterPulses);
    FlyCutGenerate(p, 0, m_preview.table, nullptr);
}

FlyCutParams CCamFlyCutNewDlg::Params() const {
    FlyCutParams p;
    ReadOrders(p.orderMode, p.cutLength, p.cutCount);
    p.cutterDiameter = Real(IDC_FLY_CUTTER_DIAMETER);
    p.fixedLength = Real(IDC_FLY_FIXED_LENGTH);
    p.cutterCount = Count(IDC_FLY_CUTTER_COUNT);
    p.compensation = Real(IDC_FLY_COMPENSATION);
    p.stayAngle = Real(IDC_SHEAR_STAY);
    p.startSpeedRatio = Real(IDC_FLY_START_RATIO);
    p.syncAngle = Real(IDC_FLY_SYNC);
    p.cutterPulses = Count(IDC_FLY_CUTTER_PULSES);
    p.feedDiameter = Real(IDC_SHEAR_FEED_DIAMETER);
    p.feedPulses = Count(IDC_SHEAR_FEED_PULSES);
    // A combo box without a selection reports -1, which is taken as type 0.
    p.cutType = std::max(0, m_pCutType->currentIndex());
    return p;
}

bool CCamFlyCutNewDlg::Validate() {
    if (const auto refusal = FlyCutValidate(Params())) {
        Refuse(*refusal);
        return false;
    }
    return true;
}

void CCamFlyCutNewDlg::OnPreview() {
    if (!Validate())
        return;
    // Generates into a copy, so a refusal leaves the table on display untouched.
    ShearTable table = m_preview.table;
    ShearRefusal why;
    if (FlyCutGenerate(Params(), PreviewOrder(), table, &why) != ShearResult::Done) {
        Refuse(why);
        return;
    }
    m_preview.table = table;
    DrawChart();
}

void CCamFlyCutNewDlg::OnOK() {
    if (!Validate())
        return;
    const FlyCutParams p = Params();
    // Each of the four orders must generate without refusal before anything is stored, whichever
    // one is being previewed. The tables are thrown away.
    for (int order = 0; order < 4; ++order) {
        ShearTable table;
        ShearRefusal why;
        // Only Refused blocks saving, whereas the preview stops on any result other than Done.
        if (FlyCutGenerate(p, order, table, &why) == ShearResult::Refused) {
            // Silent on OK; the fixed length still takes the focus.
            if (why.focus == IDC_FLY_FIXED_LENGTH)
                GetDlgItem(why.focus)->setFocus();
            return;
        }
    }
    FlyCutToRecord(p, m_pCam->flyCut);
    theApp.SetProjectModified();
    done(IDOK);
}

// Connected to activated, which Qt emits only for a choice by the user, so filling the box in
// Load() does not mark the dialog as modified. The box is disabled when the fixed length is not
// allowed, so the input cannot be enabled from here then.
void CCamFlyCutNewDlg::OnCutType() {
    GetDlgItem(IDC_FLY_FIXED_LENGTH)->setEnabled(m_pCutType->currentIndex() != 0);
    m_bModified = true;
}

void CCamFlyCutNewDlg::ShowDemo() {
    CCutFlyDemoDlg demo(nullptr);
    demo.DoModal();
}
