#pragma once
// Compile of one structured-text unit: the whole text checked, each message a compile record with
// file, line (nLine) and column (nChartCol, from 0), the checked statement tree added to the user code.

#include "compiler/build/stencoder.h"
#include "compiler/build/ucdformat.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class CDataManageCenter;
class CLVTList;
struct tagErrorMessage;
struct tagFileProp;

namespace compiler {

struct StUnitSource {
    QString strText;
    QString strPath;      // for the messages
    std::string unitName; // the POU name the program is stored under
    const CLVTList* pLocals = nullptr;
    StParameterLookup parameters; // of the units the program calls
};

// Appends the unit's program to the code when every statement is sound; false with the records
// otherwise. Calls may name the units of the project files.
bool CompileStUnit(CDataManageCenter& hub, const QList<tagFileProp>& files, const StUnitSource& unit,
                   ucd::UserCode& code, std::vector<std::unique_ptr<tagErrorMessage>>& messages);

} // namespace compiler
