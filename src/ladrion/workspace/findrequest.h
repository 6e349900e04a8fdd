#pragma once
// Who runs a request of the find and replace sheet: the active view through the frame (message 1224)
// for the current unit, the sheet itself across all program units, and find all into the find page of
// the output pane.

#include "ladrion/shell/findsheet.h"

#include <functional>

enum : int { FIND_SCOPE_CURRENT = 0, FIND_SCOPE_ALL = 1 };

// Sets or clears the sheet's continued-search flag, which the views read with the request.
using ContinuedSearchSetter = std::function<void(bool)>;

// Runs request code (FindSheetRequest's codes) in the scope. Requests for the current unit other than
// find all go to the frame, which hands them to the active view; without an active view they are dropped.
void RunFindRequest(int code, int scope, const FindSheetRequest& request,
                    const ContinuedSearchSetter& continued);

// The all-units find: the active view's next hit, else the next unit with a hit, opened at it; with none
// the view that was active searches once more within its own unit.
void FindAcrossUnits(const FindSheetRequest& request, const ContinuedSearchSetter& continued);
// Every hit listed on the find page between a first and a last line; the current unit alone (nothing at
// all when the active window is no program unit) or every program unit and the variable data.
void FindAll(const FindSheetRequest& request, int scope);

// The find page's first and last line of a search.
void AddFindStartLine(const QString& text);
void AddFindEndLine(const QString& text, int hits, int units);
