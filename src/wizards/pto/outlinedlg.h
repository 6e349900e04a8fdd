#pragma once
// The outline editor of the pulse-train wizard: up to 255 steps of a target speed and a distance, each
// checked against the speed limits and the distance that the ramps between the speeds need. It works on
// its own copy of the steps and writes them into the record only on OK.

#include "wizards/common/pagebase.h"
#include "wizards/pto/ptoguide.h"

#include <QList>
#include <QWidget>

class COutlineView;

class CPTOOutLineDefDlg : public CPageBase {
    Q_OBJECT
public:
    enum {
        IDD = 17017,
        IDC_SPEED = 9024,
        IDC_DISTANCE = 9013,
        IDC_TOTAL = 9014,
        IDC_STEP = 9016,
        IDC_RANGE = 9026,
        IDC_DRAWING = 9006,
        IDC_ADD = 9009,
        IDC_UPDATE = 9010,
        IDC_DELETE = 9007,
        IDC_PREVIOUS = 9008,
        IDC_NEXT = 9015
    };
    static constexpr int kMaxSteps = 255;
    static constexpr qint64 kMaxTotal = 214783647; // the editor's own bound of a distance and the total

    explicit CPTOOutLineDefDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;
    void OnCancel() override;

    // Makes the step at index (-1: none) the one shown.
    void SelectStep(int index);
    // Whether the step at the end (adding) or the current one may take speed and distance; tells the user
    // why not.
    bool CheckStep(bool adding, quint32 speed, quint32 distance);
    const QList<tagPTOStepData>& Steps() const { return m_steps; }
    int GetCurrent() const { return m_nCurrent; }

    qint32 m_nSpeed = 0;
    qint32 m_nDistance = 10;
    qint32 m_nTotal = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    tagPTOGuideData* Data() const { return Record<tagPTOGuideData>(); }
    // The least distance that a ramp from speed from to speed to needs.
    double Ramp(double from, double to, double time) const;
    bool OnAdd();
    bool OnUpdate();
    // Whether the fields hold other values than the step shown (or than a new step's, with none shown).
    bool IsStepTyped() const;
    // Adds or writes the values typed as the person chooses; false when they were not taken.
    bool TakeTypedStep();
    void OnDelete();
    qint64 Total() const;
    // The refusals of a step: a text with the information icon, the focus on the control named.
    void Info(int focusId, const QString& key, qint64 value = -1);
    void RefuseSpeed();

    QList<tagPTOStepData> m_steps;
    int m_nCurrent = -1;
    COutlineView* m_pView;
};

// Control 9006: the outline drawn over the whole control.
class COutlineView : public QWidget {
    Q_OBJECT
public:
    explicit COutlineView(const CPTOOutLineDefDlg* editor, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CPTOOutLineDefDlg* m_pEditor;
    friend class CPTOOutLineDefDlg;
    quint32 m_nMinSpeed = 0;
};
