#pragma once
// The base of Portsmith's table views: the module shown, the project's modified mark and the check before the
// view may be left.

#include "baslet/widgets/fontformview.h"

#include <functional>

namespace portsmith {

class CPortsmithModuleData;

class CPortsmithBaseView : public CFontFormView {
    Q_OBJECT
public:
    CPortsmithBaseView(int formId, CPortsmithModuleData* module, QWidget* parent = nullptr)
        : CFontFormView(formId, parent), m_pModule(module) {}

    // False when the view must not be left or saved now (it has told the user why).
    virtual bool ValidateData() { return true; }

    CPortsmithModuleData* m_pModule; // not owned
    // Marks the project modified (the application's mark).
    std::function<void()> m_onModified;

protected:
    void SetModified() const {
        if (m_onModified)
            m_onModified();
    }
};

} // namespace portsmith
