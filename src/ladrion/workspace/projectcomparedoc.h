#pragma once
// The document of the project compare window. It holds nothing of its own: the compared project lives in
// the application while the window is open and is released when it closes. It never asks to save.

#include "ladrion/shell/mdidocbase.h"

class CProjectCompareDoc : public CMDIDocBase {
    Q_OBJECT
public:
    CProjectCompareDoc();

    void OnCloseDocument() override;
    bool SaveModified() override { return true; }
    bool IsModified() const override { return false; }
    // Nothing of a compare is edited, so the find sheet offers no replacing here.
    bool IsEditLocked() const override { return true; }
};

// The compare window's document template, its view class and the text panes of its detail view.
void RegisterProjectCompare();
