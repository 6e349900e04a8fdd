#pragma once
// Pane 5 of an axis document (template 540): the axis number, its kind and the device it drives, and for
// a bus axis which PDO entries of the slave carry its CiA 402 objects, chosen by hand or found at once.
// Every change goes into the system block's record; renumbering and kind changes follow the axis into its
// groups and the other open axis documents.

#include "ladrion/ethercat/ethercatpane.h"

#include "baslet/fieldbus/ethercatdevice.h"

#include <array>

class CAxisMappingModel;
class CCustomComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct tagEtherCATAxis;
struct tagEtherCATSetting;
struct tagEtherCATSlave;

class CAxisBaseDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int {
        IDD = 540,
        IDC_NUMBER = 1776,
        IDC_KIND = 1777,
        IDC_DEVICE = 1046,
        IDC_AUTO_MAP = 1793,
        IDC_OUTPUT_GROUP = 1780,
        IDC_INPUT_GROUP = 1789,
    };
    static constexpr int kOutputSlots = 9;
    static constexpr int kInputSlots = 12;
    // The lists and labels of the output mapping slots 0-8 and the input slots 0-11.
    static constexpr std::array<int, kOutputSlots> kOutputListIds{1790, 1799, 1800, 1801, 1802,
                                                                  1803, 1804, 1805, 1806};
    static constexpr std::array<int, kOutputSlots> kOutputLabelIds{1779, 1781, 1782, 1783, 1784,
                                                                   1785, 1786, 1787, 1788};
    static constexpr std::array<int, kInputSlots> kInputListIds{1792, 1825, 1827, 1828, 1829, 1830,
                                                                1831, 1832, 1833, 1834, 1835, 1836};
    static constexpr std::array<int, kInputSlots> kInputLabelIds{1791, 1807, 1815, 1816, 1817, 1818,
                                                                 1819, 1820, 1821, 1822, 1823, 1824};

    CAxisBaseDlg(CEtherCATDoc* document, QWidget* parent);
    ~CAxisBaseDlg() override;

    void OnUpdate() override;
    // A number typed and not yet applied is applied while its edit has the focus.
    void CommitEdit() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillKinds();
    void FillDevices();
    void SelectDevice();
    void ShowMapping();
    void FillMappingModel(CAxisMappingModel& model, const QList<tagGroupPDO>& groups,
                          const tagEtherCATSlave& slave, const QString& module);
    // The linked slave's copy, kept in line with its description; false when it cannot be used.
    bool FetchSlave(tagEtherCATSlave& copy);
    void AutoMap();

    void ApplyNumber();
    void OnKindChanged();
    void OnDeviceChanged();
    void OnAutoMap();
    void OnMappingChanged(bool output, int slot);

    QLineEdit* m_pNumber;
    CCustomComboBox* m_pKind;
    CCustomComboBox* m_pDevice;
    QPushButton* m_pAutoMap;
    QGroupBox* m_pOutputGroup;
    QGroupBox* m_pInputGroup;
    QLabel* m_pHint;
    std::array<QLabel*, 3> m_captions{};
    std::array<CCustomComboBox*, kOutputSlots> m_outputLists{};
    std::array<CCustomComboBox*, kInputSlots> m_inputLists{};
    // One item model per direction, shared by its lists: the entries are the same in each.
    CAxisMappingModel* m_pOutputModel;
    CAxisMappingModel* m_pInputModel;

    tagEtherCATAxis* m_pAxis = nullptr;
    tagEtherCATCfg m_description;
    bool m_bReload = true;
};
