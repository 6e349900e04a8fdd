#pragma once
// What the analog and temperature module dialogs share: the bounded number reader, the rule of items
// marked D (a D register number of the controller, empty = not configured), the consecutive D assignment,
// the mode lists, channel paging and the module-level D items. Each dialog edits its own deep copy of the
// module record; the opener takes the copy only after IDOK.

#include "baslet/sysblock/extmodule.h"
#include "baslet/widgets/scrolldialog.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class ISpecModalDobrin;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

// Reads the trimmed text of the edit. An empty text passes; otherwise the whole text must be a decimal
// number whose integer part lies in [minimum, maximum]. A refusal shows "210398" with the range and
// selects the edit's text.
bool ReadRangedText(QLineEdit* edit, int minimum, int maximum, QString& text);
// The stored value of a text the reader passed: its integer part ("12.7" gives 12).
qint16 RangedValue(const QString& text);

// An item's text: its value as a signed decimal when configured, else empty.
QString NodeText(const BFMNode& node);
// Stores a passed text: an empty text leaves the item not configured.
void StoreNode(BFMNode& node, const QString& text);

// The channel a dialog shows on one side, for the automatic D assignment: its items are edit texts,
// stored by the next switch or OK; the others are written into the record at once.
struct ShownChannelTexts {
    int position = -1; // array position; -1 when the side has none
    bool open = false; // the selected mode is not the closed one
    std::vector<QString*> items;
};
// Hands out next, next + 1, ... up to last: first the module texts in order, then per channel in array
// order its D items (inputs c3 and c4, outputs c4) when its mode (c0 inputs, c1 outputs) is not closed.
// Once the numbers run out the remaining items stay as they were. allInputs treats every channel as an
// input channel (the temperature modules).
void AssignConsecutiveD(SpecModal& module, int next, int last, const std::vector<QString*>& moduleTexts,
                        int closedIn, int closedOut, const ShownChannelTexts& shownIn,
                        const ShownChannelTexts& shownOut, bool allInputs);

// One step of a channel's check: read the edit within [minimum, maximum] (an empty text refused with
// emptyKey, allowed without one); or, with other set, compare the already read values and refuse with
// key when the edit's value is below other's (or, strictly, not below it).
struct ChannelCheck {
    QLineEdit* edit = nullptr;
    int minimum = 0, maximum = 0;
    const char* key = nullptr;
    QLineEdit* other = nullptr;
    enum Relation { Below, NotBelow } relation = Below;
};
// Runs the steps in order and stops at the first refusal (its message shown, the edit focused with its
// text selected); the read texts by edit.
bool RunChannelChecks(const std::vector<ChannelCheck>& checks, QHash<QLineEdit*, QString>& texts);

// The base of both dialogs: the record's copy, the description, the D register range and the helpers the
// dialogs build their items with.
class CAnalogModuleDlgBase : public CScrollDialog {
    Q_OBJECT

public:
    CAnalogModuleDlgBase(int templateId, const SpecModal& module, ISpecModalDobrin* description,
                         QWidget* parent);
    const SpecModal& GetSpecModal() const { return m_module; }

protected:
    // The D register range of the project's model; false without a hardware description.
    bool FetchDRange();
    bool ReadD(QLineEdit* edit, QString& text) { return ReadRangedText(edit, m_nFirstD, m_nLastD, text); }
    // The module's display name followed by the dialog's caption text.
    void SetModuleCaption();
    // Entries of the mode ids, their text the language text of the key (the key itself when the table
    // has none, as the text-family descriptions give display texts); empty when the lists differ.
    static void FillModeList(QComboBox* list, const QList<quint16>& ids, const QStringList& keys);
    static std::optional<quint16> SelectedMode(const QComboBox* list);
    // Selects the entry of the mode; false (and no selection) when the list has none.
    static bool SelectMode(QComboBox* list, quint16 mode);

    // A label, the "D" mark and an edit in one row of the grid.
    QLineEdit* AddDItem(QGridLayout* grid, int row, int column, int labelId, int markId, int editId,
                        const char* key);
    QLineEdit* AddValueItem(QGridLayout* grid, int row, int column, int labelId, int editId, const char* key);
    QToolButton* AddPageButton(int id, bool next);
    // Pages a side: the pause under the wait cursor, then the switch (store shown, show neighbour); on
    // success the shown index moves and the buttons follow; a pressed button that became disabled hands
    // the focus to the other.
    void Page(int& shown, int count, bool next, const std::function<bool(int, int)>& switcher,
              QToolButton* previous, QToolButton* following, const std::function<void()>& renew);
    static void RenewPageButtons(int shown, int count, QToolButton* previous, QToolButton* following);
    void SetText(int id, const char* key);
    // Sizes the client to the width and the height its layout needs there (the note wraps); after the
    // dialog font and the texts are in place, the design follows and the window is shown at it.
    void FitClient(int width);
    void FitDesign(int width);

    SpecModal m_module;
    ISpecModalDobrin* m_pDescription;
    // The opening got the D range, the mode lists and the defaults. Without them nothing was shown, so
    // OK stores nothing: the empty edits would otherwise unset what the module has.
    bool m_bOpened = false;
    int m_nFirstD = 0;
    int m_nLastD = 0;
};
