#pragma once
// A program for the controller simulator, compiled in the test as the IDE compiles a project: an
// instruction-list main program for the MR410 model, written to the Release folder that the simulator's
// --program option takes at start.

#include <QString>

// The Release folder under projectFolder; empty with the compiler's messages in messages when the
// program did not compile.
QString CompileForSimulator(const QString& ilText, const QString& projectFolder, QString* messages = nullptr);
