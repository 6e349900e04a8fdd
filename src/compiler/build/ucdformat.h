#pragma once
// The controller images of a project's Release folder as the compiler writes them and the controller
// (and its simulator) reads them. This header is the one definition of their layout; it needs only the
// standard library and the CRC function, so the simulator includes it as it stands.
//
// Container (every PLCAPP.* file): baslet/core/zqmcontainer.h; the first reserved head byte is 5A while
// the body is scrambled. All numbers big-endian.
//
// Kinds and bodies:
//   1 PLCAPP.SSC  the system block settings (written by the system block itself)
//   2 PLCAPP.UCD  user code, below
//   3 PLCAPP.POU  the POU table: text description; u16 units, each: text name, u8 language (0 IL,
//                 1 LD, 2 SFC, 18 ST), u8 kind (0 main, 1 subroutine, 2 interrupt, 4 function block,
//                 5 function), i16 number, u8 library, u8 protection, text password (Base64),
//                 u16 notes, each: i32 row, text; then u16 variable files, each: text name
//   4 PLCAPP.GVT  empty without a global variable table; else, in the project archive's form (little-
//                 endian, tagged texts, counts u16 or FFFF + u32): the table document as it serialises
//                 (header, local table, rows), then the linked stations: count, each valid entry:
//                 text alias (empty when the alias is not unique or not usable), text station,
//                 i16 factory, i16 product, i16 protocol
//   5 PLCAPP.DB   the data block: u16 runs, each: u8 area ('D' or 'R'), u32 first register, u16 count,
//                 count x i32 values; then blob: the data block document (DatBlock.DB)
//   6 PLCAPP.VAR  user-defined variables: u16 files, each: text name, blob document
//   text = u16 byte count + UTF-8; blob = u32 byte count + bytes
//
// User code body (kind 2):
//   "LUCD", u16 encoding version (1)
//   u16 units, each: text name, u32 first step, u32 step count   (the main program first)
//   u32 steps, each: u16 instruction code (the shared code table of models/codes), u8 operand count,
//                    each operand: u8 form, then by form:
//                      0 text:     text (symbols, local "#" names, Kn groups, indexed and other forms)
//                      1 decimal:  i32 (a K constant)
//                      2 hex:      u32 (an H constant)
//                      3 element:  u8 letters count, letters (ASCII), u32 number (plain elements "D100")
//                    an operand is stored in a short form only when OperandText gives its text back
//   u16 sources, each: text file name, blob document (the unit files the upload rebuild restores)
//   then, only when the project has structured-text units (their code units hold no steps) or units with
//   parameters: u16 ST programs, each: text unit name, blob statement tree, below
//   then, only when some unit has parameters: u16 units, each: text unit name, u8 parameters, each: u8
//   direction (0 IN, 1 OUT, 2 IN_OUT), u8 width (as a variable's below), operand (the parameter's
//   element), in the order a CALL's operands fill them
//
// Statement tree of a structured-text unit (no statement word needs an instruction code):
//   block     u16 statements, each: u8 kind, u16 line (from 0), then by kind:
//               1 assign: expr target, expr value        2 call: call
//               3 IF: u8 branches, each: expr condition, block; u8 else (0/1), block when 1
//               4 CASE: expr selector, u16 branches, each: u8 labels, each: i32 low, i32 high;
//                       block; u8 else, block when 1
//               5 FOR: expr counter, expr from, expr to, u8 by (0/1), expr step when 1, block
//               6 WHILE: expr condition, block           7 REPEAT: block, expr condition
//               8 EXIT                                   9 RETURN
//               10 CONTINUE                              11 GOTO: u32 label  12 LABEL: u32 label
//   call      u16 instruction code (the shared code table; FFFF for a unit, an instance or a function
//             the table lacks), text name as written, u8 arguments, each: u8 mode (0 positional,
//             1 "name :=", 2 "name =>", 3 a unit's parameter), text parameter name (empty when
//             positional), for mode 3 then: u8 direction (0 IN, 1 OUT, 2 IN_OUT), u8 width (as a
//             variable's), operand (the parameter's element); expr
//   expr      u8 kind, then: 0 operand (as in steps) | 1 u8 TRUE (1) or FALSE (0) | 2 u8 operator, expr
//             | 3 u8 operator, expr, expr | 4 call | 5 expr array, expr index | 6 variable: u8 width (0 the
//             element's word or bit, 1 a 32-bit integer, 2 a real in two words), operand (its element)
//   operators 1 OR, 2 XOR, 3 AND, 4 =, 5 <>, 6 <, 7 >, 8 <=, 9 >=, 10 +, 11 -, 12 *, 13 /, 14 MOD,
//             15 **, 16 NOT, 17 negation

#include "baslet/core/zqmcontainer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ucd {

using Bytes = zqm::Bytes;

enum Kind : std::uint16_t {
    KIND_SYSTEM_BLOCK = 1,
    KIND_USER_CODE = 2,
    KIND_POU_TABLE = 3,
    KIND_GLOBAL_VARS = 4,
    KIND_DATA_BLOCK = 5,
    KIND_USER_VARS = 6,
};

constexpr std::uint16_t kImageVersion = 1;
constexpr char kUserCodeTag[4] = {'L', 'U', 'C', 'D'};
constexpr std::uint16_t kEncodingVersion = 1;

enum OperandForm : std::uint8_t { FORM_TEXT = 0, FORM_DECIMAL = 1, FORM_HEX = 2, FORM_ELEMENT = 3 };

struct Operand {
    OperandForm form = FORM_TEXT;
    std::string text;        // text; element letters
    std::uint32_t value = 0; // decimal (two's complement), hex, element number
    bool operator==(const Operand&) const = default;
};

// The operand as the instruction list writes it.
inline std::string OperandText(const Operand& op) {
    static const char kDigits[] = "0123456789ABCDEF";
    switch (op.form) {
    case FORM_DECIMAL:
        return "K" + std::to_string(std::int32_t(op.value));
    case FORM_HEX: {
        std::string digits;
        std::uint32_t v = op.value;
        do {
            digits.insert(digits.begin(), kDigits[v & 15]);
            v >>= 4;
        } while (v);
        return "H" + digits;
    }
    case FORM_ELEMENT:
        return op.text + std::to_string(op.value);
    default:
        return op.text;
    }
}

struct Step {
    std::uint16_t code = 0;
    std::vector<Operand> operands;
    bool operator==(const Step&) const = default;
};

struct CodeUnit {
    std::string name;
    std::uint32_t firstStep = 0;
    std::uint32_t stepCount = 0;
    bool operator==(const CodeUnit&) const = default;
};

struct Source {
    std::string fileName;
    Bytes document;
    bool operator==(const Source&) const = default;
};

struct StProgram {
    std::string unitName;
    Bytes tree;
    bool operator==(const StProgram&) const = default;
};

enum ParameterDirection : std::uint8_t { PARAMETER_IN = 0, PARAMETER_OUT = 1, PARAMETER_IN_OUT = 2 };

struct Parameter {
    std::uint8_t direction = PARAMETER_IN;
    std::uint8_t width = 0;
    Operand element;
    bool operator==(const Parameter&) const = default;
};

struct UnitParameters {
    std::string unitName;
    std::vector<Parameter> parameters;
    bool operator==(const UnitParameters&) const = default;
};

struct UserCode {
    std::vector<CodeUnit> units;
    std::vector<Step> steps;
    std::vector<Source> sources;
    std::vector<StProgram> stPrograms;
    std::vector<UnitParameters> parameters;
    bool operator==(const UserCode&) const = default;
};

// Big-endian writer of bodies.
class Writer {
public:
    void U8(std::uint8_t v) { m_out.push_back(v); }
    void U16(std::uint16_t v) { U8(std::uint8_t(v >> 8)), U8(std::uint8_t(v)); }
    void U32(std::uint32_t v) { U16(std::uint16_t(v >> 16)), U16(std::uint16_t(v)); }
    void Raw(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_out.insert(m_out.end(), p, p + n);
    }
    void Text(const std::string& s) {
        U16(std::uint16_t(s.size()));
        Raw(s.data(), s.size());
    }
    void Blob(const Bytes& b) {
        U32(std::uint32_t(b.size()));
        Raw(b.data(), b.size());
    }
    Bytes& Out() { return m_out; }

private:
    Bytes m_out;
};

// Big-endian reader; every read past the end sets the failure flag and yields zeros.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_p(data), m_end(data + size) {}
    bool Ok() const { return m_ok; }
    bool AtEnd() const { return m_p == m_end; }
    std::size_t Left() const { return std::size_t(m_end - m_p); }
    std::uint8_t U8() { return Take(1) ? m_p[-1] : 0; }
    std::uint16_t U16() { return std::uint16_t(U8() << 8 | U8()); }
    std::uint32_t U32() { return std::uint32_t(U16()) << 16 | U16(); }
    bool Raw(void* out, std::size_t n) {
        if (!Take(n))
            return false;
        std::memcpy(out, m_p - n, n);
        return true;
    }
    std::string Text() {
        const std::uint16_t n = U16();
        std::string s(n, '\0');
        Raw(s.data(), n);
        return m_ok ? s : std::string();
    }
    Bytes Blob() {
        const std::uint32_t n = U32();
        if (!m_ok || n > Left()) {
            m_ok = false;
            return {};
        }
        Bytes b(m_p, m_p + n);
        m_p += n;
        return b;
    }
    void Fail() { m_ok = false; }

private:
    bool Take(std::size_t n) {
        if (!m_ok || std::size_t(m_end - m_p) < n) {
            m_ok = false;
            return false;
        }
        m_p += n;
        return true;
    }
    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    bool m_ok = true;
};

using zqm::OpenResult;

// A whole container file of this image version around a body.
inline Bytes Wrap(Kind kind, const Bytes& body) {
    return zqm::Wrap(kind, kImageVersion, body);
}

// Checks a container file of the kind and hands out its body (plain containers only).
inline OpenResult Unwrap(const Bytes& file, Kind kind, Bytes& body) {
    return zqm::Unwrap(file, kind, body);
}

inline void WriteOperand(Writer& w, const Operand& op) {
    w.U8(op.form);
    if (op.form == FORM_TEXT) {
        w.Text(op.text);
    } else if (op.form == FORM_ELEMENT) {
        w.U8(std::uint8_t(op.text.size()));
        w.Raw(op.text.data(), op.text.size());
        w.U32(op.value);
    } else {
        w.U32(op.value);
    }
}

inline Bytes EncodeUserCode(const UserCode& code) {
    Writer w;
    w.Raw(kUserCodeTag, sizeof kUserCodeTag);
    w.U16(kEncodingVersion);
    w.U16(std::uint16_t(code.units.size()));
    for (const CodeUnit& unit : code.units) {
        w.Text(unit.name);
        w.U32(unit.firstStep);
        w.U32(unit.stepCount);
    }
    w.U32(std::uint32_t(code.steps.size()));
    for (const Step& step : code.steps) {
        w.U16(step.code);
        w.U8(std::uint8_t(step.operands.size()));
        for (const Operand& op : step.operands)
            WriteOperand(w, op);
    }
    w.U16(std::uint16_t(code.sources.size()));
    for (const Source& source : code.sources) {
        w.Text(source.fileName);
        w.Blob(source.document);
    }
    if (!code.stPrograms.empty() || !code.parameters.empty()) {
        w.U16(std::uint16_t(code.stPrograms.size()));
        for (const StProgram& program : code.stPrograms) {
            w.Text(program.unitName);
            w.Blob(program.tree);
        }
    }
    if (!code.parameters.empty()) {
        w.U16(std::uint16_t(code.parameters.size()));
        for (const UnitParameters& unit : code.parameters) {
            w.Text(unit.unitName);
            w.U8(std::uint8_t(unit.parameters.size()));
            for (const Parameter& parameter : unit.parameters) {
                w.U8(parameter.direction);
                w.U8(parameter.width);
                WriteOperand(w, parameter.element);
            }
        }
    }
    return std::move(w.Out());
}

// An operand as WriteOperand writes it; a form it does not know fails the reader.
inline Operand ReadOperand(Reader& r) {
    Operand op;
    op.form = OperandForm(r.U8());
    if (op.form == FORM_TEXT) {
        op.text = r.Text();
    } else if (op.form == FORM_ELEMENT) {
        op.text.resize(r.U8());
        r.Raw(op.text.data(), op.text.size());
        op.value = r.U32();
    } else if (op.form == FORM_DECIMAL || op.form == FORM_HEX) {
        op.value = r.U32();
    } else {
        r.Fail();
    }
    return op;
}

// False for a body that is not user code of this encoding, is cut short or carries trailing bytes, or
// whose unit step ranges leave the steps.
inline bool DecodeUserCode(const Bytes& body, UserCode& out) {
    Reader r(body.data(), body.size());
    char tag[4] = {};
    if (!r.Raw(tag, sizeof tag) || std::memcmp(tag, kUserCodeTag, sizeof tag) != 0 ||
        r.U16() != kEncodingVersion)
        return false;
    UserCode code;
    for (std::uint16_t n = r.U16(); r.Ok() && n > 0; --n) {
        CodeUnit unit;
        unit.name = r.Text();
        unit.firstStep = r.U32();
        unit.stepCount = r.U32();
        code.units.push_back(std::move(unit));
    }
    const std::uint32_t steps = r.U32();
    // Each step takes at least three bytes: a count beyond that is a lie, not a reason to allocate.
    if (!r.Ok() || steps > r.Left() / 3)
        return false;
    code.steps.reserve(steps);
    for (std::uint32_t i = 0; r.Ok() && i < steps; ++i) {
        Step step;
        step.code = r.U16();
        for (std::uint8_t n = r.U8(); r.Ok() && n > 0; --n)
            step.operands.push_back(ReadOperand(r));
        code.steps.push_back(std::move(step));
    }
    for (std::uint16_t n = r.U16(); r.Ok() && n > 0; --n) {
        Source source;
        source.fileName = r.Text();
        source.document = r.Blob();
        code.sources.push_back(std::move(source));
    }
    for (std::uint16_t n = r.Ok() && !r.AtEnd() ? r.U16() : 0; r.Ok() && n > 0; --n) {
        StProgram program;
        program.unitName = r.Text();
        program.tree = r.Blob();
        code.stPrograms.push_back(std::move(program));
    }
    for (std::uint16_t n = r.Ok() && !r.AtEnd() ? r.U16() : 0; r.Ok() && n > 0; --n) {
        UnitParameters unit;
        unit.unitName = r.Text();
        for (std::uint8_t k = r.U8(); r.Ok() && k > 0; --k) {
            Parameter parameter;
            parameter.direction = r.U8();
            parameter.width = r.U8();
            parameter.element = ReadOperand(r);
            unit.parameters.push_back(std::move(parameter));
        }
        code.parameters.push_back(std::move(unit));
    }
    if (!r.Ok() || !r.AtEnd())
        return false;
    for (const CodeUnit& unit : code.units) {
        if (unit.firstStep > code.steps.size() || unit.stepCount > code.steps.size() - unit.firstStep)
            return false;
    }
    out = std::move(code);
    return true;
}

// What the controller takes from the POU table: each unit's name, kind and number (the interrupt event of
// an interrupt routine).
enum UnitKind : std::uint8_t { UNIT_MAIN = 0, UNIT_SUBROUTINE = 1, UNIT_INTERRUPT = 2 };

struct UnitEntry {
    std::string name;
    std::uint8_t language = 0;
    std::uint8_t kind = UNIT_MAIN;
    std::int16_t number = 0;
};

// False for a body that is cut short or carries trailing bytes.
inline bool DecodeUnitEntries(const Bytes& body, std::vector<UnitEntry>& out) {
    Reader r(body.data(), body.size());
    r.Text(); // the project description
    std::vector<UnitEntry> units;
    for (std::uint16_t n = r.U16(); r.Ok() && n > 0; --n) {
        UnitEntry unit;
        unit.name = r.Text();
        unit.language = r.U8();
        unit.kind = r.U8();
        unit.number = std::int16_t(r.U16());
        r.U8(); // library mark
        r.U8(); // protection
        r.Text();
        for (std::uint16_t notes = r.U16(); r.Ok() && notes > 0; --notes) {
            r.U32();
            r.Text();
        }
        units.push_back(std::move(unit));
    }
    for (std::uint16_t n = r.U16(); r.Ok() && n > 0; --n)
        r.Text();
    if (!r.Ok() || !r.AtEnd())
        return false;
    out = std::move(units);
    return true;
}

// The times of the system block body (kind 1) that the controller's scan keeps: its first sections are
// the battery-backed ranges (identity 1, twenty words, four more for R on some models), the output
// points (identity 2, nine words), the watchdog (identity 3, ms) and the constant scan (identity 4, ms,
// 0 for none).
struct SystemTimes {
    std::uint16_t watchdogMs = 200;
    std::uint16_t constantScanMs = 0;
};

inline bool DecodeSystemTimes(const Bytes& body, SystemTimes& out) {
    const auto word = [&](std::size_t i) { return zqm::GetU16(body.data() + i * 2); };
    const std::size_t words = body.size() / 2;
    for (const std::size_t outputs : {std::size_t(21), std::size_t(25)}) {
        const std::size_t at = outputs + 10;
        if (at + 4 > words || word(0) != 1 || word(outputs) != 2 || word(at) != 3 || word(at + 2) != 4)
            continue;
        out.watchdogMs = word(at + 1);
        out.constantScanMs = word(at + 3);
        return true;
    }
    return false;
}

} // namespace ucd
