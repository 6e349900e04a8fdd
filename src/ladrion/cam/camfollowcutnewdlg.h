#pragma once
// The chasing-shear cam's parameters with a preview of the cam of one order. OK stores the parameters in
// hundredths; the generated table only serves the checks and the preview.

#include "ladrion/cam/shearchase.h"
#include "ladrion/cam/sheargendlg.h"

class CCamFollowCutNewDlg : public CShearGenDlg {
    Q_OBJECT

public:
    enum { IDD = 532 };

    CCamFollowCutNewDlg(CCamSetting* cam, QWidget* parent = nullptr);

    void OnOK() override;
    void OnPreview() override;
    ChaseParams Params() const;

protected:
    CCamFollowCutNewDlg(int templateId, CCamSetting* cam, QWidget* parent);
    void SetTexts() override;
    void Load() override;
    void ShowDemo() override;

private:
    bool Validate();
};
