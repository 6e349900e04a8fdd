#pragma once
// The editors' find and replace sheet as the frame and the views see it (the subsystem that builds the
// sheet installs it on the frame). A request for the current unit reaches the active view as message
// 1224 (wParam: the request code); the view reads the request's texts and options back from the sheet.

#include <QString>

#include <functional>

class CMainFrame;
class QEvent;
class QWidget;

struct FindSheetRequest {
    enum : int { FIND_NEXT = 0, REPLACE = 1, REPLACE_ALL = 2, GOTO_LINE = 3, FIND_ALL = 4 };
    QString find;
    QString replace;
    bool down = true;
    bool matchCase = false;
    bool wholeWord = false;
    bool continued = false;   // a search across units just opened this one
    bool reportCount = false; // replace all tells the count
};

class IFindReplaceSheet {
public:
    virtual ~IFindReplaceSheet() = default;
    // Replacing is offered only while the active document may be edited.
    virtual void AllowReplace(bool allow) = 0;
    // 1: the program text of an editor; 0: any other document.
    virtual void SetTargetKind(int kind) = 0;
    // 0 find, 1 replace, 3 go to.
    virtual void ShowPage(int page) = 0;
    virtual void SetFindText(const QString& text) = 0;
    // The texts and options of the request being sent.
    virtual FindSheetRequest GetRequest() const = 0;
};

// What a view offers the all-units scope of the sheet: the next hit, or the current hit replaced and the
// next one found, silently (no wrap-around, no message). True on a hit.
class IFindSheetView {
public:
    virtual ~IFindSheetView() = default;
    virtual bool FindSilently(const FindSheetRequest& request) = 0;
    virtual bool ReplaceSilently(const FindSheetRequest& request) = 0;
};

// A view's share of message 1224: true when `event` is that message; `handle` then gets the request code and
// the sheet's texts, when a sheet is installed.
bool TakeFindSheetRequest(QEvent* event, const std::function<void(int, const FindSheetRequest&)>& handle);

// The subsystem that builds the sheet registers how it is made; the main frame makes it with itself and
// owns it (a widget that is also an IFindReplaceSheet).
using FindSheetFactory = std::function<QWidget*(CMainFrame* frame)>;
void RegisterFindSheet(FindSheetFactory factory);
// The registered sheet, or null when nobody registered one.
QWidget* CreateFindSheet(CMainFrame* frame);
