#pragma once
// Message codes of the compile and the upload rebuild (keys of the language tables), and the records
// they make for the compile page.

#include <QList>
#include <QString>

#include <memory>

struct tagErrorMessage;

namespace compiler {

enum class CompileCode {
    NoProjectFolder = 1, // the hub holds no project folder (E0501 is retired)
    NoModel,             // the hub holds no model interfaces to check against
    ImageWriteFailed,    // a Release image could not be written
    NoMainProgram,       // the project has no main program unit
    UploadUnreadable,    // an uploaded image is missing, corrupt or of another kind
    UploadNameRefused,   // an uploaded image names a file outside the Temp folder
    TooLarge,            // more units, steps or operands than the image can hold
    TempWriteFailed,     // a rebuilt file could not be written to Temp
    NoStepForm,          // a checked line that has no instruction code or too many operands for a step
};

QString CompileMessageCode(CompileCode code);

// A compile page record; line and argument -1 when there is none.
std::unique_ptr<tagErrorMessage> CompileRecord(const QString& code, const QString& file, int line = -1,
                                               int argument = -1);
std::unique_ptr<tagErrorMessage> CompileRecord(CompileCode code, const QString& file, int line = -1);

// An error or warning of a unit begins with the unit's name and its place: the network of a ladder
// position (networkRows: the first row of each network, top to bottom), the line of a text, the cell of
// a chart ("MAIN, network 3: ...").
void NameMessagePlace(tagErrorMessage& record, const QString& unit, const QList<int>& networkRows);

} // namespace compiler
