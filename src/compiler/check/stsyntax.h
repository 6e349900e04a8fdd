#pragma once
// The syntax tree of a structured-text unit, as the parser builds it and the checker and the
// compiler walk it.

#include "compiler/check/stmessages.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace compiler {

struct StArgument;

enum class StExprKind {
    Operand, // an element, constant, string, symbol, variable or "#" local, as written
    Bool,    // TRUE or FALSE
    Unary,   // text "-" or "NOT"; one child
    Binary,  // text the operator in upper case; two children
    Call,    // text the called name; arguments
    Index,   // an array element: children base and index
};

struct StExpr {
    StExprKind kind = StExprKind::Operand;
    QString text;
    StPos pos;
    std::vector<std::unique_ptr<StExpr>> children;
    std::vector<StArgument> arguments;
    int height = 1; // levels of the expression; the parser bounds it, since every walk recurses that deep
};

struct StArgument {
    QString name;         // parameter name; empty for a positional argument
    bool bOutput = false; // written "name => operand"
    StPos pos;
    std::unique_ptr<StExpr> value;
};

enum class StStmtKind { Assign, Call, If, Case, For, While, Repeat, Exit, Return, Continue, Goto, Label };

struct StStmt;
using StBlock = std::vector<std::unique_ptr<StStmt>>;

struct StCaseLabel {
    qint64 low = 0;
    qint64 high = 0;
};

// One guarded body: an IF or ELSIF condition, the labels of a CASE branch, or the loop condition.
struct StBranch {
    std::unique_ptr<StExpr> condition;
    QList<StCaseLabel> labels;
    StBlock body;
};

// Assign: target := value. Call: value (a Call expression). If: branches, else. Case: value (the
// selector), branches, else. For: target := value TO limit BY step, branches[0] the body. While and
// Repeat: branches[0] with its condition. Goto and Label: label.
struct StStmt {
    StStmtKind kind = StStmtKind::Exit;
    StPos pos;
    std::unique_ptr<StExpr> target;
    std::unique_ptr<StExpr> value;
    std::unique_ptr<StExpr> limit;
    std::unique_ptr<StExpr> step;
    std::vector<StBranch> branches;
    bool bHasElse = false;
    StBlock elseBody;
    qint64 label = 0;
};

} // namespace compiler
