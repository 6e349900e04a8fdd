#pragma once
// The find sheet as the views read it: the request it holds, sent through the frame as 1224.

#include "ladrion/shell/findsheet.h"
#include "ladrion/shell/mainframe.h"

#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QWidget>

class RequestSheet : public QWidget, public IFindReplaceSheet {
public:
    void AllowReplace(bool) override {}
    void SetTargetKind(int) override {}
    void ShowPage(int) override {}
    void SetFindText(const QString&) override {}
    FindSheetRequest GetRequest() const override { return request; }

    // The sheet's request `code` handed to the frame, as the sheet sends it.
    static void Send(CMainFrame* frame, int code) {
        platform::CPostedMessage message(WM_FIND_REPLACE, quintptr(code), 0);
        QCoreApplication::sendEvent(frame, &message);
    }

    FindSheetRequest request;
};
