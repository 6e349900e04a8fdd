#pragma once
// The two probe inputs of a pulse or encoder axis (group 1889): an enable box each (bit 31 of the probe
// word) with its input list X0-X7 (bits 15-0), usable only while its probe is enabled.

#include <QObject>

#include <array>
#include <functional>

class CCustomComboBox;
class QCheckBox;
class QGroupBox;
class QLabel;
struct tagEtherCATAxis;

class CAxisProbes : public QObject {
    Q_OBJECT
public:
    enum : int { IDC_GROUP = 1889 };
    static constexpr quint32 kEnabled = 0x80000000u;
    struct Ids {
        int enable, label, input;
    };
    static constexpr std::array<Ids, 2> kIds{{{1876, 1877, 1878}, {1880, 1881, 1882}}};

    CAxisProbes(std::function<void()> changed, QObject* parent);

    QGroupBox* GetGroup() const { return m_pGroup; }
    void Load(tagEtherCATAxis* axis);

private:
    void OnEnableClicked(int probe);
    void OnInputChosen(int probe);

    std::function<void()> m_changed;
    QGroupBox* m_pGroup;
    std::array<QCheckBox*, 2> m_enables{};
    std::array<QLabel*, 2> m_labels{};
    std::array<CCustomComboBox*, 2> m_inputs{};
    tagEtherCATAxis* m_pAxis = nullptr;
};
