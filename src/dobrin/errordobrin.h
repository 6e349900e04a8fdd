#pragma once

#include "baslet/core/dobrininterfaces.h"

#include <QHash>

namespace dobrin {

// Reader of an error description table: message codes ("E1112", "W2001") and their texts.
//   <ErrorDescription>
//     <Error code="E1112">%s may only be used in the main program.</Error>
//   </ErrorDescription>
// Codes are matched without case and surrounding blanks; a code listed twice keeps its first text.
class CErrorDobrin final : public IErrorDobrin {
public:
    // Null when the file cannot be read or is no error description table.
    static CErrorDobrin* Open(const QString& path);
    static CErrorDobrin* FromText(const QString& text);

    void Release() override;
    int GetErrorDescription(const QString& code, QString& text) override;

private:
    CErrorDobrin() = default;
    ~CErrorDobrin() override = default;

    QHash<QString, QString> m_texts;
};

} // namespace dobrin
