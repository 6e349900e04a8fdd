/*
 * Carries out find and replace requests, choosing between the active view and a walk over the
 * project's units. Work for a view goes to the main frame as a message and is finished when the
 * call returns, so the steps here depend on which window is active at that moment. The walks
 * search unit by unit with FindInUnitFile and bring back the window that was active before when
 * they do not end in a newly opened unit. Results of a find all are written as lines to the find
 * page of the error center.
 */
#include "ladrion/workspace/findrequest.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "platform/formatter.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

// Sent, not posted: the view has answered before the sheet goes on.
void SendToActiveView(int code) {
    // Without a main frame the request is dropped silently. The message may live on the stack
    // because sendEvent returns only after it has been handled and does not take ownership.
    if (CMainFrame* frame = theApp.GetMainFrame()) {
        platform::CPostedMessage message(WM_FIND_REPLACE, quintptr(code), 0);
        QCoreApplication::sendEvent(frame, &message);
    }
}

// Null when no child window is active or when its view does not implement IFindSheetView; callers
// then move on to the other units.
IFindSheetView* ActiveFindView() {
    const CMDIChildFrame* child = GetDocManager().GetActiveFrame();
    return child ? dynamic_cast<IFindSheetView*>(child->GetActiveView()) : nullptr;
}

QString ActiveUnitPath() {
    const CMainFrame* frame = theApp.GetMainFrame();
    // An empty list gives an empty path through value(0), which callers take to mean that no unit
    // is active.
    return frame ? frame->CollectOpenProgramNames(true).value(0) : QString();
}

QStringList OpenUnitPaths() {
    const CMainFrame* frame = theApp.GetMainFrame();
    return frame ? frame->CollectOpenProgramNames(false) : QStringList();
}

void AddFindPageLine(const QString& text) {
    auto record = std::make_unique<tagErrorMessage>();
    record->nPage = ERROR_PAGE_FIND;
    record->strMessage = text;
    CErrorCenter::AddMessage(std::move(record));
}

// Counting an open unit activates its window; the one active before comes back afterwards.
void Reactivate(const QPointer<CMDIChildFrame>& child) {
    // The QPointer turns null if the window was destroyed during the search, so a closed window is
    // not touched.
    if (child && child != GetDocManager().GetActiveFrame())
        child->ActivateFrame();
}

// The next unit after the active one that holds a hit is opened and its view selects the hit; with none
// the active view searches once more, round its own unit.
void FindInNextUnits(const FindSheetRequest& request, const ContinuedSearchSetter& continued) {
    const QPointer<CMDIChildFrame> start = GetDocManager().GetActiveFrame();
    const QString current = ActiveUnitPath();
    const QStringList open = OpenUnitPaths();
    QStringList all;
    CollectProgramNames(all);
    // From the unit after the current one round to the one before it, always in the project's order.
    const qsizetype at = current.isEmpty() ? -1 : all.indexOf(current);
    // With units A, B, C, D and B active, at is 1 and the walk is C, D, A. B is left out because
    // its own view searches it at the end. If the active path is empty or not in the project, the
    // whole list is walked.
    const QStringList walk = at < 0 ? all : all.mid(at + 1) + all.mid(0, at);
    for (const QString& path : walk) {
        if (FindInUnitFile(request.find, request.down, request.matchCase, request.wholeWord, path,
                           open.contains(path), false, false) <= 0)
            continue;
        // The unit is opened first so that the message reaches its view, and the flag is set
        // before sending because the view reads it with the request.
        theApp.OpenFileAtPosition(path, 0, 0, 0, 0, 0);
        continued(true);
        SendToActiveView(FindSheetRequest::FIND_NEXT);
        return;
    }
    // The old window has to be active again before the message is sent, since the message goes to
    // whichever view is active.
    Reactivate(start);
    SendToActiveView(FindSheetRequest::FIND_NEXT);
}

} // namespace

// A hit in the active view ends the search; the other units are tried only when there is no such
// view or it finds nothing.
void FindAcrossUnits(const FindSheetRequest& request, const ContinuedSearchSetter& continued) {
    if (IFindSheetView* view = ActiveFindView(); view && view->FindSilently(request))
        return;
    FindInNextUnits(request, continued);
}

void AddFindStartLine(const QString& text) {
    AddFindPageLine(platform::FormatText(g_language.GetString(QStringLiteral("210312")), text));
}

void AddFindEndLine(const QString& text, int hits, int units) {
    AddFindPageLine(platform::FormatText(g_language.GetString(QStringLiteral("210311")), text, hits, units));
}

void FindAll(const FindSheetRequest& request, int scope) {
    const QString current = ActiveUnitPath();
    // Leaves before the page is cleared, so the lines of an earlier search stay when there is
    // nothing to search.
    if (current.isEmpty() && scope == FIND_SCOPE_CURRENT)
        return;
    ScopedWaitCursor wait;
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_FIND);
    AddFindStartLine(request.find);
    int hits = 0;
    int units = 0;
    if (scope == FIND_SCOPE_CURRENT) {
        units = 1;
        hits = FindInUnitFile(request.find, request.down, request.matchCase, request.wholeWord, current, true,
                              true, false);
    } else {
        const QPointer<CMDIChildFrame> start = GetDocManager().GetActiveFrame();
        const QStringList open = OpenUnitPaths();
        QStringList all;
        CollectProgramNames(all);
        for (const QString& path : all) {
            // Starts false for each unit, so the end line counts only units reported as searched:
            // of three units with one not searched, units ends at 2.
            bool searched = false;
            hits += FindInUnitFile(request.find, request.down, request.matchCase, request.wholeWord, path,
                                   open.contains(path), true, true, &searched);
            units += searched ? 1 : 0;
        }
        Reactivate(start);
        // Comes before the end line, so that line still closes the list.
        LoadFbVarData(hits, units, request.find, request.matchCase, request.wholeWord);
    }
    AddFindEndLine(request.find, hits, units);
}

void RunFindRequest(int code, int scope, const FindSheetRequest& request,
                    const ContinuedSearchSetter& continued) {
    // Tested before the scope because find all is handled here for both scopes and is not sent to
    // a view.
    if (code == FindSheetRequest::FIND_ALL) {
        FindAll(request, scope);
        return;
    }
    // Any scope other than all units counts as the current one, and the code is passed on
    // unchanged, whatever it is.
    if (scope != FIND_SCOPE_ALL) {
        SendToActiveView(code);
        return;
    }
    switch (code) {
    case FindSheetRequest::FIND_NEXT:
        FindAcrossUnits(request, continued);
        break;
    case FindSheetRequest::REPLACE:
        // A replacement in the active view ends the request; otherwise the next hit is only selected.
        if (IFindSheetView* view = ActiveFindView(); view && view->ReplaceSilently(request))
            break;
        // Goes straight to the following units, because the active view has just been tried.
        // FindInNextUnits sends find next, not replace, so no text changes in the unit it opens.
        FindInNextUnits(request, continued);
        break;
    case FindSheetRequest::REPLACE_ALL:
        // No view is asked first. The batch page's requests arrive with reportCount false, those
        // of the replace page with true.
        ReplaceSymbolInPrograms(request.find, request.replace, request.down, request.matchCase,
                                request.wholeWord, request.reportCount);
        break;
    default:
        break;
    }
}
