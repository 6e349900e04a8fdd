/*
 * Holds the number rules, the D register assignment and the dialog base used by the module
 * dialogs. Text passes from an edit through ReadRangedText, stays text while it is checked, and
 * becomes a node value in StoreNode; NodeText goes the other way. A node's byUsed flag, not its
 * value, tells whether an item is configured, and an empty text stands for an unset one. The base
 * class owns the record's copy and the D range, which FetchDRange must fill before ReadD can judge
 * a register number.
 */
#include "ladrion/sysblock/analogmodulecommon.h"

#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/widgets/dataexchange.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"
#include "platform/wait.h"
#include "platform/widgets/waitcursor.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

#include <cmath>

// The limits apply to the integer part, so "-0.5" passes a minimum of 0, yet the text is handed
// back with its decimals. On refusal the output text is left alone.
bool ReadRangedText(QLineEdit* edit, int minimum, int maximum, QString& text) {
    const QString trimmed = edit->text().trimmed();
    double value = 0;
    if (trimmed.isEmpty() ||
        (IsNumberString(trimmed, value) && std::trunc(value) >= minimum && std::trunc(value) <= maximum)) {
        text = trimmed;
        return true;
    }
    platform::MessageBoxByKey(u"210398"_qs, platform::MB_OK, minimum, maximum);
    CDataExchange::FocusAndSelect(edit);
    return false;
}

// Meant for texts already checked against limits inside the signed 16-bit range, as converting a
// larger double to qint16 is undefined.
qint16 RangedValue(const QString& text) {
    double value = 0;
    IsNumberString(text, value);
    return qint16(std::trunc(value));
}

// The word is read as signed, so a stored 65136 shows as "-400".
QString NodeText(const BFMNode& node) {
    return node.byUsed == 1 ? QString::number(qint16(node.wValue)) : QString();
}

// An empty text clears only the flag; the old value stays in the node unseen. A negative number
// wraps into the unsigned word: -1 is stored as 65535.
void StoreNode(BFMNode& node, const QString& text) {
    node.byUsed = text.isEmpty() ? 0 : 1;
    if (!text.isEmpty())
        node.wValue = quint16(RangedValue(text));
}

void AssignConsecutiveD(SpecModal& module, int next, int last, const std::vector<QString*>& moduleTexts,
                        int closedIn, int closedOut, const ShownChannelTexts& shownIn,
                        const ShownChannelTexts& shownOut, bool allInputs) {
    // Both lambdas advance the same counter, so texts and nodes share one sequence. With next 101,
    // last 103, two module texts and one open input not on display, the texts get 101 and 102,
    // node 3 gets 103 and node 4 keeps what it had.
    const auto give = [&next, last](QString& text) {
        if (next > last)
            return;
        text = QString::number(next++);
    };
    const auto giveNode = [&next, last](BFMNode& node) {
        if (next > last)
            return;
        node.wValue = quint16(next++);
        node.byUsed = 1;
    };
    for (QString* text : moduleTexts)
        give(*text);
    for (int p = 0; p < module.GetChannelCount(); ++p) {
        SpecChannel& channel = module.arrChannels[size_t(p)];
        const bool input = allInputs || channel.wHead != 0;
        const ShownChannelTexts& shown = input ? shownIn : shownOut;
        // For the shown channel the dialog's selection decides, not the record, because its mode
        // may have been changed and not yet stored.
        if (p == shown.position) {
            if (shown.open)
                for (QString* text : shown.items)
                    give(*text);
        } else if (input && channel.nodes[0].wValue != quint16(closedIn)) {
            giveNode(channel.nodes[3]);
            giveNode(channel.nodes[4]);
        } else if (!input && channel.nodes[1].wValue != quint16(closedOut)) {
            giveNode(channel.nodes[4]);
        }
    }
}

// A comparing step uses the texts gathered so far, so it has to come after the steps that read
// both of its edits. The caller should use the texts only when the result is true, as a refusal
// leaves them partly filled.
bool RunChannelChecks(const std::vector<ChannelCheck>& checks, QHash<QLineEdit*, QString>& texts) {
    for (const ChannelCheck& check : checks) {
        if (check.other) {
            const int value = RangedValue(texts.value(check.edit));
            const int other = RangedValue(texts.value(check.other));
            // With equal values Below passes and NotBelow refuses.
            if (check.relation == ChannelCheck::Below ? value < other : value >= other) {
                platform::MessageBoxByKey(QString::fromLatin1(check.key), platform::MB_OK);
                CDataExchange::FocusAndSelect(check.edit);
                return false;
            }
            continue;
        }
        QString text;
        if (!ReadRangedText(check.edit, check.minimum, check.maximum, text))
            return false;
        if (text.isEmpty() && check.key) {
            platform::MessageBoxByKey(QString::fromLatin1(check.key), platform::MB_OK);
            CDataExchange::FocusAndSelect(check.edit);
            return false;
        }
        texts.insert(check.edit, text);
    }
    return true;
}

// The record is copied into the member, but the description is kept as a pointer and must live as
// long as the dialog.
CAnalogModuleDlgBase::CAnalogModuleDlgBase(int templateId, const SpecModal& module,
                                           ISpecModalDobrin* description, QWidget* parent)
    : CScrollDialog(templateId, parent), m_module(module), m_pDescription(description) {}

bool CAnalogModuleDlgBase::FetchDRange() {
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    if (!hardware)
        return false;
    int base = 10;
    hardware->GetSoftElementRange(u"D"_qs, 10, m_nFirstD, m_nLastD, base);
    return true;
}

void CAnalogModuleDlgBase::SetModuleCaption() {
    setWindowTitle(g_language.GetString(m_module.strName, 1) + u' ' + SysText("210393"));
}

// The length test keeps keys[i] in range. A combo box selects its first entry when it is added, so
// the selection is cleared at the end.
void CAnalogModuleDlgBase::FillModeList(QComboBox* list, const QList<quint16>& ids, const QStringList& keys) {
    list->clear();
    if (ids.size() != keys.size())
        return;
    for (qsizetype i = 0; i < ids.size(); ++i)
        list->addItem(g_language.GetString(keys[i], 1), int(ids[i]));
    list->setCurrentIndex(-1);
}

std::optional<quint16> CAnalogModuleDlgBase::SelectedMode(const QComboBox* list) {
    if (list->currentIndex() < 0)
        return std::nullopt;
    return quint16(list->currentData().toInt());
}

// The id is searched as an int because FillModeList stores it as one. Changing the index emits the
// list's signal, so a connected handler runs before this returns.
bool CAnalogModuleDlgBase::SelectMode(QComboBox* list, quint16 mode) {
    const int index = list->findData(int(mode));
    list->setCurrentIndex(index);
    return index >= 0;
}

// Four characters limit the entry to a four-digit register number. The edit sits in the third
// column, where AddValueItem also puts its own, so the two kinds line up.
QLineEdit* CAnalogModuleDlgBase::AddDItem(QGridLayout* grid, int row, int column, int labelId, int markId,
                                          int editId, const char* key) {
    QWidget* client = GetClient();
    grid->addWidget(WithControlId(new QLabel(SysText(key), client), labelId), row, column);
    grid->addWidget(WithControlId(new QLabel(SysText("3967014"), client), markId), row, column + 1);
    auto* edit = WithControlId(new QLineEdit(client), editId);
    edit->setMaxLength(4);
    grid->addWidget(edit, row, column + 2);
    return edit;
}

QLineEdit* CAnalogModuleDlgBase::AddValueItem(QGridLayout* grid, int row, int column, int labelId, int editId,
                                              const char* key) {
    QWidget* client = GetClient();
    grid->addWidget(WithControlId(new QLabel(SysText(key), client), labelId), row, column);
    auto* edit = WithControlId(new QLineEdit(client), editId);
    grid->addWidget(edit, row, column + 2);
    return edit;
}

// Starts disabled; RenewPageButtons enables it once the channel count is known.
QToolButton* CAnalogModuleDlgBase::AddPageButton(int id, bool next) {
    auto* button = WithControlId(new QToolButton(GetClient()), id);
    button->setArrowType(next ? Qt::RightArrow : Qt::LeftArrow);
    button->setToolTip(SysText(next ? "210400" : "210399"));
    button->setEnabled(false);
    return button;
}

// The inner block ends the wait cursor before the switch, which may show a message box. If the
// neighbour does not exist or the switcher refuses, the index, the buttons and the caption stay as
// they are.
void CAnalogModuleDlgBase::Page(int& shown, int count, bool next,
                                const std::function<bool(int, int)>& switcher, QToolButton* previous,
                                QToolButton* following, const std::function<void()>& renew) {
    {
        CWaitCursor wait;
        platform::WaitMs(100);
    }
    // Worked out once before the switch, because the switcher may already move shown itself;
    // adding the step again afterwards would skip a channel.
    const int neighbour = shown + (next ? 1 : -1);
    if (neighbour < 0 || neighbour >= count || !switcher(shown, neighbour))
        return;
    shown = neighbour;
    RenewPageButtons(shown, count, previous, following);
    renew();
    QToolButton* pressed = next ? following : previous;
    // Tested after the buttons were renewed: going from the first to the second of two channels
    // disables the next button, and the focus goes to the previous one.
    if (!pressed->isEnabled())
        (next ? previous : following)->setFocus();
}

// With one channel or none, both buttons end up disabled.
void CAnalogModuleDlgBase::RenewPageButtons(int shown, int count, QToolButton* previous,
                                            QToolButton* following) {
    previous->setEnabled(shown > 0);
    following->setEnabled(shown < count - 1);
}

// The width is never less than the layout asks for. Wrapped text makes the height depend on the
// width, so the width is settled first.
void CAnalogModuleDlgBase::FitClient(int width) {
    QLayout* layout = GetClient()->layout();
    width = qMax(width, layout->sizeHint().width());
    GetClient()->resize(width, layout->hasHeightForWidth() ? layout->heightForWidth(width)
                                                           : layout->sizeHint().height());
}

void CAnalogModuleDlgBase::FitDesign(int width) {
    FitClient(width);
    m_rcClient.setSize(GetClient()->size());
    m_rcWindow.setSize(m_rcClient.size());
    InitWinShow();
}

// Setting the property by name serves labels and buttons alike without knowing the class; an id
// with no control is passed over.
void CAnalogModuleDlgBase::SetText(int id, const char* key) {
    if (QWidget* control = GetDlgItem(id))
        control->setProperty("text", SysText(key));
}
