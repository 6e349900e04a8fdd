#pragma once
// The operands of one "MC_RotaryCut" line with a preview of the knife's cam. From the ladder editor it runs
// modally on the line and hands back the rewritten line; from the structured-text editor it is a
// free-standing calculator without a line, OK disabled.

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/rotarycut.h"
#include "ladrion/cam/shearpreview.h"

#include "baslet/widgets/scrolldialog.h"

class QComboBox;

class CCamInsFlyCutDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 588 };

    CCamInsFlyCutDlg(const QString& instruction, int readOnly, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // The line with the dialog's values; empty when the dialog holds no line.
    QString BuildInstructionText() const;
    RotaryCutValues Values() const;
    const CShearPreview& Preview() const { return m_preview; }
    CCamChartArea* Chart() const { return m_pChart; }
    const QString& TipText() const { return m_strTip; }
    void DrawChart();
    // Checks, table and drawing; false (nothing changed) when refused.
    bool BuildPreviewTable(bool messages);

private:
    void OnChartMouse(QMouseEvent* event);

    QString m_strInstruction;
    int m_nReadOnly;
    bool m_bModeChosen = false;
    bool m_bModeOutside = false;
    CShearPreview m_preview;
    QString m_strTip;
    QComboBox* m_pMode = nullptr;
    CCamChartArea* m_pChart = nullptr;
};

// The registry's openers of the two cut instruction dialogs.
void RegisterCutInstructionDialogs();
