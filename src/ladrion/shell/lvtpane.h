#pragma once
// What the documents and child frames ask of the local-variable pane over a program editor. The pane's
// view registers under kLVTViewClass and implements this beside CView.

#include <QString>

class CLVTList;

inline const QString kLVTViewClass = QStringLiteral("CLVTView");

class CLVTPane {
public:
    virtual ~CLVTPane() = default;
    virtual void SetLVTList(CLVTList* list) = 0;
    // The unit's program kind (0 main, 1 subroutine, 2 interrupt, 4 function block, 5 function).
    virtual void SetPOUType(int /*kind*/) {}
    virtual void SetMonitorMode(bool on) = 0;
    virtual void SetOnlineEditMode(int state) = 0;
    // A locked pane refuses editing.
    virtual void SetLocked(bool locked) = 0;
    virtual void RefreshRows() = 0;
    virtual void GotoRow(int row) = 0;
    // The pane's own undo steps no longer fit a table a service changed under it.
    virtual void ClearHistory() {}
};
