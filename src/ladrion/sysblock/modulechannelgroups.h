#pragma once
// What the counter, weighing and serial module dialogs share: their template controls placed by designed
// rectangles, the copies of the channel (or port) group made through GetCtrlWnd, the one closing button
// bar whose every close stores, and for the counter and weighing dialogs the two records they edit, the
// module operands with their automatic assignment and the start parameters of a slot module.

#include "ladrion/shell/operandcheck.h"
#include "ladrion/sysblock/moduleoperands.h"

#include "baslet/widgets/scrolldialog.h"

#include <QList>
#include <QRect>
#include <QStringList>

#include <array>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

class QComboBox;
class QLineEdit;
class SpecModal;
struct tagEtherCATModule;
struct tagStartParam;

// One control of a dialog template: the window class and style GetCtrlWnd copies it with and its place in
// dialog units.
struct tagTemplateControl {
    int id;
    const char* className; // "STATIC", "EDIT", "COMBOBOX" (the rectangle without its list), "BUTTON"
    unsigned style;
    QRect units;
};

// The rows of the module templates: three columns of 182 units at x 13, 200 and 387, each item a label
// (8 units high) above its control (12 units high, 10 units lower).
namespace tpl {
tagTemplateControl Label(int id, int top, int column, int span = 1);
tagTemplateControl Edit(int id, int top, int column);
tagTemplateControl Combo(int id, int top, int column);
tagTemplateControl Check(int id, int top, int column, int span = 1);
tagTemplateControl Radio(int id, const QRect& units);
tagTemplateControl Group(int id, const QRect& units);
tagTemplateControl Button(int id, const QRect& units);
} // namespace tpl

// The three module operands' labels and edits at their label tops and columns, the automatic-assignment
// button and the template's own push button (hidden at run time) in the top right corner.
std::vector<tagTemplateControl> ModuleOperandControls(const std::array<std::pair<int, int>, 3>& places,
                                                      const QRect& assignUnits);

// Makes the template controls on the dialog's client at their designed places, each with its id as its
// object name; the client gets the designed size.
void CreateTemplateControls(CScrollDialog& dialog, std::span<const tagTemplateControl> controls,
                            const QSize& designUnits);
// The texts of the keys.
QStringList KeyTexts(std::initializer_list<const char*> keys);
// The list holds just these items (a dialog shown again fills its template lists afresh).
void SetItems(QComboBox* list, const QStringList& items);
// Selects the item, the first one when the list has no such item.
void SelectOrFirst(QComboBox* list, int index);

// The controls of the groups: group 0 the template's own, group i the copies GetCtrlWnd makes i steps
// lower with id + 1000 * i, made group by group so that the tab order runs through one group after the
// other. Each control is kept by group and template id, so finding one never walks the dialog's children.
class CChannelGroups {
public:
    // The template controls for which copied answers false are left out of the copies (the dialog hides
    // them in group 0).
    void Build(CScrollDialog& dialog, std::span<const tagTemplateControl> controls, int groups, int step,
               const std::function<bool(const tagTemplateControl&)>& copied = {});
    int Count() const { return int(m_groups.size()); }
    // The control of that template id in the group; null when it was left out.
    QWidget* Get(int group, int id) const;
    template <typename T> T* Get(int group, int id) const { return static_cast<T*>(Get(group, id)); }

private:
    std::unordered_map<int, size_t> m_index;
    std::vector<std::vector<QWidget*>> m_groups;
};

// The dialogs with one closing button: an embedded bar (key "62") sends the close command; Escape, the
// close box and the bar all reach Store, and the dialog ends with IDOK. Enter is swallowed.
class CModuleChannelDlg : public CScrollDialog {
    Q_OBJECT

public:
    // The template controls the module dialogs share.
    enum : int {
        IDC_CHANNEL_GROUP = 2158,
        IDC_AUTO_ASSIGN = 2488,
        IDC_HIDDEN_BUTTON = 2, // the template's own push button, hidden at run time
    };

    CModuleChannelDlg(int templateId, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The design grows by extra pixels (shrinks for a negative value); the dialog opens with its design width
    // and the given height (0: the design height).
    void ShowGrown(int extra, int initialHeight);

protected:
    // Writes what the controls show into the record.
    virtual void Store() = 0;
};

// The counter and weighing dialogs: a rack module (SpecModal, two channels) or a slot module of a modular
// EtherCAT slave (its channel count), the three module operands and the per-channel operands of a rack
// module with their automatic assignment.
class CExtModuleDlg : public CModuleChannelDlg {
    Q_OBJECT

public:
    static constexpr int kRackChannels = 2;

    CExtModuleDlg(int templateId, tagEtherCATModule* slot, SpecModal* rack,
                  const tagModuleOperandLayout& layout, QWidget* parent);

    bool OnInitDialog() override;
    // Writes the register names from the first module operand's register on (D0 when it is empty); any
    // other text there changes nothing.
    void OnAutoAssign();

    int ChannelCount() const { return m_nChannels; }

protected:
    // Fills the working arrays from the record.
    virtual void LoadSlot(const tagEtherCATModule& slot) = 0;
    virtual void LoadRack(const SpecModal& rack) = 0;
    // The template controls of one channel, the id of the control whose bottom ends a slot module's group,
    // and the group filled from the working arrays.
    virtual std::span<const tagTemplateControl> ChannelControls() const = 0;
    virtual int SlotGroupEndId() const = 0;
    virtual void FillChannel(int channel) = 0;
    virtual void BuildModuleControls() {}
    // The working arrays from the controls of a channel, and then into the record.
    virtual void ReadChannel(int channel) = 0;
    virtual void StoreSlot(tagEtherCATModule& slot) = 0;
    virtual void StoreRack(SpecModal& rack) = 0;
    virtual void StoreModule(SpecModal&) {}

    bool IsRack() const { return m_pRack != nullptr; }
    bool IsOperand(int id) const;
    QWidget* Ctl(int channel, int id) const { return m_groups.Get(channel, id); }
    template <typename T> T* Ctl(int channel, int id) const { return m_groups.Get<T>(channel, id); }
    // The parameter a slot module's start parameter carries: its number (masked index - 0x8000) and its
    // channel (sub-index - 1), or -1 when the masked index lacks the top bit or the sub-index is 0 or above
    // the channel count.
    int ParamNumber(const tagStartParam& param, quint16 mask, int& channel) const;
    // The bottom of a channel control in client pixels.
    int BottomOf(int id) const;

    tagEtherCATModule* m_pSlot;
    SpecModal* m_pRack;
    const tagModuleOperandLayout& m_layout;
    int m_nChannels = 0;

private:
    void Store() final;

    CChannelGroups m_groups;
    std::array<QLineEdit*, 3> m_moduleOperands{};
};

// A slot module parameter of that width (8, 16 or 32 bits) from the low bits of the start parameter value.
inline quint32 ParamBits(quint32 value, int bits) {
    return bits >= 32 ? value : value & ((1u << bits) - 1u);
}
