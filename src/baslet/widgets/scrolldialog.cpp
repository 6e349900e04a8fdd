#include "baslet/widgets/scrolldialog.h"

#include "baslet/widgets/controlfilter.h"
#include "baslet/widgets/screenfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

QWidget* CScrollDialog::CreateControl(const QString& className, unsigned style, QWidget* parent) {
    const QString cls = className.toUpper();
    if (cls == QLatin1String("EDIT")) {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(true); // the sunken client edge
        edit->setReadOnly(style & CScrollDialog::ES_READONLY);
        return edit;
    }
    if (cls == QLatin1String("COMBOBOX")) {
        auto* combo = new QComboBox(parent);
        combo->setEditable((style & CScrollDialog::CBS_DROPDOWNLIST) == CScrollDialog::CBS_DROPDOWN);
        return combo;
    }
    if (cls == QLatin1String("STATIC")) {
        return new QLabel(parent);
    }
    if (cls == QLatin1String("BUTTON")) {
        switch (style & CScrollDialog::BS_TYPEMASK) {
        case CScrollDialog::BS_CHECKBOX:
        case CScrollDialog::BS_AUTOCHECKBOX:
            return new QCheckBox(parent);
        case CScrollDialog::BS_RADIOBUTTON:
        case CScrollDialog::BS_AUTORADIOBUTTON:
            return new QRadioButton(parent);
        case CScrollDialog::BS_GROUPBOX:
            return new QGroupBox(parent);
        default:
            return new QPushButton(parent);
        }
    }
    return nullptr;
}

namespace {

bool IsComboClass(const QString& className) {
    return className.compare(QLatin1String("COMBOBOX"), Qt::CaseInsensitive) == 0;
}

} // namespace

CScrollDialog::CScrollDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_nTemplateId(templateId), m_pScroll(new QScrollArea(this)), m_pClient(new QWidget),
      m_pFilter(new CControlFilter(this)) {
    setObjectName(QString::number(templateId));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setWidget(m_pClient);
    // The scroll area sized the still empty client; only a size the derived dialog gives it counts as
    // designed.
    m_pClient->setAttribute(Qt::WA_Resized, false);
    layout->addWidget(m_pScroll);
}

CScrollDialog::~CScrollDialog() = default;

QWidget* CScrollDialog::GetDlgItem(int id) const {
    return m_pClient->findChild<QWidget*>(QString::number(id));
}

int CScrollDialog::DoModal() {
    // With a bottom bar InitWinShow shows the window before exec does: it must be modal by then, since a
    // window shown without modality stays without it.
    const bool wasModal = testAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_ShowModal, true);
    const int result = EnsureInitialised() ? exec() : IDCANCEL;
    setAttribute(Qt::WA_ShowModal, wasModal);
    return result;
}

void CScrollDialog::setVisible(bool visible) {
    // Initialised before the first show, so that flags and size are in place when the window appears.
    if (visible && !EnsureInitialised()) {
        QMetaObject::invokeMethod(
            this, [this] { done(IDCANCEL); }, Qt::QueuedConnection);
    }
    QDialog::setVisible(visible);
    if (visible && m_bInitOk && GrowDesignToLayout())
        InitWinShow();
}

bool CScrollDialog::EnsureInitialised() {
    if (!m_bInitialised) {
        m_bInitialised = true;
        m_bInitOk = OnInitDialog();
    }
    return m_bInitOk;
}

bool CScrollDialog::GrowDesignToLayout() {
    // The derived dialog gives its controls their texts after the base took the design, and showing settles
    // their font and style, which may need more room than the client was sized in: a laid-out client never
    // gets less than its controls need.
    if (m_pClient->layout() == nullptr)
        return false;
    const QSize needed = m_pClient->minimumSizeHint().expandedTo(m_rcClient.size());
    if (needed == m_rcClient.size())
        return false;
    const QSize more = needed - m_rcClient.size();
    m_rcClient.setSize(needed);
    m_rcWindow.setSize(m_rcWindow.size() + more);
    return true;
}

bool CScrollDialog::OnInitDialog() {
    m_font = CDialogFont(m_nFontInc);
    m_font.ApplyTo(m_pClient);
    m_pFilter->SetDropEnter(m_bIgnoreEnter);

    // The designed client size: the size the derived dialog gave its client, else what its controls need.
    const QSize design = m_pClient->testAttribute(Qt::WA_Resized) ? m_pClient->size() : m_pClient->sizeHint();
    m_rcClient = QRect(QPoint(0, 0), design);
    const int barHeight = m_pBar ? m_pBar->sizeHint().height() : 0;
    m_rcWindow = QRect(QPoint(0, 0), QSize(design.width(), design.height() + barHeight));
    if (!DoDataExchange(false)) {
        return false;
    }
    InitWinShow();
    return true;
}

bool CScrollDialog::DoDataExchange(bool) {
    return true;
}

void CScrollDialog::ApplyDesignSize() {
    if (m_bScroll) {
        m_pClient->setMinimumSize(m_rcClient.size());
        m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_pScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    } else {
        m_pClient->setMinimumSize(0, 0);
        m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_pScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

void CScrollDialog::SetInitSize(int width, int height) {
    m_nInitWidth = width;
    m_nInitHeight = height;
}

QSize CScrollDialog::InitialSize() const {
    const QSize design = m_rcWindow.size();
    if (m_nInitWidth == 0 && m_nInitHeight == 0) {
        return design;
    }
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A side is widened by the room of the scroll bar its neighbour's shortness will show.
    auto side = [bar](int value, int designed, int other, int otherDesigned) {
        if (value > 0) {
            return value;
        }
        const bool widen = value == -1 || (other > 0 && other < otherDesigned);
        return designed + (widen ? 2 * bar : 0);
    };
    return QSize(side(m_nInitWidth, design.width(), m_nInitHeight, design.height()),
                 side(m_nInitHeight, design.height(), m_nInitWidth, design.width()));
}

void CScrollDialog::InitWinShow() {
    ApplyDesignSize();
    Qt::WindowFlags flags = windowFlags();
    flags.setFlag(Qt::WindowMaximizeButtonHint, m_bResizable);
    if (flags != windowFlags()) {
        setWindowFlags(flags);
    }
    // Never larger than the screen, so that the bottom bar stays in reach; the scroll bars show the rest.
    if (m_bResizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    create(); // the frame's margins are known once the window exists
    const QSize size = FitOnScreen(this, InitialSize(), true);
    if (!m_bResizable) {
        setFixedSize(size);
    }
    if (m_pBar) {
        show();
        m_pBar->show();
    }
}

void CScrollDialog::SetBottomBar(QWidget* bar) {
    delete m_pBar;
    m_pBar = bar;
    if (bar != nullptr) {
        bar->setParent(this);
        bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        static_cast<QVBoxLayout*>(layout())->addWidget(bar);
    }
}

void CScrollDialog::OnOK() {
    if (!UpdateData(true)) {
        return;
    }
    delete m_pBar;
    done(IDOK);
}

void CScrollDialog::OnCancel() {
    delete m_pBar;
    done(IDCANCEL);
}

void CScrollDialog::done(int result) {
    QDialog::done(result);
    OnDestroy();
}

void CScrollDialog::OnDestroy() {
    for (const QPointer<QWidget>& control : m_ownCtrls) {
        delete control.data();
    }
    m_ownCtrls.clear();
    m_bInitialised = false;
}

void CScrollDialog::accept() {
    OnOK();
}

void CScrollDialog::reject() {
    OnCancel();
}

QWidget* CScrollDialog::GetCtrlWnd(int group, int id, const QString& className, unsigned style, QRect& rect,
                                   int step) {
    QWidget* control = nullptr;
    if (group == 0) {
        control = GetDlgItem(id);
        if (control == nullptr) {
            return nullptr;
        }
        rect = QRect(control->mapTo(m_pClient, QPoint(0, 0)), control->size());
        if (IsComboClass(className)) {
            rect.setHeight(rect.height() + kComboListHeight);
        }
    } else {
        control = CreateControl(className, style, m_pClient);
        if (control == nullptr) {
            return nullptr;
        }
        control->setObjectName(QString::number(group * 1000 + id));
        QRect place = rect;
        if (IsComboClass(className)) {
            place.setHeight(qMax(place.height() - kComboListHeight, control->sizeHint().height()));
        }
        control->setGeometry(place);
        control->setFont(m_font.normal);
        control->setEnabled(!(style & WS_DISABLED));
        control->setVisible(style & WS_VISIBLE);
        m_ownCtrls.emplace_back(control);
    }
    rect.translate(0, step);
    return control;
}
