#pragma once
// One page of a wizard: a child dialog shown over the frame's placeholder. A page never ends itself (its
// OK and Cancel do nothing, Enter and Escape go on to the frame); the frame asks it to exchange and check
// its data before it moves on.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

// What every wizard's settings record starts with: the names of the two subroutines it generates.
struct tagGuideNames {
    QString strParamName;
    QString strExecName;
};

class CPageBase : public CScrollDialog {
    Q_OBJECT
public:
    explicit CPageBase(int templateId, QWidget* parent = nullptr);

    // Makes the page a hidden, initialised child of parent.
    virtual void Create(QWidget* parent);
    void OnOK() override {}
    void OnCancel() override {}
    // Checks the values beyond their simple ranges and copies them into record; false keeps the page (the
    // user has been told why).
    virtual bool Collect(tagGuideNames* record);
    // Keeps record when it is not null.
    virtual void SetRecord(tagGuideNames* record);
    // Shows or hides the page; a page refreshes itself in OnShowWindow.
    virtual void ShowPageWindow(bool show);

protected:
    // Runs when the page is shown or hidden.
    virtual void OnShowWindow(bool show);
    template <typename R> R* Record() const { return static_cast<R*>(m_pRecord); }

    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    tagGuideNames* m_pRecord = nullptr;
};
