#pragma once
// The "MC_RotaryCut" instruction: its constant operands read from and written back into the instruction
// line, and the rotary-knife cam the controller runs for them (master: material in mm over one cut length;
// slave: knife circumference in mm). The arc laws 3 to 5 keep the knife edge on its circle.

#include "ladrion/cam/camlaws.h"
#include "ladrion/cam/sheartable.h"

#include <QString>
#include <QStringList>

#include <optional>

enum RotaryCutControl : int {
    IDC_ROTARY_KNIFE = 1925,
    IDC_ROTARY_SYNC = 1926,
    IDC_ROTARY_K = 1927,
    IDC_ROTARY_CUT = 1928,
    IDC_ROTARY_MODE = 1754,
    IDC_ROTARY_PREVIEW = 1924,
};

struct RotaryCutValues {
    int mode = 0; // -1: none chosen
    double cutLength = 200;
    double knife = 500;
    double sync = 100;
    double k = 1;
};

// The operand tokens of a line: cut at blanks, the part after the last blank kept as the rest.
struct CutLineTokens {
    QStringList tokens; // token 0 the name; each was followed by a blank
    QString rest;
};
CutLineTokens SplitCutLine(const QString& line);

// What a line gives the dialog: a constant operand its text ("%d" or "%f"); a variable or element its
// label "(name)" and the field its default. Fields: 0 mode, then the value operands in token order.
struct CutLineOperands {
    int mode = -2;            // -2: the line sets none; -1: a negative constant; else the index
    bool modeOutside = false; // an integer constant outside the list: its text stays unless a mode is chosen
    QStringList texts;        // one per value operand; empty: the line sets none
    QStringList labels;       // mode first, then the value operands
};
// valueTokens: the token numbers of the value operands (rotary cut 3 to 6).
CutLineOperands ParseCutLine(const QString& line, int modeToken, const QList<int>& valueTokens, int modes);
// The line with its constant and placeholder operands replaced: the mode with "%d" (kept when keepMode),
// each value with "%f", or its integer part with "%d" where the line held an integer constant or the
// operand is an integer one (wholeTokens).
QString RebuildCutLine(const QString& line, int modeToken, int mode, bool keepMode,
                       const QList<int>& valueTokens, const QList<double>& values,
                       const QList<int>& wholeTokens = {});

std::optional<ShearRefusal> RotaryCutValidate(const RotaryCutValues& v);
// False (table untouched) when the values are refused.
bool RotaryCutTable(const RotaryCutValues& v, ShearTable& table);

// The slave offset of an arc segment (shape 3, 4 or 5 of p1, ratio K and knife radius R of p1) at x.
double CamArcOffset(const tagCamLine& p0, const tagCamLine& p1, double x);
// Position, slope and second derivative of an arc segment by finite differences of x / 1000.
CamEvalPoint CamArcEvaluate(const tagCamLine& p0, const tagCamLine& p1, double x);
// n samples at x0 + i·(x1 − x0)/n, i = 1 … n; extremes updated.
void CamArcSample(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                  CamExtremes& extremes, int n);
