#pragma once
// Structured-text units: the statement tree decoded once into flat node tables that a scan walks.

#include "compiler/build/ucdformat.h"
#include "simscanner.h"

#include <chrono>
#include <string>
#include <vector>

namespace Sim {

class StProgram {
public:
    // False when the tree is not sound; the program then stays empty.
    bool Decode(const ucd::Bytes& tree);
    // Runs the unit once. A fault names the statement's line (from 0) as its step.
    ScanFault Run(Scanner& s, std::chrono::steady_clock::time_point deadline);

private:
    struct Expr {
        std::uint8_t kind = 0; // 0 operand, 1 constant, 2 unary, 3 binary, 4 call, 5 indexed, 6 local
        std::uint8_t op = 0;
        std::uint32_t a = 0, b = 0; // operand expressions; the local's slot
        double value = 0;
        Ref ref;
    };
    struct Stmt {
        std::uint8_t kind = 0;
        std::uint16_t line = 0;
        std::uint32_t a = 0, b = 0, c = 0, d = 0; // expressions and blocks by kind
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
    enum class Flow { Next, Exit, Continue, Return, Fault };

    std::uint32_t ReadBlock(ucd::Reader& r, int depth);
    std::uint32_t ReadExpr(ucd::Reader& r, int depth);
    void SkipCall(ucd::Reader& r, int depth);
    Flow RunBlock(std::uint32_t block);
    Flow RunStmt(const Stmt& st);
    double Eval(std::uint32_t e);
    void Store(std::uint32_t e, double value);
    bool Expired();

    std::vector<Expr> m_exprs;
    std::vector<Stmt> m_stmts;
    std::vector<Block> m_blocks;
    std::vector<std::uint32_t> m_order; // statements of blocks, in order
    std::vector<Branch> m_branches;
    std::vector<std::pair<std::int32_t, std::int32_t>> m_labels;
    std::vector<std::string> m_localNames;
    std::vector<double> m_locals;
    std::uint32_t m_root = 0;

    Scanner* m_s = nullptr;
    std::chrono::steady_clock::time_point m_deadline;
    std::uint32_t m_turns = 0;
    ScanFault m_fault;
    std::uint16_t m_line = 0;
};

} // namespace Sim
