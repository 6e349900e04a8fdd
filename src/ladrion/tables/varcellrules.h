#pragma once
// What the variable tables check of a variable's name and how long its cells may grow; each table keeps
// its own check bits above the name's.

#include "baslet/elements/varitem.h"

#include <QString>

struct VarCellRules {
    enum : int {
        CHECK_NAME_DUPLICATE = 0x01,
        CHECK_NAME_INVALID = 0x02,
        CHECK_NAME_TOO_LONG = 0x04,
        CHECK_NAME_RESERVED = 0x08,
        CHECK_NAME_BITS = 0x0F,
    };
    static constexpr int kMaxNameLength = 64;
    static constexpr int kMaxCommentLength = ::kMaxCommentLength; // what a variable keeps
    static constexpr int kMaxCellLength = 256;

    // The name's own bits: too long, a keyword or an element address, not a valid variable name.
    static int CheckNameText(const QString& name);
};
