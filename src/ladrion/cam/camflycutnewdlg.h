#pragma once
// The flying-shear cam's parameters with a preview of the cam of one order. OK stores the parameters in
// hundredths; the generated table only serves the checks and the preview.

#include "ladrion/cam/shearflycut.h"
#include "ladrion/cam/sheargendlg.h"

class CCamFlyCutNewDlg : public CShearGenDlg {
    Q_OBJECT

public:
    enum { IDD = 531 };

    CCamFlyCutNewDlg(CCamSetting* cam, QWidget* parent = nullptr);

    void OnOK() override;
    void OnPreview() override;
    FlyCutParams Params() const;
    bool FixedLengthAllowed() const { return m_bFixedLengthAllowed; }

protected:
    CCamFlyCutNewDlg(int templateId, CCamSetting* cam, QWidget* parent);
    void SetTexts() override;
    void Load() override;
    void ShowDemo() override;

private:
    bool Validate();
    void OnCutType();

    bool m_bFixedLengthAllowed = false;
    QComboBox* m_pCutType = nullptr;
};
