#pragma once
// What the flying- and chasing-shear dialogs share: the cam kind radios, the four orders, the preview with
// its order radios and hover read-out, the push-rod table and the explanation picture, and OK and Cancel
// with the question on unsaved edits. "Modified" follows the person's edits only, never the fields' own
// change posts when the dialog fills them.

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/shearpreview.h"

#include "baslet/sysblock/camsetting.h"
#include "baslet/widgets/scrolldialog.h"

#include <QString>

class CDigitEdit;
class QButtonGroup;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QVBoxLayout;

class CShearGenDlg : public CScrollDialog {
    Q_OBJECT

public:
    CShearGenDlg(int templateId, CCamSetting* cam, int kind, QWidget* parent);

    bool OnInitDialog() override;
    void OnCancel() override;

    bool IsModified() const { return m_bModified; }
    int PreviewOrder() const;
    CCamChartArea* Chart() const { return m_pChart; }
    const CShearPreview& Preview() const { return m_preview; }
    const QString& TipText() const { return m_strTip; }
    void DrawChart();
    // Preview button: checks, generation of the preview order, drawing.
    virtual void OnPreview() = 0;

protected:
    // A labelled real field (two decimals) or digits-only count in a group's grid.
    CDigitEdit* AddReal(QGridLayout* grid, int row, int labelId, int id);
    QLineEdit* AddCount(QGridLayout* grid, int row, int labelId, int id);
    void AddField(QGridLayout* grid, int row, int labelId, int id, bool real);
    // The designed size: room for every field of the kind's groups (derived constructors end with it).
    void FitClient();
    QGroupBox* AddGroup(int id);
    void SetLabel(int id, const QString& text);
    void SetLabel(int id, const char* key) { SetLabel(id, CamText(key)); }
    QString Text(int id) const;
    void SetText(int id, const QString& text);
    double Real(int id) const;
    quint32 Count(int id) const;
    void SetReal(int id, double value);
    void SetCount(int id, quint32 value);
    void Refuse(const ShearRefusal& refusal);
    void ShowPicture();
    virtual void OpenPushRods();
    // The preview group's layout, under its order radios.
    QVBoxLayout* PreviewLayout() const;
    // Opening texts of the shared controls; the kind's own come after.
    virtual void SetTexts() = 0;
    virtual void Load() = 0;
    virtual void ShowDemo() = 0;
    // The shared orders' fields as read and written.
    void ReadOrders(int& mode, std::array<double, 4>& lengths, std::array<quint32, 4>& counts) const;
    void WriteOrders(int mode, const std::array<double, 4>& lengths, const std::array<quint32, 4>& counts);

    CCamSetting* m_pCam;
    CShearPreview m_preview;
    bool m_bModified = false;
    QGridLayout* m_pAxes = nullptr; // the kind's groups go here
    QComboBox* m_pOrderMode = nullptr;

private:
    void OnChartMouse(QMouseEvent* event);

    int m_nKind;
    QString m_strTip = u" "_qs;
    QButtonGroup* m_pOrders = nullptr;
    CCamChartArea* m_pChart = nullptr;
};
