#pragma once
// The operand dialogs of the cut instructions ("MC_RotaryCut", "MC_ChasingCut"): the constant operands of
// one line with a preview of the cam the controller runs for them. From the ladder editor they run modally
// on the line and hand back the rewritten line; from the structured-text editor they are free-standing
// calculators without a line, OK disabled.

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/chasingcut.h"
#include "ladrion/cam/rotarycut.h"
#include "ladrion/cam/shearpreview.h"

#include "baslet/widgets/scrolldialog.h"

#include <functional>
#include <vector>

class QComboBox;

// One value operand: its field, the caption beside it, the label that names a variable operand.
struct CutField {
    int id;
    int caption;
    int operandLabel;
    const char* key;
    const char* defaultText;
    int token;
    bool whole; // an integer operand
};

struct CutInstruction {
    int templateId;
    const char* titleKey;
    QStringList modeKeys;
    std::vector<CutField> fields;
    // The values in field order.
    std::function<std::optional<ShearRefusal>(int mode, const std::vector<double>& values)> validate;
    std::function<bool(int mode, const std::vector<double>& values, ShearTable& table)> build;
};

class CCutInstructionDlg : public CScrollDialog {
    Q_OBJECT

public:
    CCutInstructionDlg(const CutInstruction& kind, const QString& instruction, int readOnly, QWidget* parent);

    bool OnInitDialog() override;
    void OnOK() override;

    // The line with the dialog's values; empty when the dialog holds no line.
    QString BuildInstructionText() const;
    int Mode() const;
    std::vector<double> Values() const;
    const CShearPreview& Preview() const { return m_preview; }
    CCamChartArea* Chart() const { return m_pChart; }
    const QString& TipText() const { return m_strTip; }
    void DrawChart();
    // Checks, table and drawing; false (nothing changed) when refused.
    bool BuildPreviewTable(bool messages);

private:
    void OnChartMouse(QMouseEvent* event);

    CutInstruction m_kind;
    QString m_strInstruction;
    int m_nReadOnly;
    bool m_bModeChosen = false;
    bool m_bModeOutside = false;
    CShearPreview m_preview;
    QString m_strTip;
    QComboBox* m_pMode = nullptr;
    CCamChartArea* m_pChart = nullptr;
};

class CCamInsFlyCutDlg : public CCutInstructionDlg {
    Q_OBJECT

public:
    enum { IDD = 588 };
    CCamInsFlyCutDlg(const QString& instruction, int readOnly, QWidget* parent = nullptr);
};

class CCamInsChasingCutDlg : public CCutInstructionDlg {
    Q_OBJECT

public:
    enum { IDD = 589 };
    CCamInsChasingCutDlg(const QString& instruction, int readOnly, QWidget* parent = nullptr);
};

// The registry's openers of the two cut instruction dialogs.
void RegisterCutInstructionDialogs();
