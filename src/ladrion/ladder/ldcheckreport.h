#pragma once
// The check of an IL line as the instruction dialogs run it: without a verifier the message box "210176";
// a refused line shows its first message code through the message store, with its argument and position.

#include <QString>

#include <memory>

class ICompileExecuter;
struct tagCheckResult;

void ReportCheckFailure(const tagCheckResult& result);
// Whether the project's model has variables (lines may name variables to be declared).
bool SupportsVariables();
// The line checked by the verifier; null (after the message) without one or when the line is refused.
std::unique_ptr<tagCheckResult> CheckInstructionLine(ICompileExecuter* verifier, const QString& line);
