/*
 * Runs the editor in which a speed outline is built step by step, with a drawing beside the
 * fields. The working steps are in m_steps, and m_nCurrent is the index of the one shown, or -1.
 * Add and Update read the fields, let CheckStep judge the values, change the list and refresh the
 * display; SelectStep is the usual way to do that refresh. OK first settles values still typed in
 * the fields, then tests the whole list again and copies it to the record. The record must be set
 * before the dialog runs, because limits and ramp times come from it.
 */
#include "wizards/pto/outlinedlg.h"

#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/spinbutton.h"
#include "platform/messagebox.h"
#include "wizards/common/guidetext.h"
#include "wizards/common/pagelayout.h"
#include "wizards/pto/outlinedrawing.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

COutlineView::COutlineView(const CPTOOutLineDefDlg* editor, QWidget* parent)
    : QWidget(parent), m_pEditor(editor) {
    setMinimumSize(290, 180);
}

// Steps and current index are read from the editor at each paint and not copied, so the editor has
// to call update() on the view after changing either.
void COutlineView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pto::DrawOutline(painter, rect(), m_nMinSpeed, m_pEditor->Steps(), m_pEditor->GetCurrent());
}

// Builds and connects the controls only. Texts and speed limits follow in OnInitDialog, because
// the record is set after construction.
CPTOOutLineDefDlg::CPTOOutLineDefDlg(QWidget* parent) : CPageBase(IDD, parent) {
    // A page class run as a dialog of its own.
    setParent(parent, Qt::Dialog);
    QWidget* client = GetClient();
    auto* group = WithControlId(new QGroupBox(client), 9011);
    auto* rows = new QGridLayout(group);
    const auto label = [&](int id, int row, int column) {
        auto* text = WithControlId(new QLabel(group), id);
        rows->addWidget(text, row, column);
        return text;
    };
    auto* intro = label(9027, 0, 0);
    intro->setWordWrap(true);
    // The label helper has already put this text in one cell; adding it again moves it to span all
    // four columns.
    rows->addWidget(intro, 0, 0, 1, 4);
    label(IDC_STEP, 1, 0);
    const auto value = [&](int labelId, int editId, int spinId, int unitId, int row, qint32 lowest,
                           qint32 highest) {
        label(labelId, row, 0);
        auto* edit = WithControlId(new QLineEdit(group), editId);
        auto* box = new QHBoxLayout;
        box->setSpacing(0);
        box->addWidget(edit, 1);
        // A spin id of 0 means a row without a spin button, as the total has.
        if (spinId) {
            auto* spin = WithControlId(new CSpinButton(group), spinId);
            spin->SetBuddy(edit);
            spin->SetRange32(lowest, highest);
            box->addWidget(spin);
        }
        rows->addLayout(box, row, 1);
        label(unitId, row, 2);
        return edit;
    };
    // The range 0 to 0 is a placeholder; OnInitDialog sets the record's minimum and maximum speed.
    value(9012, IDC_SPEED, 9018, IDC_RANGE, 2, 0, 0);
    value(9025, IDC_DISTANCE, 9019, 9029, 3, 0, kMaxTotal);
    value(9028, IDC_TOTAL, 0, 9030, 4, 0, 0)->setReadOnly(true);
    auto* buttons = new QHBoxLayout;
    for (int id : {IDC_ADD, IDC_UPDATE, IDC_DELETE, IDC_PREVIOUS, IDC_NEXT})
        buttons->addWidget(WithControlId(new QPushButton(group), id));
    rows->addLayout(buttons, 5, 0, 1, 4);
    m_pView = WithControlId(new COutlineView(this, client), IDC_DRAWING);
    auto* top = new QHBoxLayout;
    top->addWidget(group);
    top->addWidget(m_pView, 1);
    auto* layout = new QVBoxLayout(client);
    layout->addLayout(top, 1);
    layout->addLayout(MakeOkCancelRow(this, client));
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_ADD)), &QPushButton::clicked, this,
            &CPTOOutLineDefDlg::OnAdd);
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_UPDATE)), &QPushButton::clicked, this,
            &CPTOOutLineDefDlg::OnUpdate);
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_DELETE)), &QPushButton::clicked, this,
            &CPTOOutLineDefDlg::OnDelete);
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_PREVIOUS)), &QPushButton::clicked, this, [this] {
        if (m_nCurrent > 0)
            SelectStep(m_nCurrent - 1);
    });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_NEXT)), &QPushButton::clicked, this, [this] {
        if (m_nCurrent >= 0 && m_nCurrent < kMaxSteps - 1 && m_nCurrent + 1 < m_steps.size())
            SelectStep(m_nCurrent + 1);
    });
}

// Takes a working copy of the record's steps, so reopening the editor continues the outline stored
// last. Without a record the limits are 0 and the list is empty.
bool CPTOOutLineDefDlg::OnInitDialog() {
    setWindowTitle(wizard::Text(u"333"_qs));
    wizard::SetTexts(GetClient(),
                     {9011, 9027, 9012, 9025, 9028, 9029, 9030, IDC_ADD, IDC_UPDATE, IDC_DELETE, IDC_PREVIOUS,
                      IDC_NEXT, IDOK, IDCANCEL},
                     {u"334"_qs, u"335"_qs, u"336"_qs, u"337"_qs, u"338"_qs, u"339"_qs, u"339"_qs, u"340"_qs,
                      u"341"_qs, u"342"_qs, u"343"_qs, u"344"_qs, u"62"_qs, u"63"_qs});
    const tagPTOGuideData* data = Data();
    const quint32 vmin = data ? data->nMinSpeed : 0;
    const quint32 vmax = data ? data->nMaxSpeed : 0;
    static_cast<CSpinButton*>(GetClient()->findChild<QWidget*>(u"9018"_qs))
        ->SetRange32(qint32(vmin), qint32(vmax));
    static_cast<QLabel*>(GetDlgItem(IDC_RANGE))->setText(wizard::Text(u"211172"_qs, vmin, vmax));
    // Data() is private to the editor, so the view is handed the minimum speed, which is the floor
    // of its drawing.
    m_pView->m_nMinSpeed = vmin;
    m_nSpeed = qint32(vmin);
    m_nDistance = 10;
    m_nCurrent = -1;
    m_steps = data ? data->steps : QList<tagPTOStepData>();
    // An existing outline opens at its last step, the one that Add continues from.
    if (!m_steps.isEmpty())
        m_nCurrent = int(m_steps.size()) - 1;
    static_cast<QLabel*>(GetDlgItem(IDC_STEP))->setText(wizard::Text(u"211178"_qs, 0));
    // The designed size, once the texts are in.
    wizard::FitClient(this);
    if (!CPageBase::OnInitDialog())
        return false;
    SelectStep(m_nCurrent);
    return true;
}

// The speed has no range here because its limits depend on the record; CheckStep tests it. The
// distance must be at least 1, so a step of no length fails before CheckStep is reached.
bool CPTOOutLineDefDlg::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    dx.Number(static_cast<QLineEdit*>(GetDlgItem(IDC_SPEED)), m_nSpeed)
        .Number(static_cast<QLineEdit*>(GetDlgItem(IDC_DISTANCE)), m_nDistance, 1, qint32(kMaxTotal))
        .Number(static_cast<QLineEdit*>(GetDlgItem(IDC_TOTAL)), m_nTotal);
    return dx.Ok();
}

// Calls the CScrollDialog handler directly and so passes over CPageBase's.
void CPTOOutLineDefDlg::keyPressEvent(QKeyEvent* event) {
    // A dialog of its own: Enter and Escape are its buttons'.
    CScrollDialog::keyPressEvent(event);
}

// Summed in 64 bits, because 255 distances of the allowed size would overflow 32 bits before the
// limit could be tested.
qint64 CPTOOutLineDefDlg::Total() const {
    qint64 total = 0;
    for (const tagPTOStepData& step : m_steps)
        total += step.nDistance;
    return total;
}

// Brings the fields, buttons and drawing in line with the list. Call it after the list changes
// length or another step is to be shown; whatever was typed in the fields is overwritten.
void CPTOOutLineDefDlg::SelectStep(int index) {
    static_cast<QLabel*>(GetDlgItem(IDC_STEP))->setText(wizard::Text(u"211178"_qs, index + 1));
    // An index outside the list counts as no step, so later code may use m_nCurrent as an index
    // whenever it is not negative.
    m_nCurrent = index >= 0 && index < m_steps.size() ? index : -1;
    if (m_nCurrent < 0) {
        // IsStepTyped compares against these same two defaults, the minimum speed and 10. Change
        // them in both places, or untouched fields would count as a typed step.
        m_nSpeed = Data() ? qint32(Data()->nMinSpeed) : 0;
        m_nDistance = 10;
    } else {
        m_nSpeed = qint32(m_steps[m_nCurrent].nSpeed);
        m_nDistance = qint32(m_steps[m_nCurrent].nDistance);
    }
    m_nTotal = qint32(Total());
    GetDlgItem(IDC_PREVIOUS)->setEnabled(m_nCurrent > 0);
    GetDlgItem(IDC_NEXT)->setEnabled(m_nCurrent != -1 && m_nCurrent < m_steps.size() - 1);
    GetDlgItem(IDC_UPDATE)->setEnabled(m_nCurrent != -1);
    GetDlgItem(IDC_DELETE)->setEnabled(m_nCurrent != -1);
    UpdateData(false);
    m_pView->update();
}

// Distance is the mean speed multiplied by the ramp's time, where time is the milliseconds for the
// full span from minimum to maximum. With limits 500 and 200000 and 1000 ms, going from 500 to
// 10000 gives 99750000 * 1000 / (2000 * 199500) = 250 pulses. It needs a record, and a maximum
// above the minimum, which the speeds page enforces; equal limits would divide by zero.
double CPTOOutLineDefDlg::Ramp(double from, double to, double time) const {
    const tagPTOGuideData* data = Data();
    return std::fabs(to * to - from * from) * time / (2000.0 * (double(data->nMaxSpeed) - data->nMinSpeed));
}

// A negative value means the text has no number to fill in. A focusId of 0 leaves the focus where
// it is.
void CPTOOutLineDefDlg::Info(int focusId, const QString& key, qint64 value) {
    const QString text = value < 0 ? wizard::Text(key) : wizard::Text(key, value);
    platform::ShowMessageBox(
        platform::MessageBoxRequest{key, text, {}, platform::MB_OK | platform::MB_ICONINFORMATION});
    if (focusId)
        CDataExchange::FocusAndSelect(GetDlgItem(focusId));
}

// Reads the record without a test, so callers must have made sure there is one, as CheckStep and
// OnOK do.
void CPTOOutLineDefDlg::RefuseSpeed() {
    const tagPTOGuideData* data = Data();
    platform::ShowMessageBox(
        platform::MessageBoxRequest{u"211186"_qs,
                                    wizard::Text(u"211186"_qs, data->nMinSpeed, data->nMaxSpeed),
                                    {},
                                    platform::MB_OK | platform::MB_ICONINFORMATION});
    CDataExchange::FocusAndSelect(GetDlgItem(IDC_SPEED));
}

// Tests in order: speed limits, the ramp from the step before, the ramp into the step after, and
// the total. The first failure is reported and ends the check. Nothing is stored here. When adding
// is false, m_nCurrent must already be the index of the step being tested.
bool CPTOOutLineDefDlg::CheckStep(bool adding, quint32 speed, quint32 distance) {
    const tagPTOGuideData* data = Data();
    if (!data)
        return false;
    const double vmin = data->nMinSpeed;
    const double vmax = data->nMaxSpeed;
    // A new step goes to the end, so its index is the present size and its predecessor is the last
    // step.
    const int k = adding ? int(m_steps.size()) : m_nCurrent;
    const double v = speed;
    if (v < vmin || v > vmax) {
        RefuseSpeed();
        return false;
    }
    double least = 0;
    if (k > 0) {
        const double u = m_steps[k - 1].nSpeed;
        // Only direct neighbours must differ in speed: 1000, 2000, 1000 passes, while 1000, 1000
        // does not.
        if (v == u) {
            Info(IDC_DISTANCE, u"211181"_qs);
            return false;
        }
        // A rise uses the acceleration time and a fall the deceleration time. Rounding up makes a
        // need of 250.25 pulses a least distance of 251.
        least = std::ceil(Ramp(u, v, v > u ? data->nAccelTime : data->nDecelTime));
    } else {
        // The first step starts from the minimum speed. This is the same formula as Ramp, and a
        // first step at the minimum speed itself needs no distance.
        least = std::ceil(std::fabs(v - vmin) * (v + vmin) * data->nAccelTime / (2000.0 * (vmax - vmin)));
    }
    if (distance < least) {
        Info(IDC_DISTANCE, u"211184"_qs, qint64(least));
        return false;
    }
    // Changing a step also changes the ramp of the step after it, so that one must still be long
    // enough. An added step has no successor.
    if (!adding && k >= 0 && k < m_steps.size() - 1) {
        const double w = m_steps[k + 1].nSpeed;
        if (w == v) {
            Info(IDC_DISTANCE, u"211182"_qs);
            return false;
        }
        const double next = std::ceil(Ramp(v, w, w > v ? data->nAccelTime : data->nDecelTime));
        if (m_steps[k + 1].nDistance < next) {
            // The number shown is the distance the next step would need. The focus goes to the
            // speed, because the next step's distance is not in the fields.
            Info(IDC_SPEED, u"211183"_qs, qint64(next));
            return false;
        }
    }
    qint64 total = Total() + distance;
    // The old distance is replaced, not added to: with a total of 1000, changing a step from 300
    // to 500 is tested as 1200.
    if (!adding && k >= 0)
        total -= m_steps[k].nDistance;
    if (total > kMaxTotal) {
        platform::MessageBoxByKey(u"211188"_qs, platform::MB_OK);
        return false;
    }
    return true;
}

// Appends after the last step whichever step is shown, then shows the new one. False means the
// list is unchanged, which TakeTypedStep relies on to keep the editor open.
bool CPTOOutLineDefDlg::OnAdd() {
    if (!UpdateData(true))
        return false;
    if (m_steps.size() >= kMaxSteps) {
        platform::MessageBoxByKey(u"211173"_qs, platform::MB_OK | platform::MB_ICONINFORMATION, kMaxSteps);
        return false;
    }
    if (!CheckStep(true, quint32(m_nSpeed), quint32(m_nDistance)))
        return false;
    m_steps.append({quint32(m_nSpeed), quint32(m_nDistance)});
    SelectStep(int(m_steps.size()) - 1);
    return true;
}

// Compares the members and not the fields, so UpdateData(true) has to run first.
bool CPTOOutLineDefDlg::IsStepTyped() const {
    if (m_nCurrent < 0)
        return quint32(m_nSpeed) != (Data() ? Data()->nMinSpeed : 0) || m_nDistance != 10;
    const tagPTOStepData& shown = m_steps[m_nCurrent];
    return quint32(m_nSpeed) != shown.nSpeed || quint32(m_nDistance) != shown.nDistance;
}

// The fields show the current step, so values typed there without Add or Update may be a new step after
// the last or a change of the shown one: OK asks which. Either is checked as its button checks it; a
// refusal says why and keeps the editor open, so a typed step is never dropped in silence.
bool CPTOOutLineDefDlg::TakeTypedStep() {
    if (!UpdateData(true))
        return false;
    if (!IsStepTyped())
        return true;
    // With no step shown there is nothing to change, so the values can only be a new step and no
    // question is needed.
    if (m_nCurrent < 0)
        return OnAdd();
    // The two numbers are the position a new step would get and the position of the shown one:
    // with three steps and the second shown, 4 and 2. Yes adds, No updates, and Cancel returns to
    // the editor.
    const int answer =
        platform::MessageBoxByKey(u"3996010"_qs, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION,
                                  int(m_steps.size()) + 1, m_nCurrent + 1);
    if (answer == platform::IDYES)
        return OnAdd();
    if (answer == platform::IDNO)
        return OnUpdate();
    return false;
}

bool CPTOOutLineDefDlg::OnUpdate() {
    if (m_nCurrent < 0 || !UpdateData(true) || !CheckStep(false, quint32(m_nSpeed), quint32(m_nDistance)))
        return false;
    // The index and the buttons stay valid, so only the total and the drawing are refreshed,
    // without SelectStep.
    m_steps[m_nCurrent] = {quint32(m_nSpeed), quint32(m_nDistance)};
    m_nTotal = qint32(Total());
    UpdateData(false);
    m_pView->update();
    return true;
}

// The steps around the gap are not tested against each other here. Deleting the middle of 1000,
// 2000, 1000 leaves two equal neighbours, which OnOK refuses.
void CPTOOutLineDefDlg::OnDelete() {
    if (m_nCurrent < 0)
        return;
    m_steps.removeAt(m_nCurrent);
    // The following step moves into the freed index and is shown. After the last one is deleted
    // the one before it is shown, and after the only one, index -1.
    if (m_nCurrent >= m_steps.size())
        --m_nCurrent;
    SelectStep(m_nCurrent);
}

// Every step is tested again, since a deletion or new limits from the speeds page can invalidate
// steps that were accepted earlier. An empty outline is accepted as it is.
void CPTOOutLineDefDlg::OnOK() {
    tagPTOGuideData* data = Data();
    if (!data)
        return;
    if (!TakeTypedStep())
        return;
    if (!m_steps.isEmpty()) {
        const int last = int(m_steps.size()) - 1;
        for (int i = 0; i < last; ++i) {
            // CheckStep finds the step through m_nCurrent, so the index must move along with the
            // loop. The loop stops before the last step, whose ramp from its predecessor is
            // covered by the successor test.
            m_nCurrent = i;
            if (!CheckStep(false, m_steps[i].nSpeed, m_steps[i].nDistance)) {
                SelectStep(i);
                return;
            }
        }
        const tagPTOStepData& step = m_steps[last];
        if (step.nSpeed < data->nMinSpeed || step.nSpeed > data->nMaxSpeed) {
            SelectStep(last);
            RefuseSpeed();
            return;
        }
        const double v = step.nSpeed;
        const double u = last > 0 ? double(m_steps[last - 1].nSpeed) : double(data->nMinSpeed);
        // Up from the previous speed and down to the minimum: both ramps within the last step.
        const double least =
            std::floor(std::fabs(v - u) * (v + u) * (double(data->nAccelTime) + data->nDecelTime) /
                       (2000.0 * (double(data->nMaxSpeed) - data->nMinSpeed)));
        if (step.nDistance < least) {
            // The step is selected before the message, so the fields show the values it speaks of
            // and the focus lands on them.
            SelectStep(last);
            Info(IDC_DISTANCE, last > 0 ? u"211180"_qs : u"211184"_qs, qint64(least));
            return;
        }
    }
    data->steps = m_steps;
    done(IDOK);
}

// Any answer but Yes keeps the editor open. Clearing touches the working copy only; the record
// keeps its steps.
void CPTOOutLineDefDlg::OnCancel() {
    if (platform::MessageBoxByKey(u"211174"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return;
    m_steps.clear();
    done(IDCANCEL);
}
