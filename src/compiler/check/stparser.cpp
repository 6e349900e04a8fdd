#include "compiler/check/stparser.h"

#include "compiler/check/operandparser.h"
#include "compiler/check/sttokenizer.h"

#include <algorithm>
#include <array>

namespace compiler {

namespace {

// Words that end or continue a block: a statement never starts with one.
constexpr std::array<const char*, 8> kBlockWords = {"END_IF",  "ELSIF",     "ELSE",  "END_CASE",
                                                    "END_FOR", "END_WHILE", "UNTIL", "END_REPEAT"};

// Nesting deeper than any program needs ends the parse before the recursion can exhaust the stack.
constexpr int kMaxDepth = 64;
constexpr int kMaxHeight = 256; // of one expression, long operator chains included

class Parser {
public:
    explicit Parser(QList<StToken> tokens) : m_tokens(std::move(tokens)) {}

    std::optional<StBlock> Run(StMessage& error) {
        StBlock program = Block(false);
        if (!m_failed && Peek().kind != StTokenKind::End)
            Fail(IsBlockWord(Peek()) ? StError::UnopenedBlockEnd : StError::SyntaxError, Peek().pos);
        for (const auto& [label, pos] : m_gotos) {
            if (std::find(m_labels.begin(), m_labels.end(), label) == m_labels.end())
                Fail(StError::UnknownLabel, pos);
        }
        if (m_failed) {
            error = m_error;
            return std::nullopt;
        }
        return program;
    }

private:
    const StToken& Peek(int ahead = 0) const {
        return m_tokens[std::min<qsizetype>(m_at + ahead, m_tokens.size() - 1)];
    }
    const StToken& Next() {
        const StToken& token = Peek();
        if (m_at < m_tokens.size() - 1)
            ++m_at;
        return token;
    }
    bool Accept(const char* sign) {
        if (!Peek().Is(sign))
            return false;
        Next();
        return true;
    }
    bool AcceptWord(const char* word) {
        if (!Peek().IsKeyword(word))
            return false;
        Next();
        return true;
    }

    template <typename Code> void Fail(Code code, const StPos& pos) {
        if (!m_failed)
            m_error = MakeStMessage(code, pos);
        m_failed = true;
    }

    static bool IsBlockWord(const StToken& token) {
        for (const char* word : kBlockWords) {
            if (token.IsKeyword(word))
                return true;
        }
        return false;
    }

    // The word that must follow; a missing one at the end of the text leaves the block open.
    void Expect(const char* word, const StPos& opened) {
        if (AcceptWord(word))
            return;
        if (Peek().kind == StTokenKind::End)
            Fail(StError::UnclosedBlock, opened);
        else
            Fail(IsBlockWord(Peek()) ? StError::UnopenedBlockEnd : StError::SyntaxError, Peek().pos);
    }
    void ExpectSign(const char* sign) {
        if (!Accept(sign))
            Fail(StError::SyntaxError, Peek().pos);
    }
    void EndStatement() {
        if (!Accept(";"))
            Fail(StError::MissingSemicolon, Peek().pos);
    }

    // Statements up to the end of the text or the next block word (or, in a CASE, the next label).
    StBlock Block(bool inCase) {
        StBlock block;
        while (!m_failed && Peek().kind != StTokenKind::End && !IsBlockWord(Peek()) &&
               !(inCase && IsLabelStart())) {
            if (Accept(";"))
                continue;
            if (auto statement = Statement())
                block.push_back(std::move(statement));
        }
        return block;
    }

    // The optional ELSE branch of an IF or CASE and the word that closes it.
    void ElseAndEnd(StStmt& statement, const char* endWord) {
        if (AcceptWord("ELSE")) {
            statement.bHasElse = true;
            statement.elseBody = Block(false);
        }
        Expect(endWord, statement.pos);
    }

    // One level of nesting while it lives; false when the text nests too deeply.
    struct Depth {
        Parser& parser;
        explicit Depth(Parser& p) : parser(p) {
            if (++parser.m_depth > kMaxDepth)
                parser.Fail(StError::NestedTooDeeply, parser.Peek().pos);
        }
        ~Depth() { --parser.m_depth; }
        bool Ok() const { return !parser.m_failed; }
    };

    std::unique_ptr<StStmt> Statement() {
        const Depth depth(*this);
        if (!depth.Ok())
            return nullptr;
        const StToken& first = Peek();
        auto statement = std::make_unique<StStmt>();
        statement->pos = first.pos;
        if (AcceptWord("IF")) {
            statement->kind = StStmtKind::If;
            do {
                StBranch branch;
                branch.condition = Expression();
                Expect("THEN", statement->pos);
                branch.body = Block(false);
                statement->branches.push_back(std::move(branch));
            } while (!m_failed && AcceptWord("ELSIF"));
            ElseAndEnd(*statement, "END_IF");
        } else if (AcceptWord("CASE")) {
            statement->kind = StStmtKind::Case;
            statement->value = Expression();
            Expect("OF", statement->pos);
            while (!m_failed && IsLabelStart()) {
                StBranch branch;
                do {
                    branch.labels << Label();
                } while (!m_failed && Accept(","));
                ExpectSign(":");
                branch.body = Block(true);
                statement->branches.push_back(std::move(branch));
            }
            ElseAndEnd(*statement, "END_CASE");
        } else if (AcceptWord("FOR")) {
            statement->kind = StStmtKind::For;
            statement->target = Postfix();
            ExpectSign(":=");
            statement->value = Expression();
            Expect("TO", statement->pos);
            statement->limit = Expression();
            if (AcceptWord("BY"))
                statement->step = Expression();
            Expect("DO", statement->pos);
            statement->branches.push_back(LoopBody());
            Expect("END_FOR", statement->pos);
        } else if (AcceptWord("WHILE")) {
            statement->kind = StStmtKind::While;
            StBranch branch;
            branch.condition = Expression();
            Expect("DO", statement->pos);
            branch.body = LoopBody().body;
            statement->branches.push_back(std::move(branch));
            Expect("END_WHILE", statement->pos);
        } else if (AcceptWord("REPEAT")) {
            statement->kind = StStmtKind::Repeat;
            StBranch branch = LoopBody();
            Expect("UNTIL", statement->pos);
            branch.condition = Expression();
            statement->branches.push_back(std::move(branch));
            Expect("END_REPEAT", statement->pos);
        } else if (AcceptWord("EXIT") || AcceptWord("CONTINUE")) {
            statement->kind = first.IsKeyword("EXIT") ? StStmtKind::Exit : StStmtKind::Continue;
            if (m_loops == 0)
                Fail(StError::ExitOutsideLoop, first.pos);
        } else if (AcceptWord("GOTO")) {
            statement->kind = StStmtKind::Goto;
            statement->label = JumpLabel();
            m_gotos.push_back({statement->label, first.pos});
        } else if (AcceptWord("LABEL")) {
            // "LABEL 0:" marks a place and ends with the colon, not a semicolon.
            statement->kind = StStmtKind::Label;
            statement->label = JumpLabel();
            if (!m_failed && std::find(m_labels.begin(), m_labels.end(), statement->label) != m_labels.end())
                Fail(StError::DuplicateLabel, first.pos);
            m_labels.push_back(statement->label);
            ExpectSign(":");
            return m_failed ? nullptr : std::move(statement);
        } else if (AcceptWord("RETURN")) {
            statement->kind = StStmtKind::Return;
        } else if ((first.kind == StTokenKind::Word && !IsStKeyword(first.text)) ||
                   first.kind == StTokenKind::Local) {
            std::unique_ptr<StExpr> head = Postfix();
            if (Accept(":=")) {
                if (head && head->kind != StExprKind::Operand && head->kind != StExprKind::Index)
                    Fail(StError::NotAssignable, head->pos);
                statement->kind = StStmtKind::Assign;
                statement->target = std::move(head);
                statement->value = Expression();
            } else if (head && head->kind == StExprKind::Call) {
                statement->kind = StStmtKind::Call;
                statement->value = std::move(head);
            } else {
                Fail(StError::SyntaxError, Peek().pos);
            }
        } else {
            Fail(IsBlockWord(first) ? StError::UnopenedBlockEnd : StError::SyntaxError, first.pos);
        }
        EndStatement();
        return m_failed ? nullptr : std::move(statement);
    }

    StBranch LoopBody() {
        ++m_loops;
        StBranch branch;
        branch.body = Block(false);
        --m_loops;
        return branch;
    }

    // A CASE label starts with a number, a sign or a constant word followed by ":", "," or "..".
    bool IsLabelStart() const {
        const StToken& token = Peek();
        if (token.kind == StTokenKind::Number || token.Is("-"))
            return true;
        return token.kind == StTokenKind::Word && !IsStKeyword(token.text) &&
               (Peek(1).Is(":") || Peek(1).Is(",") || Peek(1).Is("..")) &&
               ParseOperand(token.text).form == OperandForm::Integer;
    }

    StCaseLabel Label() {
        StCaseLabel label;
        label.low = LabelValue();
        label.high = Accept("..") ? LabelValue() : label.low;
        if (!m_failed && label.high < label.low)
            Fail(StError::CaseLabelMalformed, Peek(-1).pos);
        return label;
    }

    // The number of a LABEL or GOTO: an integer constant, not negative.
    qint64 JumpLabel() {
        const StToken& token = Next();
        const ParsedOperand value = ParseOperand(token.text);
        if (token.kind == StTokenKind::String || value.form != OperandForm::Integer || value.integer < 0) {
            Fail(StError::SyntaxError, token.pos);
            return 0;
        }
        return value.integer;
    }

    qint64 LabelValue() {
        const bool negative = Accept("-");
        const StToken& token = Next();
        const ParsedOperand value = ParseOperand(token.text);
        if (token.kind == StTokenKind::String || value.form != OperandForm::Integer) {
            Fail(StError::CaseLabelMalformed, token.pos);
            return 0;
        }
        return negative ? -value.integer : value.integer;
    }

    std::unique_ptr<StExpr> Node(StExprKind kind, const QString& text, const StPos& pos) {
        auto node = std::make_unique<StExpr>();
        node->kind = kind;
        node->text = text;
        node->pos = pos;
        return node;
    }

    // Takes the height of the node's operands; an expression too high ends the parse.
    std::unique_ptr<StExpr> Sealed(std::unique_ptr<StExpr> node) {
        for (const auto& child : node->children)
            node->height = std::max(node->height, child ? child->height + 1 : 1);
        for (const StArgument& argument : node->arguments)
            node->height = std::max(node->height, argument.value ? argument.value->height + 1 : 1);
        if (node->height > kMaxHeight)
            Fail(StError::NestedTooDeeply, node->pos);
        return node;
    }

    std::unique_ptr<StExpr> BinaryNode(const StToken& op, std::unique_ptr<StExpr> left,
                                       std::unique_ptr<StExpr> right) {
        // Placed at its left operand, where a message about the whole expression points.
        auto node = Node(StExprKind::Binary, op.text.toUpper(), left ? left->pos : op.pos);
        node->children.push_back(std::move(left));
        node->children.push_back(std::move(right));
        return Sealed(std::move(node));
    }

    // One precedence level: operands of the next level joined by the operators of this one.
    template <typename NextLevel>
    std::unique_ptr<StExpr> Level(std::initializer_list<const char*> ops, NextLevel next) {
        std::unique_ptr<StExpr> left = (this->*next)();
        while (!m_failed) {
            const StToken& op = Peek();
            bool match = false;
            for (const char* candidate : ops)
                match = match || op.Is(candidate) || op.IsKeyword(candidate);
            if (!match)
                break;
            Next();
            left = BinaryNode(op, std::move(left), (this->*next)());
        }
        return left;
    }

    std::unique_ptr<StExpr> Expression() {
        const Depth depth(*this);
        return depth.Ok() ? Level({"OR"}, &Parser::Xor) : Node(StExprKind::Operand, QString(), Peek().pos);
    }
    std::unique_ptr<StExpr> Xor() { return Level({"XOR"}, &Parser::And); }
    std::unique_ptr<StExpr> And() { return Level({"AND", "&"}, &Parser::Equality); }
    std::unique_ptr<StExpr> Equality() { return Level({"=", "<>"}, &Parser::Relation); }
    std::unique_ptr<StExpr> Relation() { return Level({"<", ">", "<=", ">="}, &Parser::Sum); }
    std::unique_ptr<StExpr> Sum() { return Level({"+", "-"}, &Parser::Term); }
    std::unique_ptr<StExpr> Term() { return Level({"*", "/", "MOD"}, &Parser::Power); }
    std::unique_ptr<StExpr> Power() { return Level({"**"}, &Parser::Unary); }

    std::unique_ptr<StExpr> Unary() {
        const Depth depth(*this);
        const StToken& op = Peek();
        if (!depth.Ok())
            return Node(StExprKind::Operand, QString(), op.pos);
        if (!op.Is("-") && !op.IsKeyword("NOT"))
            return Postfix();
        Next();
        // A negative number is one constant, so that its range is checked with its sign.
        if (op.Is("-") && Peek().kind == StTokenKind::Number)
            return Node(StExprKind::Operand, QLatin1Char('-') + Next().text, op.pos);
        auto node = Node(StExprKind::Unary, op.text.toUpper(), op.pos);
        node->children.push_back(Unary());
        return Sealed(std::move(node));
    }

    std::unique_ptr<StExpr> Postfix() {
        std::unique_ptr<StExpr> node = Primary();
        while (!m_failed && Peek().Is("[")) {
            const StToken& open = Next();
            auto index = Node(StExprKind::Index, QString(), open.pos);
            index->children.push_back(std::move(node));
            index->children.push_back(Expression());
            ExpectSign("]");
            node = Sealed(std::move(index));
        }
        return node;
    }

    std::unique_ptr<StExpr> Primary() {
        const StToken& token = Peek();
        switch (token.kind) {
        case StTokenKind::Number:
        case StTokenKind::String:
        case StTokenKind::Local:
            Next();
            return Node(StExprKind::Operand, token.text, token.pos);
        case StTokenKind::Word:
            if (token.IsKeyword("TRUE") || token.IsKeyword("FALSE")) {
                Next();
                return Node(StExprKind::Bool, token.text.toUpper(), token.pos);
            }
            if (IsStKeyword(token.text))
                break;
            Next();
            if (Peek().Is("("))
                return Call(token);
            return Node(StExprKind::Operand, token.text, token.pos);
        case StTokenKind::Sign:
            if (token.Is("(")) {
                Next();
                std::unique_ptr<StExpr> inner = Expression();
                ExpectSign(")");
                return inner;
            }
            break;
        case StTokenKind::End:
            break;
        }
        Fail(StError::SyntaxError, token.pos);
        return Node(StExprKind::Operand, QString(), token.pos);
    }

    std::unique_ptr<StExpr> Call(const StToken& name) {
        auto call = Node(StExprKind::Call, name.text, name.pos);
        ExpectSign("(");
        if (Accept(")"))
            return call;
        do {
            StArgument argument;
            argument.pos = Peek().pos;
            if (Peek().kind == StTokenKind::Word && (Peek(1).Is(":=") || Peek(1).Is("=>"))) {
                argument.name = Next().text;
                argument.bOutput = Next().Is("=>");
            }
            argument.value = Expression();
            call->arguments.push_back(std::move(argument));
        } while (!m_failed && Accept(","));
        ExpectSign(")");
        return Sealed(std::move(call));
    }

    QList<StToken> m_tokens;
    qsizetype m_at = 0;
    QList<qint64> m_labels;
    QList<std::pair<qint64, StPos>> m_gotos;
    int m_loops = 0;
    int m_depth = 0;
    bool m_failed = false;
    StMessage m_error;
};

} // namespace

std::optional<StBlock> ParseSt(const QString& text, StMessage& error) {
    std::optional<QList<StToken>> tokens = TokenizeSt(text, error);
    if (!tokens)
        return std::nullopt;
    return Parser(std::move(*tokens)).Run(error);
}

} // namespace compiler
