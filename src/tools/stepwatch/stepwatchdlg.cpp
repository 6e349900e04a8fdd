// The main dialog's frame: its controls, toolbar and commands, the state it keeps, its files and its
// settings dialogs.
#include "tools/stepwatch/stepwatchdlg.h"

#include "tools/common/commsettingdlg.h"
#include "tools/common/findlist.h"
#include "tools/common/monitorapp.h"
#include "tools/stepwatch/buffersettingdlg.h"
#include "tools/stepwatch/triggersettingdlg.h"

#include "trellink/communicater.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/oscillovalues.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomaxisy.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartdefs.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/waitcursor.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace stepwatch {

namespace {

// One toolbar command. The table of these drives the buttons, their texts and CommandKeys, so a
// new command needs an entry there and a case in OnCommand.
struct ToolCommand {
    int id;
    const char* key;   // the command's prompt: tooltip, line feed, button label
    const char* label; // the label's own key where the prompt has none
    QStyle::StandardPixmap icon;
    bool check;
};

// The order here is the order on the toolbar. Start and stop are the entries with a label key of
// their own; the others show their prompt's text.
constexpr ToolCommand kCommands[] = {
    {CStepwatchDlg::ID_START, "754", "210448", QStyle::SP_MediaPlay, false},
    {CStepwatchDlg::ID_STOP, "755", "164", QStyle::SP_MediaStop, false},
    {CStepwatchDlg::ID_LINK, "210056", nullptr, QStyle::SP_DriveNetIcon, false},
    {CStepwatchDlg::ID_ADD_CHANNEL, "1033", nullptr, QStyle::SP_FileDialogNewFolder, false},
    {CStepwatchDlg::ID_TRIGGER, "1034", nullptr, QStyle::SP_ArrowUp, false},
    {CStepwatchDlg::ID_OPEN, "1035", nullptr, QStyle::SP_DialogOpenButton, false},
    {CStepwatchDlg::ID_SAVE, "1036", nullptr, QStyle::SP_DialogSaveButton, false},
    {CStepwatchDlg::ID_CLEAR, "1037", nullptr, QStyle::SP_TrashIcon, false},
    {CStepwatchDlg::ID_FIT, "1038", nullptr, QStyle::SP_TitleBarMaxButton, false},
    {CStepwatchDlg::ID_LANGUAGE, "1039", nullptr, QStyle::SP_FileDialogDetailedView, false},
    {CStepwatchDlg::ID_BUFFER, "864", nullptr, QStyle::SP_DriveHDIcon, false},
    {CStepwatchDlg::ID_CURSORS, "1040", nullptr, QStyle::SP_ArrowRight, true},
    {CStepwatchDlg::ID_AUTO_SCALE, "1041", nullptr, QStyle::SP_TitleBarNormalButton, true},
    {CStepwatchDlg::ID_MARKERS, "1066", nullptr, QStyle::SP_DialogYesButton, true},
    {CStepwatchDlg::ID_STACKED, "1042", nullptr, QStyle::SP_FileDialogListView, true},
    {CStepwatchDlg::ID_FOLLOW, "1043", nullptr, QStyle::SP_MediaSeekForward, true},
    {CStepwatchDlg::ID_HIDE_TABLE, "1044", nullptr, QStyle::SP_TitleBarShadeButton, true},
};

// Whether a chosen path names the state file form: only the exact lower-case ending selects it.
bool IsStatePath(const QString& path) {
    // The test covers four letters without the dot: run.data and mydata both count as state files,
    // while run.DATA is treated as CSV.
    return path.right(4) == u"data"_qs;
}

} // namespace

QHash<unsigned, QString> CStepwatchDlg::CommandKeys() {
    QHash<unsigned, QString> keys;
    for (const ToolCommand& command : kCommands)
        keys.insert(unsigned(command.id), QString::fromLatin1(command.key));
    return keys;
}

CStepwatchDlg::CStepwatchDlg(QWidget* parent) : CScrollDialog(IDD, parent), m_sampler(this) {
    m_bScroll = false;
    m_bResizable = true;
    // Needed for messages posted to this dialog, which arrive in event().
    platform::RegisterMessageReceiver(this);
    QWidget* client = GetClient();
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(2, 0, 4, 6);
    CreateToolBar(client);
    layout->addWidget(m_pToolBar);
    CreateChart();
    layout->addWidget(m_pChart, 1);
    auto* bottom = new QHBoxLayout;
    CreateTable();
    bottom->addWidget(m_pTable, 1);
    m_pPanel = CreatePanel(client);
    bottom->addWidget(m_pPanel);
    layout->addLayout(bottom);
    client->resize(1180, 700);
    m_pCompletion = CreateFindList(this);
    connect(m_pCompletion.get(), &CLDFindElemDlg::SymbolPicked, this, &CStepwatchDlg::OnNamePicked);

    // The entries the original put in the system menu, which window managers here do not offer.
    for (const int id : {ID_LANGUAGE, ID_BUFFER}) {
        auto* action = new QAction(this);
        action->setObjectName(u"menu"_qs + QString::number(id));
        addAction(action);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

CStepwatchDlg::~CStepwatchDlg() {
    // The worker must have ended before the dialog's members are destroyed.
    m_sampler.WaitWorker();
}

void CStepwatchDlg::CreateToolBar(QWidget* client) {
    m_pToolBar = new QToolBar(client);
    m_pToolBar->setObjectName(QString::number(IDC_TOOLBAR));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_pToolBar->setIconSize(QSize(16, 16));
    for (const ToolCommand& command : kCommands) {
        // Each toggle gets a separator before it, which sets it apart from the plain commands.
        if (command.check)
            m_pToolBar->addSeparator();
        QAction* action = m_pToolBar->addAction(style()->standardIcon(command.icon), QString());
        // The object name carries the command id: OnInitDialog and UpdateToolbarState find the
        // action by it. The text stays empty until OnInitDialog fills it in.
        action->setObjectName(QString::number(command.id));
        action->setCheckable(command.check);
        // The signal fires when the person activates the action, not on setChecked, so
        // UpdateToolbarState can set the check marks without running the commands again.
        connect(action, &QAction::triggered, this, [this, id = command.id] { OnCommand(id); });
    }
}

QWidget* CStepwatchDlg::CreatePanel(QWidget* client) {
    auto* panel = new QWidget(client);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(14, 0, 0, 0);
    // Labels are made without text; OnInitDialog finds them by the number in their object name and
    // fills in the language's text.
    const auto label = [&](int id, int row) {
        auto* text = new QLabel(panel);
        text->setObjectName(QString::number(id));
        grid->addWidget(text, row, 0);
    };
    const auto edit = [&](int id, int row, QGridLayout* into) {
        auto* line = new QLineEdit(panel);
        line->setObjectName(QString::number(id));
        line->setMaximumWidth(110);
        // Adding the edit to the inner grid also moves it from the panel to the group box, as a Qt
        // layout reparents its widgets to the one it lays out.
        into->addWidget(line, row, 1);
        return line;
    };
    label(1028, 0);
    m_pPeriod = edit(IDC_PERIOD, 0, grid);
    label(1029, 1);
    m_pTimeStep = edit(IDC_TIME_STEP, 1, grid);
    auto* group = new QGroupBox(panel);
    group->setObjectName(u"1030"_qs);
    auto* inner = new QGridLayout(group);
    const auto innerLabel = [&](int id, int row) {
        auto* text = new QLabel(group);
        text->setObjectName(QString::number(id));
        inner->addWidget(text, row, 0);
    };
    innerLabel(1031, 0);
    m_pAddress = edit(IDC_WRITE_ADDRESS, 0, inner);
    innerLabel(1033, 1);
    m_pWriteType = new QComboBox(group);
    m_pWriteType->setObjectName(QString::number(IDC_WRITE_TYPE));
    m_pWriteType->addItems({u"BOOL"_qs, u"INT"_qs, u"DINT"_qs, u"REAL"_qs});
    m_pWriteType->setCurrentIndex(1);
    inner->addWidget(m_pWriteType, 1, 1);
    innerLabel(1032, 2);
    m_pValue = edit(IDC_WRITE_VALUE, 2, inner);
    auto* write = new QPushButton(group);
    write->setObjectName(QString::number(IDC_WRITE));
    // As an automatic default button it could be pressed by Enter in the period or time step edit,
    // which must not write a value to the controller.
    write->setAutoDefault(false);
    inner->addWidget(write, 3, 1);
    grid->addWidget(group, 2, 0, 1, 2);
    // The empty row below the group takes the spare height and keeps the controls together at the
    // top.
    grid->setRowStretch(3, 1);
    connect(write, &QPushButton::clicked, this, &CStepwatchDlg::OnWriteElement);
    connect(m_pValue, &QLineEdit::returnPressed, this, &CStepwatchDlg::OnWriteElement);
    // Emitted on Enter and on losing the focus, so a changed period takes effect without a button.
    connect(m_pPeriod, &QLineEdit::editingFinished, this, &CStepwatchDlg::OnPeriodEdited);
    connect(m_pTimeStep, &QLineEdit::editingFinished, this, &CStepwatchDlg::OnTimeStepEdited);
    return panel;
}

QString CStepwatchDlg::Text(const char* key) const {
    return g_language.GetString(QString::fromLatin1(key));
}

void CStepwatchDlg::ShowMessage(const char* key, const QString& argument) const {
    QString text = Text(key);
    if (!argument.isEmpty())
        text += u'\n' + argument;
    platform::ShowMessageBox(
        platform::MessageBoxRequest{QString::fromLatin1(key), text, {}, platform::MB_OK});
}

bool CStepwatchDlg::OnInitDialog() {
    CCommunicater::SetProtocal(&m_nProtocol);
    setWindowTitle(u"Orvanel-"_qs + Text("1011"));
    for (const auto& [id, key] : {std::pair{1028, "1017"},
                                  {1029, "1018"},
                                  {1031, "276"},
                                  {1033, "379"},
                                  {1032, "45"},
                                  {IDC_WRITE, "210532"}}) {
        // A control that is not found gives null, both casts then give null too, and the entry is
        // passed over.
        QWidget* control = findChild<QWidget*>(QString::number(id));
        if (auto* text = qobject_cast<QLabel*>(control))
            text->setText(Text(key));
        else if (auto* button = qobject_cast<QPushButton*>(control))
            button->setText(Text(key));
    }
    findChild<QGroupBox*>(u"1030"_qs)->setTitle(Text("210230"));
    for (const ToolCommand& command : kCommands) {
        // Used without a null check: CreateToolBar has made one action for each entry of this same
        // table.
        QAction* action = m_pToolBar->findChild<QAction*>(QString::number(command.id));
        action->setText(command.label ? Text(command.label)
                                      : g_language.LoadToolTip(unsigned(command.id), 0));
        action->setToolTip(g_language.LoadToolTip(unsigned(command.id), 1).left(79));
    }
    for (QAction* action : actions()) {
        // The name is the word menu followed by the id, so dropping four characters leaves the
        // number: menu100 gives 100.
        const unsigned id = action->objectName().mid(4).toUInt();
        action->setText(g_language.LoadToolTip(id, 1));
    }
    m_pPeriod->setText(QString::number(m_state.nPeriod));
    m_pTimeStep->setText(QString::number(m_state.nTimeStep));
    RebuildChannelTable();
    UpdateToolbarState();
    // Shown modally, the dialog comes to the front and takes the focus.
    const bool ok = CScrollDialog::OnInitDialog();
    // Posted, not called, so OnSamplerMessage runs from the event loop after this method has
    // returned.
    platform::PostMessage(this, WM_MONITOR_SAMPLER, 2, 2);
    return ok;
}

// Derives the buttons' state from the sampler and the dialog's flags, so it has to be called after
// either changes. Commands that alter the link, channels, trigger, files or buffer are locked
// while sampling; fitting the view and the toggles stay available.
void CStepwatchDlg::UpdateToolbarState() {
    const bool sampling = m_sampler.IsSampling();
    const auto action = [this](int id) { return m_pToolBar->findChild<QAction*>(QString::number(id)); };
    for (const int id :
         {ID_START, ID_LINK, ID_ADD_CHANNEL, ID_TRIGGER, ID_OPEN, ID_SAVE, ID_CLEAR, ID_LANGUAGE, ID_BUFFER})
        action(id)->setEnabled(!sampling);
    action(ID_STOP)->setEnabled(sampling);
    m_pPeriod->setEnabled(!sampling);
    for (const auto& [id, on] : {std::pair{int(ID_CURSORS), m_bCursors},
                                 {int(ID_AUTO_SCALE), m_bAutoScale},
                                 {int(ID_STACKED), m_state.bStacked != 0},
                                 {int(ID_FOLLOW), m_state.bFollow != 0},
                                 {int(ID_HIDE_TABLE), m_bTableHidden},
                                 {int(ID_MARKERS), m_bMarkers}})
        action(id)->setChecked(on);
}

// Cases that end in break are the toggles: they change a flag and need the check marks refreshed
// at the end. The others return directly.
void CStepwatchDlg::OnCommand(int id) {
    switch (id) {
    case ID_START:
    // Both buttons lead to one method; UpdateToolbarState enables only the one that fits the
    // sampler's state.
    case ID_STOP:
        OnStartStop();
        return;
    case ID_LINK:
        OnLinkSettings();
        return;
    case ID_ADD_CHANNEL:
        OnAddChannel();
        return;
    case ID_TRIGGER:
        OnTriggerSettings();
        return;
    case ID_OPEN:
        OnOpenFile();
        return;
    case ID_SAVE:
        OnSaveFile();
        return;
    case ID_CLEAR:
        if (platform::MessageBoxByKey(u"210829"_qs, platform::MB_YESNO) == platform::IDYES)
            ClearSamples();
        return;
    case ID_FIT:
        FitView();
        // With stacking off, the reset puts the offsets back to 0, so fitting also undoes curves
        // that were moved up or down.
        ApplyStacking(true);
        UpdateCursorReadout();
        return;
    case ID_LANGUAGE:
        RunLanguageCommand(this);
        return;
    case ID_BUFFER:
        OnBufferSettings();
        return;
    case ID_CURSORS:
        m_bCursors = !m_bCursors;
        m_pChart->EnableRefresh(false);
        for (CChartCustomLineCursor* cursor : m_cursors)
            cursor->SetVisible(m_bCursors);
        m_pChart->EnableRefresh(true);
        UpdateCursorReadout(true);
        break;
    case ID_AUTO_SCALE:
        m_bAutoScale = !m_bAutoScale;
        ApplyAutoScale();
        // The scales are computed against the full value range, so the axis goes back to it; a
        // zoomed axis would not show the curves as fitted.
        m_pAxisY->SetMinMax(-kValueRange, kValueRange);
        break;
    case ID_STACKED:
        m_state.bStacked = m_state.bStacked ? 0 : 1;
        ApplyStacking(true);
        m_pAxisY->SetMinMax(-kValueRange, kValueRange);
        break;
    case ID_FOLLOW:
        m_state.bFollow = m_state.bFollow ? 0 : 1;
        break;
    case ID_MARKERS:
        m_bMarkers = !m_bMarkers;
        m_pChart->SetPointMarkers(m_bMarkers);
        m_pChart->RefreshCtrl();
        break;
    case ID_HIDE_TABLE:
        SetTableHidden(!m_bTableHidden);
        break;
    default:
        return;
    }
    UpdateToolbarState();
}

void CStepwatchDlg::SetTableHidden(bool hidden) {
    m_bTableHidden = hidden;
    // Closed first, so the name list is not left open without its table.
    HideCompletionList();
    m_pTable->setVisible(!hidden);
    m_pPanel->setVisible(!hidden);
    m_pChart->RefreshCtrl();
}

void CStepwatchDlg::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the monitor.
    if (event->key() == Qt::Key_Escape)
        return;
    CScrollDialog::keyPressEvent(event);
}

void CStepwatchDlg::resizeEvent(QResizeEvent* event) {
    HideCompletionList();
    CScrollDialog::resizeEvent(event);
    // The dialog can be resized before the constructor has made the table. A minimised window also
    // stops here, so the maximised flag keeps its earlier value.
    if (isMinimized() || !m_pTable)
        return;
    m_state.bMaximized = isMaximized() ? 1 : 0;
    // The cursors keep screen positions: they are placed once the chart has its first real size.
    if (!m_bCursorsPlaced && isVisible() && m_pChart->height() > 100) {
        m_pChart->RefreshCtrl();
        m_cursors[0]->SetRelativePosition(0.3);
        m_cursors[1]->SetRelativePosition(0.7);
        m_bCursorsPlaced = true;
        m_pChart->RefreshCtrl();
    }
    ResizeTableColumns();
    UpdateCursorReadout();
}

bool CStepwatchDlg::event(QEvent* e) {
    // Only the sampler's message is taken here and reported as handled; other posted messages and
    // ordinary events go to the base class.
    if (auto* message = platform::CPostedMessage::From(e);
        message && message->Message() == WM_MONITOR_SAMPLER) {
        OnSamplerMessage(message->WParam(), message->LParam());
        return true;
    }
    return CScrollDialog::event(e);
}

// Closes in a fixed order: wait for the worker, stop sampling, then end the dialog. If the wait
// fails the dialog stays open, because the worker may still need it.
void CStepwatchDlg::OnCancel() {
    if (!m_sampler.WaitWorker())
        return;
    if (m_sampler.IsSampling())
        OnStartStop();
    HideCompletionList();
    CScrollDialog::OnCancel();
}

void CStepwatchDlg::OnLinkSettings() {
    tools::RunLinkSettings(this, m_state.link, m_state.nInterface);
}

QString CStepwatchDlg::StatePath() {
    return g_fGetDocPath() + u"Ladrion/Sequence.data"_qs;
}

// The path ends with a slash because TrimBuffer appends the file name directly.
QString CStepwatchDlg::AutoSaveFolder() {
    return g_fGetDocPath() + u"Ladrion/Sequence/"_qs;
}

// Between loads the chart owns the points and the series settings, and the copies in m_state are
// out of date. This collects them into a full state for saving, exporting and loading over;
// ApplyState is the way back. It copies the points of all six series, so it is costly with full
// buffers.
tagSequenceState CStepwatchDlg::CaptureState() const {
    tagSequenceState state = m_state;
    for (int k = 0; k < kMaxChannels; ++k) {
        const CChartLineSerie* serie = m_series[size_t(k)];
        tagSequenceSeries& series = state.series[size_t(k)];
        series.bStep = serie->m_bBitChannel;
        series.dOffset = serie->m_dOffset;
        series.dScale = serie->m_dScale;
        series.dwColor = ColorRefFromColor(serie->GetColor());
        series.bShown = serie->IsVisible() ? 1 : 0;
        series.dTriggerMark = serie->m_dTriggerMark;
        // Sized once to the chart's count and then filled by index, which avoids repeated growth
        // with long series.
        series.points.resize(serie->GetPointsCount());
        for (size_t i = 0; i < series.points.size(); ++i)
            series.points[i] = {serie->GetXPointValue(i), serie->GetYPointValue(i)};
    }
    return state;
}

// Makes a state the current one: the settings go to m_state, the series to the chart, and then the
// controls, axes and table follow.
void CStepwatchDlg::ApplyState(const tagSequenceState& state) {
    m_state = state;
    m_pChart->EnableRefresh(false);
    for (int k = 0; k < kMaxChannels; ++k) {
        // Refers to the copy in m_state, not to the parameter, because its points are given up at
        // the end of the pass.
        tagSequenceSeries& series = m_state.series[size_t(k)];
        CChartLineSerie* serie = m_series[size_t(k)];
        serie->m_bBitChannel = series.bStep;
        serie->m_dOffset = series.dOffset;
        serie->m_dScale = series.dScale;
        serie->SetColor(ColorFromColorRef(series.dwColor));
        // A series marked as shown stays hidden if no channel stands at its position.
        serie->SetVisible(series.bShown != 0 && k < m_state.channels.size());
        serie->m_dTriggerMark = series.dTriggerMark;
        std::vector<double> xs(series.points.size()), ys(series.points.size());
        for (size_t i = 0; i < xs.size(); ++i) {
            xs[i] = series.points[i].dTime;
            ys[i] = series.points[i].dValue;
        }
        serie->SetPoints(xs.data(), ys.data(), xs.size());
        // The chart holds the points from here on.
        std::vector<tagSequencePoint>().swap(series.points);
    }
    m_pPeriod->setText(QString::number(m_state.nPeriod));
    m_pTimeStep->setText(QString::number(m_state.nTimeStep));
    m_pAxisX->SetTickStep(m_state.nTimeStep);
    m_pAxisX->ResetRange();
    m_pAxisY->SetMinMax(-kValueRange, kValueRange);
    double first = 0, last = 0;
    GetDataExtent(first, last);
    // Only the end of the data is used: the range was reset just above and is extended to the last
    // point, or to 10000 ms when there are no points.
    m_pAxisX->ExtendRange(last, true);
    m_pChart->EnableRefresh(true);
    // The rebuild has to come before the stacking, which may write new scales into the rows of the
    // loaded channels.
    RebuildChannelTable();
    // Stacked offsets are worked out again for the present number of channels; without stacking
    // the loaded offsets stand.
    if (m_state.bStacked)
        ApplyStacking(false);
    UpdateCursorReadout();
    UpdateValueColumns();
    UpdateToolbarState();
}

int CStepwatchDlg::SaveStateFile(const QString& path) const {
    return SaveSequenceStateFile(path, CaptureState());
}

int CStepwatchDlg::LoadStateFile(const QString& path) {
    // Starts from the current state, so settings that a short file does not reach stay as they are
    // now.
    tagSequenceState state = CaptureState();
    const int result = LoadSequenceStateFile(path, state);
    // The state is untouched here, and the person is told which file was refused; OnOpenFile adds
    // no second message for a negative result.
    if (result < 0) {
        ShowMessage("3997000", path);
        return result;
    }
    // A short file keeps what was read before its end: the view shows it as after a full load.
    if (!result && !QFileInfo::exists(path))
        return result;
    ApplyState(state);
    CCommunicater::SetInterface(m_state.nInterface);
    // Comes after ApplyState and passes the link in m_state, which lives as long as the dialog,
    // not the one in the local copy.
    CCommunicater::SetCommunicatCPPCfg(&m_state.link, this);
    // A flag of 0 leaves the window as it is; loading never shrinks it.
    if (m_state.bMaximized)
        showMaximized();
    return result;
}

int CStepwatchDlg::ExportCsv(const QString& path, bool ansi) const {
    return ExportSequenceCsv(path, CaptureState(), ansi);
}

int CStepwatchDlg::ImportCsv(const QString& path) {
    tagSequenceState state = CaptureState();
    // A failed import has touched only the local copy, so the chart and m_state keep their
    // content.
    if (!ImportSequenceCsv(path, state))
        return 0;
    ApplyState(state);
    FitView();
    return 1;
}

// Drops the older half once a channel is full, after saving it if asked to. The cut is a time, not
// a count, so channels with different numbers of points stay aligned.
SequenceTrim CStepwatchDlg::TrimBuffer() {
    const int channels = std::min<int>(int(m_state.channels.size()), kMaxChannels);
    const std::optional<double> cutTime = SequenceTrimTime(
        channels, m_state.nBufferSize, [this](int k) { return m_series[size_t(k)]->GetPointsCount(); },
        [this](int k, size_t i) { return m_series[size_t(k)]->GetXPointValue(i); });
    if (!cutTime)
        return SequenceTrim::none;
    if (m_state.bAutoSave) {
        // The file gets the points up to the cut, and only after it is written are they removed
        // from the chart. The folder is created by the save if it is missing.
        const QString path = AutoSaveFolder() + SequenceAutoSaveName(QDateTime::currentDateTime());
        // A failed file keeps every point: the caller ends the run as after a link failure.
        if (!SaveSequenceStateFile(path, CaptureState(), *cutTime)) {
            // Kept so that the failure can be reported later with the file's path.
            m_strFailedAutoSave = path;
            return SequenceTrim::saveFailed;
        }
    }
    for (int k = 0; k < channels; ++k) {
        // With a buffer of 1000 and distinct times, the full channel is cut at index 499 and loses
        // 500 points. A channel for which no point is found at the cut loses none.
        CChartLineSerie* serie = m_series[size_t(k)];
        size_t last = 0;
        if (serie->FindNearestPoint(*cutTime, last, false))
            serie->RemovePointsFromBegin(last + 1);
    }
    return SequenceTrim::trimmed;
}

void CStepwatchDlg::OnSaveFile() {
    if (m_state.channels.isEmpty()) {
        ShowMessage("210738");
        return;
    }
    QString path;
    const QString name = g_TimeStampName(QDateTime::currentDateTime());
    const int filter = g_ExportFile(this, path, Text("210170"), name, u"data"_qs,
                                    CsvFileFilters() << qMakePair(Text("3997003"), u"*.data"_qs));
    // Zero means that no file was chosen, so nothing is written and no message appears.
    if (filter == 0)
        return;
    int result = 0;
    {
        // Lives only in this block, so the normal cursor is back before the message box opens.
        CWaitCursor wait;
        // The path's ending, not the filter, decides between state file and CSV. For a CSV, filter
        // 2 writes UTF-8 and the others the legacy code page.
        result = IsStatePath(path) ? SaveStateFile(path) : ExportCsv(path, filter != 2);
    }
    ShowMessage(result ? "3997004" : "211023", result ? QString() : path);
}

void CStepwatchDlg::OnOpenFile() {
    QString path;
    if (!g_ImportFile(this, path, QString(), u"data"_qs,
                      {{Text("3997005"), u"*.csv"_qs}, {Text("3997003"), u"*.data"_qs}}))
        return;
    int result = 0;
    {
        CWaitCursor wait;
        // Any ending other than the state file's is read as CSV, whichever filter was picked.
        result = IsStatePath(path) ? LoadStateFile(path) : ImportCsv(path);
    }
    // A refused file has been named already.
    if (result >= 0)
        ShowMessage(result ? "3997006" : "211024");
}

void CStepwatchDlg::OnBufferSettings() {
    CBufferSettingDlg dialog(m_state.bAutoSave != 0, m_state.nBufferSize, this);
    // The dialog works on its own copies, so leaving it without OK changes neither the size nor
    // the automatic saving.
    if (dialog.DoModal() != IDOK)
        return;
    m_state.bAutoSave = dialog.m_bAutoSave ? 1 : 0;
    m_state.nBufferSize = dialog.BufferSize();
}

void CStepwatchDlg::OnTriggerSettings() {
    // Besides having nothing to trigger on, an empty list would make the channel index used below
    // invalid.
    if (m_state.channels.isEmpty()) {
        ShowMessage("210738");
        return;
    }
    CTriggerSettingDlg dialog(this);
    for (int i = 0; i < m_state.channels.size(); ++i)
        dialog.m_channelNames << m_pTable->TextMatrix(i + 1, COL_NAME);
    // The stored channel may no longer exist. It is corrected before it serves as an index, and
    // the trigger stays off even if the dialog is then cancelled.
    if (m_state.nTriggerChannel < 0 || m_state.nTriggerChannel >= m_state.channels.size()) {
        m_state.nTriggerEnable = 0;
        m_state.nTriggerChannel = 0;
    }
    dialog.m_bEnable = m_state.nTriggerEnable != 0;
    dialog.m_nChannel = m_state.nTriggerChannel;
    dialog.m_nCondition = m_state.nTriggerCondition;
    dialog.m_strValue =
        FormatValue(m_state.dTriggerValue, int(m_state.channels[m_state.nTriggerChannel].dwDataType), true);
    if (dialog.DoModal() != IDOK)
        return;
    m_state.nTriggerEnable = dialog.m_bEnable ? 1 : 0;
    m_state.nTriggerCondition = dialog.m_nCondition;
    m_state.nTriggerChannel = dialog.m_nChannel;
    bool ok = false;
    // Expects a decimal point whatever the system's locale: 1.5 is read, while 1,5 fails and
    // becomes 0.
    m_state.dTriggerValue = dialog.m_strValue.trimmed().toDouble(&ok);
    if (!ok)
        m_state.dTriggerValue = 0;
    // Marks set under the previous trigger settings no longer apply, so they go from all six
    // series.
    for (CChartLineSerie* serie : m_series)
        serie->m_dTriggerMark = -1;
    m_pChart->RefreshCtrl();
}

QString CStepwatchDlg::FormatValue(double value, int dataType, bool boolAsNumber) {
    return FormatOscilloValue(value, dataType, boolAsNumber);
}

} // namespace stepwatch
