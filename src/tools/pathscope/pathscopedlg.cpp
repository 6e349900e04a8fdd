/*
 * Builds and runs the window of the track monitor: a chart above a grid, with a column of
 * settings, write fields and commands beside them. The constructor creates the controls,
 * OnInitDialog gives them their texts and the default state, and a posted message then has the
 * saved settings loaded. m_state holds the settings: ReadControls copies the controls into it and
 * ShowControls copies it back. Sampler messages arrive through event(), and m_bSampling decides
 * which controls can be used. Keys pass through eventFilter and keyPressEvent, where an open
 * completion list gets them first.
 */
#include "tools/pathscope/pathscopedlg.h"

#include "tools/common/commsettingdlg.h"
#include "tools/common/findlist.h"
#include "tools/common/monitorapp.h"
#include "tools/common/monitorsampler.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/texthelpers.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/ldfindelemdlg.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/chart/chartctrl.h"
#include "trellink/communicater.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace pathscope {

namespace {

// A prompt key's button label: the part after its line feed, the whole text when it has none.
QString ButtonText(const char* key) {
    return g_language.LoadToolTip(0, 0, QString::fromLatin1(key));
}

// Returns the widget with its own type, so it can be created, named and stored in one expression.
// The name is the id in decimal, by which SetControlTexts finds the menu actions again.
template <typename Widget> Widget* WithId(Widget* widget, int id) {
    widget->setObjectName(QString::number(id));
    return widget;
}

// The texts of the controls by their ids.
constexpr std::pair<int, const char*> kControlTexts[] = {
    {CPathscopeDlg::IDC_PERIOD_LABEL, "1017"},  {CPathscopeDlg::IDC_PLANE_LABEL, "1046"},
    {CPathscopeDlg::IDC_AXIS_GROUP, "1047"},    {CPathscopeDlg::IDC_AUTOFIT, "1048"},
    {CPathscopeDlg::IDC_EQUAL_SCALE, "1049"},   {CPathscopeDlg::IDC_RESET_RANGE, "1050"},
    {CPathscopeDlg::IDC_WRITE_GROUP, "210230"}, {CPathscopeDlg::IDC_ADDRESS_LABEL, "276"},
    {CPathscopeDlg::IDC_TYPE_LABEL, "379"},     {CPathscopeDlg::IDC_VALUE_LABEL, "45"},
    {CPathscopeDlg::IDC_WRITE, "210532"},       {CPathscopeDlg::IDC_CLEAR, "1037"},
    {CPathscopeDlg::IDC_EXPORT, "1036"},        {CPathscopeDlg::IDC_IMPORT, "1035"},
    {CPathscopeDlg::IDC_LINK, "1051"},
};

} // namespace

CPathscopeDlg::CPathscopeDlg(QWidget* parent) : CScrollDialog(IDD, parent) {
    m_bScroll = false;
    m_bResizable = true;
    // Comes before OnInitDialog, which posts a message to this object.
    platform::RegisterMessageReceiver(this);
    CreateControls();
    m_pFindList = CreateFindList(this);
    connect(m_pFindList.get(), &CLDFindElemDlg::SymbolPicked, this, &CPathscopeDlg::OnNamePicked);

    // The entries the original put in the system menu, which window managers here do not offer.
    auto* language = WithId(new QAction(this), ID_LANGUAGE);
    auto* colour = WithId(new QAction(this), ID_LINE_COLOUR);
    addAction(language);
    addAction(colour);
    // With this policy Qt builds the right-click menu from the actions added above, leaving out
    // hidden ones.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(language, &QAction::triggered, this, [this] { RunLanguageCommand(this); });
    connect(colour, &QAction::triggered, this, &CPathscopeDlg::OnLineColour);
}

CPathscopeDlg::~CPathscopeDlg() {
    CloseCompletionList();
}

void CPathscopeDlg::CreateControls() {
    QWidget* client = GetClient();
    auto* layout = new QHBoxLayout(client);
    auto* left = new QVBoxLayout;
    CreateChart();
    left->addWidget(m_pChart, 1);
    CreateGrid();
    // The columns share the grid's width whenever it changes, its first layout on showing among them.
    m_pGrid->viewport()->installEventFilter(this);
    left->addWidget(m_pGrid);
    layout->addLayout(left, 1);

    auto* column = new QVBoxLayout;
    // The client is only the first parent: adding the button to a group box's layout moves it into
    // that box.
    const auto button = [&](int id, QLayout* into) {
        auto* push = WithId(new QPushButton(client), id);
        into->addWidget(push);
        return push;
    };
    const auto label = [&](int id, QGridLayout* into, int row) {
        into->addWidget(WithId(new QLabel(client), id), row, 0);
    };

    auto* fields = new QGridLayout;
    label(IDC_PERIOD_LABEL, fields, 0);
    m_pPeriod = WithId(new QLineEdit(client), IDC_PERIOD);
    // At most nine digits, so the largest entry, 999999999, still fits an int. An empty field or a
    // lone minus can be left while typing; ReadPeriod then gets 0 from toInt and clamps it.
    m_pPeriod->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,9}")), m_pPeriod));
    m_pPeriod->installEventFilter(this);
    fields->addWidget(m_pPeriod, 0, 1);
    label(IDC_PLANE_LABEL, fields, 1);
    m_pPlane = WithId(new QComboBox(client), IDC_PLANE);
    // Entries are added in plane order, so the list index is the plane number that ReadControls
    // stores.
    for (int plane = 0; plane < kTrackPlaneCount; ++plane)
        m_pPlane->addItem(QString::fromLatin1(TrackPlane(plane).pszName));
    fields->addWidget(m_pPlane, 1, 1);
    column->addLayout(fields);

    auto* axis = WithId(new QGroupBox(client), IDC_AXIS_GROUP);
    auto* axisLayout = new QVBoxLayout(axis);
    m_pAutoFit = WithId(new QCheckBox(axis), IDC_AUTOFIT);
    m_pEqualScale = WithId(new QCheckBox(axis), IDC_EQUAL_SCALE);
    axisLayout->addWidget(m_pAutoFit);
    axisLayout->addWidget(m_pEqualScale);
    QPushButton* reset = button(IDC_RESET_RANGE, axisLayout);
    column->addWidget(axis);

    auto* write = WithId(new QGroupBox(client), IDC_WRITE_GROUP);
    auto* writeLayout = new QGridLayout(write);
    label(IDC_ADDRESS_LABEL, writeLayout, 0);
    m_pAddress = WithId(new QLineEdit(write), IDC_ADDRESS);
    writeLayout->addWidget(m_pAddress, 0, 1);
    label(IDC_TYPE_LABEL, writeLayout, 1);
    m_pWriteType = WithId(new QComboBox(write), IDC_TYPE);
    m_pWriteType->addItems({u"BOOL"_qs, u"INT"_qs, u"DINT"_qs, u"REAL"_qs});
    // INT is preselected.
    m_pWriteType->setCurrentIndex(1);
    writeLayout->addWidget(m_pWriteType, 1, 1);
    label(IDC_VALUE_LABEL, writeLayout, 2);
    m_pValue = WithId(new QLineEdit(write), IDC_VALUE);
    m_pValue->installEventFilter(this);
    writeLayout->addWidget(m_pValue, 2, 1);
    auto* writeButton = WithId(new QPushButton(write), IDC_WRITE);
    writeLayout->addWidget(writeButton, 3, 0, 1, 2);
    column->addWidget(write);

    column->addStretch();
    QPushButton* clear = button(IDC_CLEAR, column);
    QPushButton* exportButton = button(IDC_EXPORT, column);
    QPushButton* importButton = button(IDC_IMPORT, column);
    QPushButton* link = button(IDC_LINK, column);
    m_pStart = button(IDC_START, column);
    layout->addLayout(column);
    client->resize(1100, 640);

    // In a Qt dialog, Enter in an edit field would otherwise press an auto-default button.
    for (QPushButton* push : client->findChildren<QPushButton*>())
        push->setAutoDefault(false);
    connect(m_pStart, &QPushButton::clicked, this, &CPathscopeDlg::OnStartStop);
    connect(writeButton, &QPushButton::clicked, this, &CPathscopeDlg::OnWriteElement);
    connect(clear, &QPushButton::clicked, this, [this] {
        // Samples are dropped only after the user confirms.
        if (platform::MessageBoxByKey(QStringLiteral("210829"),
                                      platform::MB_YESNO | platform::MB_ICONQUESTION) == platform::IDYES)
            ClearSamples();
    });
    connect(exportButton, &QPushButton::clicked, this, &CPathscopeDlg::OnExport);
    connect(importButton, &QPushButton::clicked, this, &CPathscopeDlg::OnImport);
    connect(link, &QPushButton::clicked, this,
            [this] { tools::RunLinkSettings(this, m_state.link, m_state.nInterface); });
    // clicked comes from the user alone; setChecked in ShowControls does not raise it, so showing
    // a state does not rescale the axes. ReadControls goes first so that m_state already holds the
    // new tick.
    connect(m_pAutoFit, &QCheckBox::clicked, this, [this] {
        ReadControls();
        RescaleAxes(false);
    });
    connect(m_pEqualScale, &QCheckBox::clicked, this, [this] {
        ReadControls();
        RescaleAxes(false);
    });
    connect(reset, &QPushButton::clicked, this, [this] { RescaleAxes(true); });
    // activated, unlike currentIndexChanged, is not raised when ShowControls sets the index.
    connect(m_pPlane, &QComboBox::activated, this, &CPathscopeDlg::OnPlaneChanged);
}

bool CPathscopeDlg::OnInitDialog() {
    CCommunicater::SetProtocal(&m_nProtocol);
    SetControlTexts();
    ApplyPlane();
    RebuildChannelTable();
    // Shows the state as it stands before the saved one is loaded, so the window never opens with
    // empty fields.
    ShowControls();
    UpdateRunControls();
    const bool result = CScrollDialog::OnInitDialog();
    // The saved settings and track are loaded once the window is up.
    platform::PostMessage(this, WM_MONITOR_SAMPLER, 2, 2);
    return result;
}

void CPathscopeDlg::SetControlTexts() {
    setWindowTitle(u"Orvanel-"_qs + Text("1045"));
    // The start button is not in the table because its text depends on m_bSampling;
    // UpdateRunControls sets it. Check boxes and push buttons share the last branch and take the
    // button form of their text.
    for (const auto& [id, key] : kControlTexts) {
        QWidget* control = GetDlgItem(id);
        if (auto* label = qobject_cast<QLabel*>(control))
            label->setText(Text(key));
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            group->setTitle(Text(key));
        else if (auto* push = qobject_cast<QAbstractButton*>(control))
            push->setText(ButtonText(key));
    }
    for (auto [id, key] : {std::pair{int(ID_LANGUAGE), "863"}, std::pair{int(ID_LINE_COLOUR), "1056"}}) {
        // An entry whose text is empty is left out.
        const QString text = g_StrTrimBracket(Text(key));
        if (auto* action = findChild<QAction*>(QString::number(id))) {
            action->setText(text);
            action->setVisible(!text.isEmpty());
        }
    }
}

void CPathscopeDlg::ReadControls() {
    // Takes in a period that was typed but whose field has not lost the focus yet.
    ReadPeriod();
    // No selection gives -1, which is stored as plane 0.
    m_state.nPlane = m_pPlane->currentIndex() < 0 ? 0 : m_pPlane->currentIndex();
    m_state.bAutoFit = m_pAutoFit->isChecked() ? 1 : 0;
    m_state.bEqualScale = m_pEqualScale->isChecked() ? 1 : 0;
}

void CPathscopeDlg::ShowControls() {
    m_pPeriod->setText(QString::number(m_state.nPeriod));
    // The stored number goes through ValidTrackPlane before it is used as an index.
    m_pPlane->setCurrentIndex(ValidTrackPlane(m_state.nPlane));
    m_pAutoFit->setChecked(m_state.bAutoFit != 0);
    m_pEqualScale->setChecked(m_state.bEqualScale != 0);
}

void CPathscopeDlg::ReadPeriod() {
    m_state.nPeriod = ClampSamplePeriod(m_pPeriod->text().toInt());
    // Writes the clamped value back, so the field shows what m_state really holds.
    m_pPeriod->setText(QString::number(m_state.nPeriod));
}

void CPathscopeDlg::OnPlaneChanged() {
    // Saved before ReadControls overwrites it. The signal also comes when the same entry is picked
    // again, and then the plane is not applied a second time.
    const int previous = m_state.nPlane;
    ReadControls();
    if (m_state.nPlane != previous)
        ApplyPlane();
}

void CPathscopeDlg::UpdateRunControls() {
    m_pStart->setText(Text(m_bSampling ? "164" : "210448"));
    // Period, link, clear, export and import are locked while sampling runs and freed when it
    // stops; the plane, the scale boxes and the write fields stay usable.
    for (int id : {int(IDC_PERIOD), int(IDC_LINK), int(IDC_CLEAR), int(IDC_EXPORT), int(IDC_IMPORT)})
        GetDlgItem(id)->setEnabled(!m_bSampling);
}

// The message posted by OnInitDialog comes back here once the event loop runs. Sampler messages
// end here, and everything else goes to the base class.
bool CPathscopeDlg::event(QEvent* event) {
    if (auto* message = platform::CPostedMessage::From(event);
        message && message->Message() == WM_MONITOR_SAMPLER) {
        OnSamplerMessage(message->WParam(), message->LParam());
        return true;
    }
    return CScrollDialog::event(event);
}

// Returns true only for keys it has used up. The resize and the loss of focus are acted on but
// passed on, because the watched widgets still need them for their own work.
bool CPathscopeDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pGrid->viewport() && event->type() == QEvent::Resize)
        ResizeGridColumns();
    // While a cell is being edited the editor has the focus, so the list's keys have to be caught
    // here, before the editor sees them.
    if (event->type() == QEvent::KeyPress && m_pFindList->isVisible() && watched == m_pGrid->GetEditor() &&
        TakeFindListKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    if (watched == m_pPeriod && event->type() == QEvent::FocusOut)
        ReadPeriod();
    if (watched == m_pValue && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the value field does the same as the write button.
            OnWriteElement();
            return true;
        }
    }
    return CScrollDialog::eventFilter(watched, event);
}

// True means the key is used up and the caller must stop. The visibility is tested here too
// because keyPressEvent calls without checking it.
bool CPathscopeDlg::TakeFindListKey(int key) {
    if (!m_pFindList->isVisible())
        return false;
    if (key == Qt::Key_Escape) {
        CloseCompletionList();
        return true;
    }
    // Enter sends the selection (message 1445), which closes the list.
    return m_pFindList->TakeKey(key);
}

void CPathscopeDlg::keyPressEvent(QKeyEvent* event) {
    // Asked first, so Escape closes an open list before the rule below discards it.
    if (TakeFindListKey(event->key()))
        return;
    // Escape does not close the monitor.
    if (event->key() == Qt::Key_Escape)
        return;
    CScrollDialog::keyPressEvent(event);
}

void CPathscopeDlg::resizeEvent(QResizeEvent* event) {
    CScrollDialog::resizeEvent(event);
    // The list belongs to a cell whose place and width may change with the window, so it is closed
    // and not left behind.
    CloseCompletionList();
    ResizeGridColumns();
}

void CPathscopeDlg::changeEvent(QEvent* event) {
    CScrollDialog::changeEvent(event);
    // Minimising leaves the flag alone, so a window that was maximised before is still stored as
    // maximised.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        m_state.bMaximized = isMaximized() ? 1 : 0;
}

void CPathscopeDlg::OnLineColour() {
    const std::optional<QColor> colour =
        platform::PromptColour(QString(), ColorFromColorRef(m_state.dwLineColor));
    // A cancelled prompt returns no colour, and both the state and the chart stay as they are.
    if (!colour)
        return;
    // The state keeps the colour as a COLORREF with red in the lowest byte, so pure red is
    // 0x0000FF; it is converted back for the next prompt.
    m_state.dwLineColor = ColorRefFromColor(*colour);
    ApplyLineColour();
    // The redraw follows ApplyLineColour so that the chart is painted with the new colour.
    m_pChart->RefreshCtrl();
}

QString CPathscopeDlg::StateFilePath() {
    // No separator is put between the two parts, so the document path has to end with one. The
    // application object saves to this same path after a run.
    return g_fGetDocPath() + u"Ladrion/Track.data"_qs;
}

} // namespace pathscope
