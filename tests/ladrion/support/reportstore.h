#pragma once
// What the IDE reported to the message store: the records of a page and the last of them.

#include "baslet/core/errorcenter.h"

#include <QString>

inline int ReportCount(int page = ERROR_PAGE_GENERAL) {
    return CErrorCenter::Instance()->GetMessageCount(page);
}

// The last record of the page (empty when there is none).
inline tagErrorMessage LastReportRecord(int page = ERROR_PAGE_GENERAL) {
    tagErrorMessage record;
    const int count = ReportCount(page);
    if (count == 0 || !CErrorCenter::Instance()->GetStoredMessage(count - 1, page, record))
        return {};
    return record;
}

// The code text of the last record of the page.
inline QString LastReport(int page = ERROR_PAGE_GENERAL) {
    return LastReportRecord(page).strCode;
}
