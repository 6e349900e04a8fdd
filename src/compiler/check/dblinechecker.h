#pragma once
// Checks one line of the data block: an optional D or R register, then its initial values, then a
// comment. The values fill the register and the ones after it.
//
//   D100    1, -2, H7FFF      // comment
//           5, 6              values that continue the previous line's registers

#include <QString>

struct tagCheckResult;

namespace compiler {

// lastD and lastR are the model's highest D and R numbers; lastR -1 when the model has no R.
// True when valid; the record then holds the register and values as operands and the comment.
bool CheckDBLine(const QString& line, int lastD, int lastR, tagCheckResult& result);

} // namespace compiler
