/*
 * Hosts a form's controls in a client widget inside a scroll area and puts off their set-up until
 * the first show. setVisible then runs OnInitialUpdate, which refreshes the controls, sets their
 * font and keeps the resulting size as the client's minimum. Before that the designed size is
 * unset and GetShowRect gives the plain viewport.
 */
#include "baslet/widgets/fontformview.h"

#include "baslet/widgets/controlfilter.h"

namespace {

// The form's client is never smaller than its design, nor than what its layout's controls need: the view
// scrolls instead of squeezing a control's text.
class FormClient : public QWidget {
public:
    void SetDesignSize(QSize design) {
        m_design = design;
        updateGeometry();
    }
    QSize minimumSizeHint() const override { return QWidget::minimumSizeHint().expandedTo(m_design); }

private:
    QSize m_design;
};

} // namespace

CFontFormView::CFontFormView(int formId, QWidget* parent)
    : QScrollArea(parent), m_nFormId(formId), m_pClient(new FormClient) {
    setObjectName(QString::number(formId));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setWidget(m_pClient);
    auto* filter = new CControlFilter(this);
    filter->SetKeepEditKeys(true);
}

CFontFormView::~CFontFormView() = default;

QWidget* CFontFormView::GetDlgItem(int id) const {
    return m_pClient->findChild<QWidget*>(QString::number(id));
}

void CFontFormView::setVisible(bool visible) {
    if (visible && !m_bInitialised) {
        OnInitialUpdate();
    }
    QScrollArea::setVisible(visible);
}

void CFontFormView::OnInitialUpdate() {
    // Set before OnUpdate, so that a show from inside it does not start the set-up again. An
    // override has to call this method, or every show repeats it.
    m_bInitialised = true;
    OnUpdate();
    m_font = CDialogFont(m_nFontInc);
    // The font comes before the measuring, since a layout's size hint depends on it.
    m_font.ApplyTo(m_pClient);
    m_designSize = m_pClient->testAttribute(Qt::WA_Resized) ? m_pClient->size() : m_pClient->sizeHint();
    static_cast<FormClient*>(m_pClient)->SetDesignSize(m_designSize);
}

void CFontFormView::GetShowRect(QRect& rect) const {
    rect = viewport()->rect();
    rect.setWidth(qMax(rect.width(), m_designSize.width()));
    rect.setHeight(qMax(rect.height(), m_designSize.height()));
}
