#pragma once
// The homing page of the motion slave sheet (487): the homing method of the nine a drive offers (a virtual
// or encoder axis has method 35 only), its picture from the model's description library, and two speeds.

#include "ladrion/ethercat/motionslavedlg.h"

#include <QList>
#include <QPixmap>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;

class CMotionSlaveOriginPage : public CMotionSlavePage {
    Q_OBJECT
public:
    enum : int { IDD = 487, IDC_METHOD = 2001, IDC_SPEED1 = 2002, IDC_SPEED2 = 2003, IDC_PICTURE = 2004 };
    // The methods by list position, and their pictures' resource ids in the model library.
    static constexpr std::array<qint16, 9> kMethods{1, 2, 3, 4, 17, 18, 19, 20, 35};
    static constexpr int kFirstPicture = 1016;

    CMotionSlaveOriginPage(tagMotionSlave& slave, CESICfgData* description);

    bool DoDataExchange(bool saveAndValidate) override;
    void Store() override;
    // The picture shown now (empty when the library has none).
    QPixmap GetShownPicture() const;

protected:
    void OnInitDialog() override;

private:
    void ShowPicture(int position);

    int m_nPosition = 0;
    quint16 m_nSpeed1 = 100;
    quint16 m_nSpeed2 = 20;
    QList<QPixmap> m_pictures;
    QComboBox* m_pMethod = nullptr;
    QLineEdit* m_pSpeed1 = nullptr;
    QLineEdit* m_pSpeed2 = nullptr;
    QLabel* m_pPicture = nullptr;
};
