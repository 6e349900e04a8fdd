/*
 * Edits how an axis finds its home position: signals, limit switches, speeds, timeout and the
 * homing method with its picture. The signal lists determine which methods are offered, so
 * OnSignalChosen stores the signals first and then runs FillMethods, which selects a method and
 * passes through ApplyMethod to ShowPicture. OnUpdate fills the controls from the axis and ends in
 * the same chain. A pulse axis also has input words for its signals, with an element kind in the
 * high half and a number in the low half. Handlers write to the record behind m_pAxis and mark the
 * project modified.
 */
#include "ladrion/ethercat/axisreturndlg.h"

#include "ladrion/ethercat/axisfields.h"
#include "ladrion/ethercat/ethercatdoc.h"
#include "ladrion/ethercat/homingmethods.h"
#include "ladrion/shell/controls/customcombobox.h"
#include "ladrion/shell/languagemanager.h"

#include "baslet/core/filehelpers.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/formatter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kNoPicture(240, 240, 240);
// A frame without a picture keeps the template's size.
const QSize kFrameSize(200, 150);

// The signals' and directions' lists: none, then the two states.
CCustomComboBox* SignalList(int id, bool direction) {
    return direction ? KeyList(id, {"210949", "998", "999"}) : KeyList(id, {"210949", "983", "984"});
}

QString ElementNumberText(quint32 word) {
    // X numbers are written in octal, the others in decimal: number 8 reads 10 for X and 8
    // otherwise.
    const int number = int(word & 0xFFFF);
    return (word >> 16) == CEtherCATDoc::ELEMENT_X ? QString::number(number, 8) : QString::number(number);
}

// Replaces texts in place, which keeps the selection; clearing and refilling would lose it. Keys
// must come in the order used when the list was made.
void RetextList(QComboBox* list, std::initializer_list<const char*> keys) {
    int index = 0;
    for (const char* key : keys)
        list->setItemText(index++, AxisText(key));
}

} // namespace

void CHomingPicture::SetImage(const QImage& image) {
    m_image = image;
    setFixedSize(image.isNull() ? kFrameSize : image.size());
    update();
}

void CHomingPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_image.isNull()) {
        painter.drawImage(0, 0, m_image);
        return;
    }
    // The one-pixel pen needs the rectangle reduced by one, or its right and bottom lines fall
    // outside the widget. In a 200 by 150 frame the fill then covers 198 by 148.
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.fillRect(rect().adjusted(1, 1, -1, -1), kNoPicture);
}

CAxisReturnDlg::CAxisReturnDlg(CEtherCATDoc* document, QWidget* parent)
    : CEtherCATPane(IDD, document, parent), m_pOriginLogic(KeyList(IDC_ORIGIN_LOGIC, {"990", "991"})),
      m_pMethod(WithControlId(new CCustomComboBox, IDC_METHOD)), m_pHomeSpeed(FloatEdit(IDC_HOME_SPEED)),
      m_pHomeAcc(FloatEdit(IDC_HOME_ACC)), m_pCreep(FloatEdit(IDC_CREEP)),
      m_pTimeout(DigitsEdit(IDC_TIMEOUT)), m_pZInput(PointList(IDC_Z_INPUT, u"X"_qs)),
      m_pLimitGroup(WithControlId(new QGroupBox, 2158)),
      m_pPicture(WithControlId(new CHomingPicture, IDC_PICTURE)) {
    // Signals from HOME_DIRECTION onward get the direction texts, so their place in the enum
    // matters.
    for (size_t i = 0; i < m_signals.size(); ++i)
        m_signals[i] = SignalList(kSignalIds[i], i >= HOME_DIRECTION);
    for (size_t i = 0; i < m_limitLogics.size(); ++i)
        m_limitLogics[i] = KeyList(kLimitLogicIds[i], {"990", "991"});
    for (size_t i = 0; i < m_inputKinds.size(); ++i) {
        m_inputKinds[i] = WithControlId(new CCustomComboBox, kInputKindIds[i]);
        // The position in this list is the element kind written to the high half of the input
        // word, so the order is part of the stored data.
        m_inputKinds[i]->addItems({u"X"_qs, u"M"_qs, u"S"_qs});
        m_inputNumbers[i] = DigitsEdit(kInputNumberIds[i]);
    }
    const auto label = [this](int id, const char* key) {
        QLabel* made = AxisLabel(id);
        m_labels.append({made, key});
        return made;
    };
    // The element inputs of a pulse axis sit beside their signals.
    const auto input = [&](int id, const char* key, QWidget* kind, QWidget* number) {
        QLabel* made = label(id, key);
        // Kept apart as well, so that ShowInputs can hide these labels for an axis that is not a
        // pulse axis.
        m_inputLabels.append(made);
        auto* row = new QHBoxLayout;
        row->addWidget(made);
        row->addWidget(kind);
        // The Z input passes no number edit, since its list already names the point X0 to X7.
        if (number)
            row->addWidget(number);
        return row;
    };

    // The signals beside the limit switches, the speeds beside the method and its picture.
    auto* layout = new QGridLayout(GetClient());
    auto* origin = new QGridLayout;
    origin->addWidget(label(2388, "982"), 0, 0);
    origin->addWidget(m_signals[HOME_ORIGIN], 0, 1);
    origin->addLayout(input(1872, "986", m_inputKinds[0], m_inputNumbers[0]), 0, 2);
    origin->addWidget(label(2397, "1001"), 1, 0);
    origin->addWidget(m_pOriginLogic, 1, 1);
    origin->addWidget(label(2395, "1000"), 2, 0);
    origin->addWidget(m_signals[HOME_ORIGIN_DIRECTION], 2, 1);
    origin->addWidget(label(2389, "985"), 3, 0);
    origin->addWidget(m_signals[HOME_Z], 3, 1);
    origin->addLayout(input(1873, "987", m_pZInput, nullptr), 3, 2);
    origin->addWidget(label(2394, "997"), 4, 0);
    origin->addWidget(m_signals[HOME_DIRECTION], 4, 1);
    origin->setColumnStretch(3, 1);
    layout->addLayout(origin, 0, 0, Qt::AlignTop);

    auto* limits = new QGridLayout(m_pLimitGroup);
    limits->addWidget(label(2392, "993"), 0, 0);
    limits->addWidget(m_signals[HOME_POS_LIMIT], 0, 1);
    limits->addLayout(input(1874, "995", m_inputKinds[1], m_inputNumbers[1]), 0, 2);
    limits->addWidget(label(2390, "989"), 1, 0);
    limits->addWidget(m_limitLogics[0], 1, 1);
    limits->addWidget(label(2393, "994"), 2, 0);
    limits->addWidget(m_signals[HOME_NEG_LIMIT], 2, 1);
    limits->addLayout(input(1875, "996", m_inputKinds[2], m_inputNumbers[2]), 2, 2);
    limits->addWidget(label(2391, "992"), 3, 0);
    limits->addWidget(m_limitLogics[1], 3, 1);
    limits->setColumnStretch(3, 1);
    layout->addWidget(m_pLimitGroup, 0, 1, Qt::AlignTop);

    auto* speeds = new QGridLayout;
    const std::array<std::tuple<int, const char*, QLineEdit*>, 4> rows{{{2398, "856", m_pHomeSpeed},
                                                                        {2399, "858", m_pHomeAcc},
                                                                        {2400, "857", m_pCreep},
                                                                        {2401, "859", m_pTimeout}}};
    for (int row = 0; row < 4; ++row) {
        speeds->addWidget(label(std::get<0>(rows[size_t(row)]), std::get<1>(rows[size_t(row)])), row, 0);
        speeds->addWidget(std::get<2>(rows[size_t(row)]), row, 1);
    }
    speeds->setRowStretch(4, 1);
    layout->addLayout(speeds, 1, 0);

    auto* right = new QVBoxLayout;
    auto* method = new QHBoxLayout;
    method->addWidget(label(2396, "855"));
    method->addWidget(m_pMethod, 1);
    right->addLayout(method);
    m_pPicture->SetImage({});
    right->addWidget(m_pPicture, 0, Qt::AlignLeft | Qt::AlignTop);
    right->addStretch(1);
    layout->addLayout(right, 1, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(2, 1);

    for (QComboBox* list : m_signals)
        connect(list, &QComboBox::activated, this, [this] { OnSignalChosen(); });
    for (QComboBox* list : m_limitLogics)
        connect(list, &QComboBox::activated, this, [this] { OnSignalChosen(); });
    connect(m_pOriginLogic, &QComboBox::activated, this, [this](int index) {
        if (m_pAxis) {
            m_pAxis->byOriginLogic = quint8(index);
            Modified();
        }
    });
    connect(m_pMethod, &QComboBox::activated, this, [this] { ApplyMethod(); });
    // Home speed and creep limit each other, so they are checked when editing ends. Checked per
    // keystroke, typing 50 with a creep of 10 would fail at the 5, which is below 10.
    connect(m_pHomeSpeed, &QLineEdit::editingFinished, this, [this] { ApplyHomeSpeed(); });
    connect(m_pCreep, &QLineEdit::editingFinished, this, [this] { ApplyCreep(); });
    connect(m_pHomeAcc, &QLineEdit::textEdited, this, [this] {
        if (m_pAxis) {
            m_pAxis->fHomeAcc = float(g_StrToDouble(m_pHomeAcc->text()));
            Modified();
        }
    });
    connect(m_pTimeout, &QLineEdit::textEdited, this, [this] { OnTimeoutEdited(); });
    for (int i = 0; i < 3; ++i) {
        connect(m_inputKinds[size_t(i)], &QComboBox::activated, this, [this, i] { OnInputKindChosen(i); });
        connect(m_inputNumbers[size_t(i)], &QLineEdit::textEdited, this,
                [this, i] { OnInputNumberEdited(i); });
    }
    connect(m_pZInput, &QComboBox::activated, this, [this](int index) {
        if (m_pAxis) {
            m_pAxis->dwPulseInput[1] = quint32(index);
            Modified();
        }
    });
}

void CAxisReturnDlg::Modified() {
    GetDocument()->SetProjectModified();
}

// Needs an axis. Inputs 0, 1 and 2 are origin, positive and negative limit and map to words 0, 2
// and 3; word 1 is skipped because Z has its own list.
quint32& CAxisReturnDlg::InputWord(int input) const {
    // Origin, Z, positive and negative limit are inputs 0 to 3 of the record.
    return m_pAxis->dwPulseInput[size_t(input == 0 ? 0 : input + 1)];
}

void CAxisReturnDlg::OnUpdate() {
    for (const auto& [made, key] : m_labels)
        made->setText(AxisText(key));
    m_pLimitGroup->setTitle(AxisText("988"));
    for (size_t i = 0; i < m_signals.size(); ++i) {
        if (i >= HOME_DIRECTION)
            RetextList(m_signals[i], {"210949", "998", "999"});
        else
            RetextList(m_signals[i], {"210949", "983", "984"});
    }
    for (QComboBox* list : {m_limitLogics[0], m_limitLogics[1], m_pOriginLogic})
        RetextList(list, {"990", "991"});
    m_pAxis = GetDocument()->GetAxis();
    if (!m_pAxis)
        return;
    // These selections must be in place before FillMethods, which reads the signals from the lists
    // and not from the record.
    for (size_t i = 0; i < m_signals.size(); ++i)
        SelectIndex(m_signals[i], HomingCodeToIndex(m_pAxis->byHome[i]));
    m_pHomeSpeed->setText(FloatText(m_pAxis->fHomeSpeed));
    m_pHomeAcc->setText(FloatText(m_pAxis->fHomeAcc));
    m_pCreep->setText(FloatText(m_pAxis->fHomeCreep));
    m_pTimeout->setText(QString::number(m_pAxis->wHomeTimeout));
    SelectIndex(m_limitLogics[0], m_pAxis->byPosLimitLogic);
    SelectIndex(m_limitLogics[1], m_pAxis->byNegLimitLogic);
    SelectIndex(m_pOriginLogic, m_pAxis->byOriginLogic);
    ShowInputs();
    FillMethods();
}

void CAxisReturnDlg::ShowInputs() {
    const bool pulse = m_pAxis->wKind == AXIS_PULSE;
    for (QLabel* made : m_inputLabels)
        made->setVisible(pulse);
    for (size_t i = 0; i < m_inputKinds.size(); ++i) {
        m_inputKinds[i]->setVisible(pulse);
        m_inputNumbers[i]->setVisible(pulse);
        if (pulse) {
            SelectIndex(m_inputKinds[i], int(InputWord(int(i)) >> 16));
            m_inputNumbers[i]->setText(ElementNumberText(InputWord(int(i))));
        }
    }
    m_pZInput->setVisible(pulse);
    if (pulse)
        SelectIndex(m_pZInput, int(m_pAxis->dwPulseInput[1]));
    RenewInputEnables();
}

// Works from the stored codes and not the lists, so byHome must be up to date before the call.
void CAxisReturnDlg::RenewInputEnables() {
    const auto on = [this](int signal) { return m_pAxis->byHome[size_t(signal)] == 1; };
    m_signals[HOME_ORIGIN_DIRECTION]->setEnabled(on(HOME_ORIGIN));
    const bool pulse = m_pAxis->wKind == AXIS_PULSE;
    // On a pulse axis the Z list is locked, while the Z input still follows the stored Z signal
    // below.
    m_signals[HOME_Z]->setEnabled(!pulse);
    if (!pulse)
        return;
    const std::array<int, 3> inputSignals{HOME_ORIGIN, HOME_POS_LIMIT, HOME_NEG_LIMIT};
    for (size_t i = 0; i < inputSignals.size(); ++i) {
        m_inputKinds[i]->setEnabled(on(inputSignals[i]));
        m_inputNumbers[i]->setEnabled(on(inputSignals[i]));
    }
    m_pZInput->setEnabled(on(HOME_Z));
}

// Rebuilds the offer from the current signals and settles on a method. When the stored one is no
// longer offered, SelectData falls back to the first, and ApplyMethod stores that and marks the
// project modified, even during OnUpdate.
void CAxisReturnDlg::FillMethods() {
    int indexes[HOME_SIGNAL_COUNT];
    for (int i = 0; i < HOME_SIGNAL_COUNT; ++i)
        indexes[i] = m_signals[size_t(i)]->currentIndex();
    {
        const QSignalBlocker quiet(m_pMethod);
        m_pMethod->clear();
        const QString format = AxisText("210954");
        // The item data is zero-based like wHomeMethod: method 17 carries 16.
        for (int method : OfferedHomingMethods(indexes))
            m_pMethod->addItem(platform::FormatText(format, method), method - 1);
    }
    SelectData(m_pMethod, int(m_pAxis->wHomeMethod));
    ApplyMethod();
}

void CAxisReturnDlg::ApplyMethod() {
    if (!m_pAxis)
        return;
    // An empty list has index -1; the stored method then stays.
    if (m_pMethod->currentIndex() >= 0) {
        const quint16 method = quint16(m_pMethod->currentData().toUInt());
        // Comparing first keeps a mere redisplay from marking the project modified.
        if (method != m_pAxis->wHomeMethod) {
            m_pAxis->wHomeMethod = method;
            Modified();
        }
    }
    ShowPicture();
}

void CAxisReturnDlg::ShowPicture() {
    // The path takes the one-based number, so a stored 16 asks for the picture of method 17.
    const QString path = HomingPicturePath(g_fGetConfigPath(), m_pAxis->wHomeMethod + 1,
                                           m_pAxis->wKind != AXIS_PULSE, IsChineseLanguage());
    // A file that cannot be loaded also gives a null image, which the picture shows as the grey
    // frame.
    m_pPicture->SetImage(path.isEmpty() ? QImage() : QImage(path));
}

void CAxisReturnDlg::OnSignalChosen() {
    if (!m_pAxis)
        return;
    // The origin direction applies only with the origin list at index 1, so it otherwise returns
    // to none here, before the loop copies the lists into byHome.
    if (m_signals[HOME_ORIGIN]->currentIndex() != 1)
        SelectIndex(m_signals[HOME_ORIGIN_DIRECTION], 0);
    for (size_t i = 0; i < m_signals.size(); ++i)
        m_pAxis->byHome[i] = HomingIndexToCode(m_signals[i]->currentIndex());
    // A list without a selection reports -1, which would become 255 in a quint8.
    m_pAxis->byPosLimitLogic = quint8(std::max(m_limitLogics[0]->currentIndex(), 0));
    m_pAxis->byNegLimitLogic = quint8(std::max(m_limitLogics[1]->currentIndex(), 0));
    RenewInputEnables();
    Modified();
    FillMethods();
}

void CAxisReturnDlg::ApplyHomeSpeed() {
    if (!m_pAxis)
        return;
    m_pAxis->fHomeSpeed = float(g_StrToDouble(m_pHomeSpeed->text()));
    // Home speed may not drop below the creep: with a creep of 10, an entered 5 is raised to 10
    // and shown so.
    if (m_pAxis->fHomeCreep > m_pAxis->fHomeSpeed) {
        m_pAxis->fHomeSpeed = m_pAxis->fHomeCreep;
        RestoreText(m_pHomeSpeed, FloatText(m_pAxis->fHomeSpeed));
    }
    Modified();
}

void CAxisReturnDlg::ApplyCreep() {
    if (!m_pAxis)
        return;
    float creep = float(g_StrToDouble(m_pCreep->text()));
    // With a home speed of 50, an entered 80 becomes 50 and a 0 becomes 0.01. The lower bound
    // comes last and wins when the two conflict.
    creep = std::min(creep, m_pAxis->fHomeSpeed);
    creep = std::max(creep, 0.01f);
    m_pAxis->fHomeCreep = creep;
    RestoreText(m_pCreep, FloatText(creep));
    Modified();
}

// Applies text still pending in a focused edit, for which editingFinished has not yet run. Just
// these two edits wait for the end of editing; the others store while the user types.
void CAxisReturnDlg::CommitEdit() {
    if (m_pHomeSpeed->hasFocus()) {
        ApplyHomeSpeed();
        // ApplyHomeSpeed moves the caret only when it corrects the text, unlike ApplyCreep, so it
        // is set here.
        m_pHomeSpeed->setCursorPosition(int(m_pHomeSpeed->text().size()));
    } else if (m_pCreep->hasFocus()) {
        ApplyCreep();
    }
}

void CAxisReturnDlg::OnTimeoutEdited() {
    if (!m_pAxis)
        return;
    // The value is cast to quint16, so kTimeoutLimit must stay within 65535.
    if (const auto value = RangedNumber(m_pTimeout, 0, kTimeoutLimit, m_pAxis->wHomeTimeout)) {
        m_pAxis->wHomeTimeout = quint16(*value);
        Modified();
    }
}

void CAxisReturnDlg::OnInputKindChosen(int input) {
    if (!m_pAxis)
        return;
    const int kind = m_inputKinds[size_t(input)]->currentIndex();
    // The old number is fitted to the new kind before both are packed; kind 1 with number 8 gives
    // 0x00010008.
    const int number = GetDocument()->ClampElementNumber(int(InputWord(input) & 0xFFFF), kind);
    InputWord(input) = (quint32(kind) << 16) + quint32(number);
    m_inputNumbers[size_t(input)]->setText(ElementNumberText(InputWord(input)));
    Modified();
}

void CAxisReturnDlg::OnInputNumberEdited(int input) {
    QLineEdit* edit = m_inputNumbers[size_t(input)];
    if (!m_pAxis || edit->text().isEmpty())
        return;
    const int kind = int(InputWord(input) >> 16);
    int number = 0;
    // Refused text gives way to the stored number, written in the base of its kind; an empty edit
    // has already returned above and leaves the word alone.
    if (!GetDocument()->CheckElementText(edit->text(), kind, &number)) {
        RestoreText(edit, ElementNumberText(InputWord(input)));
        edit->setFocus();
        return;
    }
    InputWord(input) = (quint32(kind) << 16) + quint32(number);
    Modified();
}
