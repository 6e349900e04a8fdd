#pragma once
// Structured-text units: the statement tree decoded once into flat node tables that a scan walks.

#include "compiler/build/ucdformat.h"
#include "simscanner.h"
#include "simstfunctions.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Sim {

// What a structured-text unit reaches outside itself while it runs.
class StHost {
public:
    // Runs a unit of the user code (by its place in the user code) to its end.
    virtual ScanFault CallUnit(Scanner& s, std::uint32_t unit) = 0;
    // Runs one instruction that structured text calls (by its place in Decode's calls).
    virtual ScanFault RunInstruction(Scanner& s, std::uint32_t call) = 0;
    virtual std::chrono::steady_clock::time_point Deadline() const = 0;

protected:
    ~StHost() = default;
};

class StProgram {
public:
    // The unit's place for a name, or -1 when no unit has it.
    using UnitLookup = std::function<int(const std::string&)>;

    // False when the tree is not sound; the program then stays empty. Calls of instructions whose
    // arguments are all elements or constants are appended to calls (their code the table's, their step
    // the line), for the host to run.
    bool Decode(const ucd::Bytes& tree, const UnitLookup& units, std::vector<Operation>& calls);
    // Runs the unit once. A fault names the statement's line (from 0) as its step.
    ScanFault Run(Scanner& s, StHost& host);

private:
    struct Expr {
        std::uint8_t kind = 0;      // 0 operand, 1 constant, 2 unary, 3 binary, 4 call, 5 indexed, 16 local
        std::uint8_t op = 0;        // unary and binary: the operator; operand: its width
        std::uint32_t a = 0, b = 0; // operand expressions; the local's slot
        double value = 0;
        Ref ref;
        const StFunction* function = nullptr; // a call: the function it runs; a and b its arguments in m_args
    };
    struct Stmt {
        std::uint8_t kind = 0;
        std::uint16_t line = 0;
        std::uint32_t a = 0, b = 0, c = 0, d = 0; // expressions and blocks by kind; a call's target
        std::uint32_t first = 0, count = 0;       // IF branches, CASE branches
        std::uint32_t elseBlock = UINT32_MAX;
    };
    struct Block {
        std::uint32_t first = 0, count = 0; // into m_order
    };
    struct Branch {
        std::uint32_t condition = 0, block = 0; // IF: condition expression; CASE: first label
        std::uint32_t labels = 0;
    };
    // An argument of a unit's call: the parameter's element, the value handed in or the place the
    // parameter's value goes back to, by the parameter's direction.
    struct Binding {
        std::uint32_t parameter = UINT32_MAX, value = 0;
        std::uint8_t io = 0;
    };
    enum class Flow { Next, Exit, Continue, Return, Goto, Fault };

    std::uint32_t ReadBlock(ucd::Reader& r, int depth);
    std::uint32_t ReadExpr(ucd::Reader& r, int depth);
    void ReadOperand(ucd::Reader& r, Expr& e);
    Expr ReadCall(ucd::Reader& r, int depth, Stmt* st);
    Flow RunBlock(std::uint32_t block);
    Flow RunStmt(const Stmt& st);
    void RunCall(const Stmt& st);
    double Eval(std::uint32_t e);
    // The element an operand or an indexed operand names; the index counts elements of the array's width.
    Ref ElementOf(const Expr& e);
    void Store(std::uint32_t e, double value);
    bool Expired();

    std::vector<Expr> m_exprs;
    std::vector<Stmt> m_stmts;
    std::vector<Block> m_blocks;
    std::vector<std::uint32_t> m_order; // statements of blocks, in order
    std::vector<std::uint32_t> m_args;  // the arguments of function calls, in the order of their parameters
    std::vector<Binding> m_bindings;    // the arguments of unit calls
    std::vector<Branch> m_branches;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_labels;
    std::vector<std::string> m_localNames;
    std::vector<double> m_locals;
    std::uint32_t m_root = 0;

    // Set while decoding only.
    const UnitLookup* m_units = nullptr;
    std::vector<Operation>* m_calls = nullptr;

    Scanner* m_s = nullptr;
    StHost* m_host = nullptr;
    std::uint32_t m_turns = 0;
    ScanFault m_fault;
    std::uint16_t m_line = 0;
    std::uint32_t m_goto = 0; // the label a GOTO looks for
};

} // namespace Sim
