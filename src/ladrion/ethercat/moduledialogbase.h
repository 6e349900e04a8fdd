#pragma once
// What the digital, analog input, analog output and temperature module dialogs share. Each edits one of
// two records: a slot module of a modular EtherCAT slave (its start parameters, classed by index AND
// 0x800F so that one class serves every slot) or a local extension module of the module list (bytes, words
// and element names of the record). The module's element edits are enabled only for an extension module,
// their automatic assignment numbers them from the identification code's register, and every close stores
// the controls, offers new element names for definition and ends with IDOK.

#include "ladrion/ethercat/modulechannels.h"
#include "ladrion/sysblock/modulechannelgroups.h"

#include <QList>
#include <QString>

#include <initializer_list>
#include <span>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class SpecModal;
struct tagEtherCATModule;
struct tagPdoObject;
struct tagStartParam;

// One element edit of the module (identification code, version, error status, cold junctions), its label
// and the label's key.
struct tagModuleElemEdit {
    int editId;
    int labelId;
    const char* labelKey;
};

// The element edits with their labels (three a row from the template's top), the automatic-assignment
// button after the last edit (below the row when it is full) and the template's own push button.
std::vector<tagTemplateControl> ModuleElemControls(std::span<const tagModuleElemEdit> edits);

// The low and high ends of a range of values.
struct tagValueRange {
    double low;
    double high;
};

// A stored value that a list of count entries cannot show leaves the list without selection.
void SelectStored(QComboBox* list, qint64 value);
// The chosen entry, or the stored value while nothing is chosen (never the -1 of an empty selection).
qint64 ChosenOr(const QComboBox* list, qint64 stored);
// value * 10 toward zero, with the tenths the edit shows kept whole ("204.7" gives 2047).
qint32 TenthsOf(double value);
// "%.01f" of the value.
QString OneDecimal(double value);

class CModuleDialogBase : public CModuleChannelDlg {
    Q_OBJECT

public:
    // Opened windows keep their design width and this height.
    static constexpr int kInitialHeight = 580;

    // One of the records is given (with neither no channel shows and nothing is written); both belong to
    // the caller.
    CModuleDialogBase(int templateId, tagEtherCATModule* module, SpecModal* extModule,
                      std::span<const tagModuleElemEdit> elemEdits, QWidget* parent);

    bool OnInitDialog() override;
    // Command 2488: from the identification code's D, R or W register the module's element edits get
    // consecutive numbers, then the dialog's further edits theirs; any other text there changes nothing.
    // While that edit is empty the numbers start at the start register (D0 without one).
    void OnAutoAssignAddress();
    // Where the rack's next free register is: after the modules before this one.
    void SetAutoAssignStart(const QString& start) { m_strAutoStart = start; }

    int ChannelCount() const { return m_nChannels; }
    // The device file the slot module comes from, named when its channel count is refused.
    void SetDeviceFile(const QString& fileName) { m_strDeviceFile = fileName; }
    bool IsExtension() const { return m_pExtModule != nullptr; }
    // "DisplayFilter" of the style table as a decimal number (0 without it).
    static int DisplayFilter();

protected:
    // The channel count and the working values from the record.
    virtual void LoadModule(const tagEtherCATModule& module) = 0;
    virtual void LoadExtModule(const SpecModal& module) = 0;
    // The controls from the working values; the pixels the design grows by (negative: shrinks).
    virtual int CreateControls() = 0;
    // The controls into the record; for an extension module the element names go on the request list.
    virtual void StoreModule(tagEtherCATModule& module) = 0;
    virtual void StoreExtModule(SpecModal& module, QList<tagPdoObject>& newVariables) = 0;
    // The further element edits of the assignment, each with its register number, after the module's own
    // edits took first, first + 1 and so on.
    virtual void AssignFurther(const QString& letters, int first) {
        Q_UNUSED(letters)
        Q_UNUSED(first)
    }
    // Which element edits the extension module enables (all by default).
    virtual bool ElemEditEnabled(int index) const {
        Q_UNUSED(index)
        return true;
    }

    // The per-channel values of the start parameters over the dialog's channels (ReadChannelParams).
    void LoadChannelParams(const tagEtherCATModule& module, std::span<ChannelValues* const> arrays,
                           int first = 0) const;
    // The slot module's channels, at most kMaxModuleChannels: more are refused with a message naming the
    // device file that gives them.
    int CappedChannelCount(const tagEtherCATModule& module) const;
    void StoreChannelParams(tagEtherCATModule& module, std::span<ChannelValues* const> arrays,
                            int first = 0) const;
    // The template's channel controls copied for every channel, one group box plus 10 pixels apart; the
    // pixels the design grows by. Without a channel the template's controls are hidden.
    int BuildChannels(std::span<const tagTemplateControl> controls);
    // A slot module has no element row: its channel group ends 10 pixels below that template control.
    void FitChannelGroup(int lastId);
    QWidget* Ctl(int channel, int id) const { return m_groups.Get(channel, id); }
    template <typename T> T* Ctl(int channel, int id) const { return m_groups.Get<T>(channel, id); }
    // The channel whose copy of the template control is the widget, or -1.
    int ChannelOf(const QWidget* widget, int id) const;
    // The radios as one exclusive group with ids 0, 1, ... (the dialog's radios share one parent, so each
    // radio group of a channel needs its own).
    QButtonGroup* MakeRadioGroup(std::initializer_list<QWidget*> radios);
    QLineEdit* ElemEdit(int index) const { return m_elemEdits[size_t(index)]; }

    tagEtherCATModule* m_pModule;
    SpecModal* m_pExtModule;
    int m_nChannels = 0;

private:
    void Store() final;

    std::span<const tagModuleElemEdit> m_elemEditIds;
    std::vector<QLineEdit*> m_elemEdits;
    CChannelGroups m_groups;
    int m_nGroupShrink = 0; // pixels FitChannelGroup took off the designed group
    QString m_strAutoStart;
    QString m_strDeviceFile;
};
