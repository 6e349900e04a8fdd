// The ST view's tips on hovering: an element's or variable's comment, and the parameter table of an
// instruction, unit or instance call (or one parameter's row).
#include "ladrion/editors/stcallinfo.h"
#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stlexer.h"
#include "ladrion/editors/stview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/ladder/ldoperandtext.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"

#include <algorithm>

namespace {

using Sci = QsciScintillaBase;

// One line of a parameter table, already turned into text. Instruction operands, variable sets and
// plain table items are brought to this form, so the table layout and the search for a single
// parameter need not know the source.
struct TipRow {
    QString name;
    QString direction;
    QString type;
    QString comment;
};

// Callers must pass a width no smaller than the text. TipTable does so, as it takes the longest
// text of the column plus 2, which leaves at least two characters to add.
QString Padded(QString text, qsizetype width) {
    g_fAddSpaceChar(text, int(width - text.size()));
    return text;
}

// The title, a rule as long as it and one line per row, each column as wide as its longest text + 2.
QString TipTable(const QString& title, const QList<TipRow>& rows) {
    // With nothing to list, the title stands alone without the rule below it.
    if (rows.isEmpty())
        return title;
    qsizetype names = 0;
    qsizetype directions = 0;
    qsizetype types = 0;
    for (const TipRow& row : rows) {
        names = std::max(names, row.name.size());
        directions = std::max(directions, row.direction.size());
        types = std::max(types, row.type.size());
    }
    // The title "MOV [Move]" has 10 characters and so gets 10 dashes.
    QStringList lines = {title, QString(title.size(), u'-')};
    for (const TipRow& row : rows) {
        QString comment = row.comment;
        // A line break inside a comment would split the row. The pair \r\n is replaced first so
        // that it gives one space and not two.
        comment.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace(u'\n', u' ')
            .replace(u'\r', u' ');
        // With the names "EN" and "Count" the longest is 5, the column is 7 wide and "EN" gets 5
        // spaces. The comment comes last and needs no padding.
        lines << Padded(row.name, names + 2) + Padded(row.direction, directions + 2) +
                     Padded(row.type, types + 2) + comment;
    }
    return lines.join(u'\n');
}

// Temporary variables are not passed in a call, so they get no row. UnitRows applies the same rule
// to plain table items.
void AddVariableRow(QList<TipRow>& rows, const CVarItem& var) {
    if (var.m_nIoType != PARAM_IO_TEMP)
        rows << TipRow{var.m_strName, var.GetIoTypeStr(), var.GetDataTypeName(), var.GetRemark()};
}

// The rows of a subroutine's or function's parameters; false when no such unit reads.
bool UnitRows(const QString& name, QList<TipRow>& rows) {
    // Without a file list the loop runs over an empty one and the result is false.
    const QList<tagFileProp>* files = theApp.GetProjectFiles();
    for (const tagFileProp& entry : files ? *files : QList<tagFileProp>()) {
        // Names match without regard to case. An entry of another category is passed over, so its
        // name can still be found as an instance variable by BuildCallTip.
        if (entry.bRemoved || entry.strName.compare(name, Qt::CaseInsensitive) != 0 ||
            (entry.dwCategory != FILE_CATEGORY_SUB && entry.dwCategory != FILE_CATEGORY_FC))
            continue;
        CLVTList table;
        // The first matching entry decides: if its table cannot be had, later entries are not
        // tried.
        if (!GetUnitLVTList(entry, table))
            return false;
        // A unit's variables are read from its variable set when it has one, otherwise from the
        // plain items below.
        if (table.HasVarSet()) {
            const CCustomVarData* vars = table.GetVarData();
            for (int i = 0; vars && i < vars->GetCount(); ++i)
                AddVariableRow(rows, *vars->GetAt(i));
            return true;
        }
        for (int i = 0; i < table.GetSize(); ++i) {
            const CLVTItem& item = *table.GetAt(i);
            if (item.GetIOType() != PARAM_IO_TEMP && !item.GetValueName().isEmpty())
                rows << TipRow{item.GetValueName(), item.GetIOTypeStr(), item.GetDataTypeStr(),
                               item.GetComment()};
        }
        // True even when no row was added, so that the caller shows the bare title and does not go
        // on to look for an instance.
        return true;
    }
    return false;
}

} // namespace

void CSTView::ShowCallTip(int pos, const QString& name, const QString& member) {
    const QString tip = BuildCallTip(name, member);
    if (tip.isEmpty())
        return;
    const QByteArray bytes = CZQMTextCtrl::ToComponent(tip);
    m_pCtrl->SendScintilla(Sci::SCI_CALLTIPSHOW, uintptr_t(pos), bytes.constData());
    // The highlight is counted in converted bytes, whose number can differ from the characters of
    // the QString. It starts at 0 because the name leads the title, and a parameter's name leads
    // its own row.
    const qsizetype highlighted = CZQMTextCtrl::ToComponent(member.isEmpty() ? name : member).size();
    m_pCtrl->Send(Sci::SCI_CALLTIPSETHLT, 0, long(highlighted));
}

// Tries an instruction, then a project unit, then an instance variable, and the first that knows
// the name supplies title and rows. An empty result means that ShowCallTip shows nothing.
QString CSTView::BuildCallTip(const QString& name, const QString& member) {
    QString title = name;
    QList<TipRow> rows;
    tagCallPOUInfo info;
    if (QueryCallInfo(theApp.GetInstructionDobrin(), name, info)) {
        title = info.strName;
        const QString description = QueryCallDescription(theApp.GetInstructionDobrin(), name);
        if (!description.isEmpty())
            title += QStringLiteral(" [") + description + u']';
        if (member.isEmpty() && info.ShowsReturnValue())
            title += QStringLiteral(" Return");
        // An operand without a name is listed under its description, and the search for a member
        // below then matches that text.
        for (const tagCallOperand& operand : info.operands)
            rows << TipRow{operand.strName.isEmpty() ? operand.strDescription : operand.strName,
                           InstructionDirectionName(quint32(operand.nDirection)),
                           CallTypeText(operand.dwType), operand.strDescription};
    } else if (!UnitRows(name, rows)) {
        const CVarItem* instance = FindInstanceVariable(name, true, nullptr);
        if (!instance)
            return {};
        title = name + QStringLiteral(" [") + instance->m_strTypeName + u']';
        for (int i = 0; i < instance->GetMemberCount(); ++i)
            AddVariableRow(rows, *instance->GetMember(i));
    }
    if (member.isEmpty())
        return TipTable(title, rows);
    // A member that is not among the rows gives no tip at all, not the whole table.
    const auto row = std::find_if(rows.cbegin(), rows.cend(), [&member](const TipRow& each) {
        return each.name.compare(member, Qt::CaseInsensitive) == 0;
    });
    if (row == rows.cend())
        return {};
    return row->name + QStringLiteral("  ") + row->direction + QStringLiteral("  ") + row->type + u'\n' +
           row->comment;
}

void CSTView::OnDwellStart(int pos) {
    // A position at or past the end has no character whose style could be read.
    if (pos < 0 || pos >= m_pCtrl->TextLength())
        return;
    // Scintilla styles text lazily, so styling is brought up to the end of the hovered line before
    // the style at pos is read.
    m_pCtrl->Send(Sci::SCI_COLOURISE, 0, m_pCtrl->LineEnd(m_pCtrl->LineOf(pos)));
    const int style = int(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, pos));
    int start = pos;
    int end = pos;
    GetStyleRun(pos, style, start, end);
    const QString run = GetTextRange(start, end).trimmed();
    switch (style) {
    case CSTLexer::STYLE_ELEMENT:
    case CSTLexer::STYLE_VAR_ERROR:
    case CSTLexer::STYLE_VARIABLE: {
        // Only the part before the first colon is looked up: "X0:Y1" gives "X0", and text without
        // a colon stays whole.
        QString token = run.section(u':', 0, 0);
        // The element style draws upper case without changing the text, so the token is raised to
        // match what is seen.
        if (style == CSTLexer::STYLE_ELEMENT)
            token = token.toUpper();
        CSTDoc* doc = GetSTDoc();
        CLVTList* lvt = doc ? doc->GetLVTList() : nullptr;
        QString comment;
        QString second;
        // A name without "#" is sought in the unit's table first and in the data centre only when
        // that fails. Names with "#" stay local and are looked up without that sign.
        if (!token.startsWith(u'#')) {
            if (!lvt || !lvt->GetCommFromAddr(token, comment, &second)) {
                const CDataManageCenter* hub = theApp.GetDataCenter();
                comment = hub ? hub->GetVarOrElemComment(token) : QString();
            }
        } else if (lvt && lvt->HasVarSet() && lvt->GetVarData()) {
            CVarItem* found = nullptr;
            lvt->GetVarData()->GetOrSetVarComment(token.mid(1), comment, &found, 0);
            if (found)
                second = found->GetDataTypeName();
        } else if (lvt) {
            lvt->GetCommFromName(token.mid(1), comment, &second);
        }
        QString tip = token + QStringLiteral("  ");
        if (!second.isEmpty())
            tip += second + QStringLiteral("  ");
        // The tip appears even when nothing was found, with "--" in place of the comment, as in
        // "#Count  INT  --".
        tip += comment.isEmpty() ? QStringLiteral("--") : comment;
        const QByteArray bytes = CZQMTextCtrl::ToComponent(tip);
        m_pCtrl->SendScintilla(Sci::SCI_CALLTIPSHOW, uintptr_t(pos), bytes.constData());
        m_pCtrl->Send(Sci::SCI_CALLTIPSETHLT, 0, long(CZQMTextCtrl::ToComponent(token).size()));
        break;
    }
    case CSTLexer::STYLE_FUNCTION:
    case CSTLexer::STYLE_INSTANCE:
        ShowCallTip(pos, run, {});
        break;
    case CSTLexer::STYLE_PARAMETER: {
        // The call whose parenthesis encloses the parameter.
        int depth = 0;
        // Walks back from the parameter, counting closed calls. In "F(a, G(b), c := 1)" with the
        // mouse on c, the ")" of G makes depth 1, the "(" of G takes it back to 0, and the "(" of
        // F is the one wanted.
        for (int p = start - 1; p >= 0; --p) {
            const char c = char(m_pCtrl->Send(Sci::SCI_GETCHARAT, p));
            // Parentheses inside strings or comments have another style and do not count.
            if (m_pCtrl->Send(Sci::SCI_GETSTYLEAT, p) != CSTLexer::STYLE_OPERATOR || (c != '(' && c != ')'))
                continue;
            if (c == ')') {
                ++depth;
                continue;
            }
            if (depth-- > 0)
                continue;
            // Blanks may stand between the name and its parenthesis, so the end of the name is
            // found first.
            int nameEnd = p;
            while (nameEnd > 0 && (m_pCtrl->Send(Sci::SCI_GETCHARAT, nameEnd - 1) == ' ' ||
                                   m_pCtrl->Send(Sci::SCI_GETCHARAT, nameEnd - 1) == '\t'))
                --nameEnd;
            int nameStart = 0;
            int stop = 0;
            // The search stops at this parenthesis either way: if no function or instance name
            // precedes it, no tip is shown and outer calls are not tried.
            if (IdentifierAt(nameEnd, {CSTLexer::STYLE_FUNCTION, CSTLexer::STYLE_INSTANCE}, nameStart,
                             stop) >= 0)
                ShowCallTip(pos, GetTextRange(nameStart, stop).trimmed(), run);
            break;
        }
        break;
    }
    default:
        break;
    }
}
