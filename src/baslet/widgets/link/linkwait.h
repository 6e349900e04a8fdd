#pragma once
// The wait for the controller that a person sees: a request to the controller that has not ended within a
// second shows a dialog that says it waits, with Cancel, until the request ends or the person cancels.

#include <QProgressDialog>

#include <functional>

class CLinkWaitDlg : public QProgressDialog {
    Q_OBJECT
public:
    using TextOf = QString (*)(const char* key);
    CLinkWaitDlg(TextOf text, QWidget* parent);

    // Shows the dialog until ended answers true (true) or the person cancels (false).
    bool WaitUntil(const std::function<bool(int ms)>& ended);
};

// Every wait of the communication library on this thread goes through the dialog, parented to the window
// the person works in; the texts come from text.
void InstallLinkWait(CLinkWaitDlg::TextOf text);
void RemoveLinkWait();
