#pragma once
// The message of a line the IL verifier refused, as the instruction dialogs show it: the first message
// code in a message box through the message store, with its argument and position.

struct tagCheckResult;

void ReportCheckFailure(const tagCheckResult& result);
