#pragma once
// The base page of the motion slave sheet (485): name, axis number, encoder source, axis type with modulo,
// unit, software limits, and the transmission (lead screw or disc, pulses per revolution, gear). Leaving
// the page writes it into the record, so the other pages see the new mechanism and gear.

#include "ladrion/ethercat/motionslavedlg.h"

#include <QList>

class CSpinButton;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CMotionSlaveBasePage : public CMotionSlavePage {
    Q_OBJECT
public:
    enum : int {
        IDD = 485,
        IDC_NAME = 1801,
        IDC_DEVICE = 1802,
        IDC_AXIS_NO = 1803,
        IDC_AXIS_SPIN = 1804,
        IDC_ENC_MODE = 1805,
        IDC_ENC_MODE_LABEL = 1806,
        IDC_DS_KIND = 1807,
        IDC_DS_KIND_LABEL = 1808,
        IDC_DS_VALUE = 1809,
        IDC_LINEAR = 1810,
        IDC_ROTARY = 1811,
        IDC_MODULO = 1812,
        IDC_UNIT = 1813,
        IDC_SOFT_LIMIT = 1814,
        IDC_MIN_POS = 1815,
        IDC_MAX_POS = 1816,
        IDC_MECHANISM = 1817,
        IDC_DISC_SETTING = 1818,
        IDC_DISC_SETTING_LABEL = 1819,
        IDC_LEAD = 1820,
        IDC_LEAD_LABEL = 1821,
        IDC_PULSES = 1822,
        IDC_GEAR_N = 1823,
        IDC_GEAR_M = 1824,
        IDC_PICTURE = 1825,
        IDC_MODULO_UNIT = 1826,
        IDC_MIN_UNIT = 1827,
        IDC_MAX_UNIT = 1828,
        IDC_LEAD_UNIT = 1829,
    };

    CMotionSlaveBasePage(tagMotionSlave& slave, CESICfgData* description, quint32 axisLimit);

    bool DoDataExchange(bool saveAndValidate) override;
    void Store() override;
    // The picture resource shown for the mechanism: 500 lead screw, 499 disc.
    int GetPictureId() const { return m_nPicture; }

protected:
    void OnInitDialog() override;
    bool OnKillActive() override;

private:
    // The page's checks and the write into the record; false after a refusal.
    bool ValidateAndWrite();
    void ApplyAxisType();
    void ApplySoftLimit();
    void ApplyMechanism();
    void ApplyUnit();
    void ApplyEncoderMode();
    void OnDiscSettingChanged(int index);
    QLabel* Label(int id) const;

    quint32 m_nAxisLimit;
    QString m_strName;
    quint32 m_nAxisNo = 1;
    int m_nEncMode = 0;
    int m_nDsKind = 0;
    quint16 m_nDsValue = 0;
    int m_nAxisType = 0;
    quint16 m_nModulo = 360;
    int m_nUnit = 0;
    int m_bSoftLimit = 1;
    float m_fMin = 0.0f;
    float m_fMax = 0.0f;
    int m_nMechanism = 0;
    int m_nDiscSetting = 0;
    int m_nShownDiscSetting = 0; // the setting the lead field holds
    float m_fLead = 0.0f;
    quint32 m_nPulses = 0;
    quint16 m_nGearN = 1;
    quint16 m_nGearM = 1;
    int m_nPicture = 500;
    int m_nDFirst = 0, m_nDLast = 0, m_nRFirst = 0, m_nRLast = 0;

    QLineEdit *m_pName = nullptr, *m_pAxisNo = nullptr, *m_pDsValue = nullptr, *m_pModulo = nullptr;
    QLineEdit *m_pMin = nullptr, *m_pMax = nullptr, *m_pLead = nullptr, *m_pPulses = nullptr;
    QLineEdit *m_pGearN = nullptr, *m_pGearM = nullptr;
    QComboBox *m_pEncMode = nullptr, *m_pDsKind = nullptr, *m_pUnit = nullptr, *m_pMechanism = nullptr;
    QComboBox* m_pDiscSetting = nullptr;
    QList<QAbstractButton*> m_axisType;
    QCheckBox* m_pSoftLimit = nullptr;
    CSpinButton* m_pSpin = nullptr;
    QLabel* m_pPicture = nullptr;
};

// The mechanism pictures: 500 a lead screw, 499 a disc.
class QPixmap;
QPixmap MechanismPicture(int resource);
