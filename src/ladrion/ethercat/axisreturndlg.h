#pragma once
// Pane 8 of a bus or pulse axis (template 543): how the axis returns to its origin. The signals it has,
// their logics and directions, the homing method those signals allow with its picture, the speeds and the
// time-out; a pulse axis also names the controller elements that carry the signals.

#include "ladrion/ethercat/ethercatpane.h"

#include <QImage>

#include <array>

class CCustomComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
struct tagEtherCATAxis;

// The method's picture at its natural size; light grey inside a one-pixel border without one.
class CHomingPicture : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    void SetImage(const QImage& image);
    const QImage& GetImage() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

class CAxisReturnDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int {
        IDD = 543,
        IDC_METHOD = 1052,
        IDC_ORIGIN_LOGIC = 1053,
        IDC_HOME_SPEED = 1798,
        IDC_HOME_ACC = 1799,
        IDC_CREEP = 1800,
        IDC_TIMEOUT = 1801,
        IDC_Z_INPUT = 1879,
        IDC_PICTURE = 1805,
    };
    // The lists of the six signal codes, in record order (origin, Z, limits, directions).
    static constexpr std::array<int, 6> kSignalIds{1797, 1047, 1048, 1049, 1050, 1051};
    static constexpr std::array<int, 2> kLimitLogicIds{1910, 1911};
    // The element kind list and number edit of the origin, positive and negative limit inputs.
    static constexpr std::array<int, 3> kInputKindIds{1871, 1880, 1881};
    static constexpr std::array<int, 3> kInputNumberIds{1802, 1803, 1804};
    // The controller takes the time-out as a signed 16-bit count of 10 ms.
    static constexpr int kTimeoutLimit = 32767;

    CAxisReturnDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;
    // A speed typed and not yet applied is applied while its edit has the focus.
    void CommitEdit() override;

    CHomingPicture* GetPicture() const { return m_pPicture; }

private:
    void Modified();
    void ShowInputs();
    void RenewInputEnables();
    void FillMethods();
    void ApplyMethod();
    void ShowPicture();

    void OnSignalChosen();
    void ApplyHomeSpeed();
    void ApplyCreep();
    void OnTimeoutEdited();
    void OnInputKindChosen(int input);
    void OnInputNumberEdited(int input);
    // The record's word of an origin or limit input (0 origin, 1 positive, 2 negative).
    quint32& InputWord(int input) const;

    std::array<CCustomComboBox*, 6> m_signals{};
    std::array<CCustomComboBox*, 2> m_limitLogics{};
    CCustomComboBox* m_pOriginLogic;
    CCustomComboBox* m_pMethod;
    QLineEdit* m_pHomeSpeed;
    QLineEdit* m_pHomeAcc;
    QLineEdit* m_pCreep;
    QLineEdit* m_pTimeout;
    std::array<CCustomComboBox*, 3> m_inputKinds{};
    std::array<QLineEdit*, 3> m_inputNumbers{};
    CCustomComboBox* m_pZInput;
    QGroupBox* m_pLimitGroup;
    CHomingPicture* m_pPicture;
    QList<std::pair<QLabel*, const char*>> m_labels;
    // The labels of the pulse-axis inputs.
    QList<QLabel*> m_inputLabels;
    tagEtherCATAxis* m_pAxis = nullptr;
};
