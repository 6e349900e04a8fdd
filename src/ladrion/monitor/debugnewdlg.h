#pragma once
// The modeless set-element dialog of the editors: writes one bit element (ON, OFF, invert) or one word
// element (value, type and number base) of the running controller. The main frame keeps one instance; the
// editors refill it with the candidates of the instruction or expression under the cursor.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

#include <memory>

class CSoftAddrMap;
class QComboBox;
class QLineEdit;
struct tagSoftAddr;

class CDebugNewDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 278,
        IDC_BIT_GROUP = 2158,
        IDC_BIT_LABEL = 2388,
        IDC_BIT_ELEMENT = 1667,
        IDC_WRITE_ON = 3,
        IDC_WRITE_OFF = 4,
        IDC_TOGGLE = 5,
        IDC_WORD_GROUP = 2159,
        IDC_WORD_LABEL = 2389,
        IDC_WORD_ELEMENT = 1046,
        IDC_VALUE_LABEL = 2390,
        IDC_VALUE = 1669,
        IDC_BASE = 1668,
        IDC_TYPE = 1045,
        IDC_SET_WORD = 6,
    };
    // Items of the number base list.
    enum { BaseDecimal = 0, BaseHex = 1 };

    // The mode is not used; the dialog keeps its own copy of the candidates (keyed "0", "1", ...; may be
    // null) and preselects the candidate of that index.
    CDebugNewDlg(int mode, const CSoftAddrMap* candidates, int selected, QWidget* parent = nullptr);
    ~CDebugNewDlg() override;

    // Takes new candidates (a copy) and refills the element lists and the value; null only stores the
    // index. The bit toggle state stays.
    void SetElements(const CSoftAddrMap* candidates, int selected);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    // The close button and Escape close the main frame's instance.
    void OnOK() override;
    void OnCancel() override;

    void OnWriteOn();
    void OnWriteOff();
    void OnToggleBit();
    void OnSetWord();
    // The type list follows the selected word element's type; the value is selected.
    void SyncValueType();
    // The value text of the word element to send; false (the message shown) when it is refused.
    bool CheckWordValue(QString& value) const;

    bool GetToggleState() const { return m_bToggle; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillCombos();
    void WriteBit(bool on);
    // A copy of the first monitorable candidate of that name, its key in key; null when none.
    std::unique_ptr<tagSoftAddr> FindCandidate(const QString& name, QString& key) const;
    // The element alone in a new map, written in the background; the main frame gets the result.
    void SendWrite(std::unique_ptr<tagSoftAddr> entry, const QString& key);

    std::unique_ptr<CSoftAddrMap> m_pElements;
    int m_nSelected;
    bool m_bToggle = false;
    QString m_strValue;
    int m_nBase = BaseDecimal;
    QComboBox* m_pBitElement;
    QComboBox* m_pWordElement;
    QLineEdit* m_pValue;
    QComboBox* m_pBase;
    QComboBox* m_pType;
};

// Registers the dialog as the main frame's set-element dialog, for the ST view and the ladder view.
void RegisterDebugNewDialog();
