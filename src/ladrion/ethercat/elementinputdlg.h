#pragma once
// The target of one process data entry (dialog 525): none, a controller element (D, R, W, X, Y, M, S; X
// and Y numbered in octal) or a mapping item of a motion axis. An element whose number or last occupied
// element lies outside the model's range is refused and the dialog stays open.

#include "baslet/widgets/scrolldialog.h"

class CMultiBaseSpin;
class QComboBox;
class QLabel;
class QRadioButton;

class CEtherCATElemInputDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 525,
        IDC_NONE = 1769,
        IDC_ELEMENT = 1770,
        IDC_AXIS_RADIO = 1147,
        IDC_KIND = 1633,
        IDC_NUMBER = 1772,
        IDC_RANGE = 2390,
        IDC_AXIS = 1771,
        IDC_AXIS_CAPTION = 2388,
        IDC_ITEM = 1046,
        IDC_ITEM_CAPTION = 2389,
    };
    static constexpr int kAxisCount = 64;
    static constexpr int kAxisItems = 21;

    CEtherCATElemInputDlg(quint16 kind, quint16 index, quint16 bitSize, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    quint16 GetKind() const { return m_wKind; }
    quint16 GetIndex() const { return m_wIndex; }

    // How many elements of the kind an entry of that bit length occupies (0 for no element kind).
    static int ElementSize(int kind, int bitSize);
    // The letter the model names the element kind by; empty for none.
    static QString KindLetter(int kind);

private:
    void EnableControls();
    void RefreshRange();

    quint16 m_wKind;
    quint16 m_wIndex;
    quint16 m_wBitSize;
    QRadioButton* m_pNone;
    QRadioButton* m_pElement;
    QRadioButton* m_pAxisRadio;
    QComboBox* m_pKind;
    CMultiBaseSpin* m_pNumber;
    QLabel* m_pRange;
    QComboBox* m_pAxis;
    QComboBox* m_pItem;
};
