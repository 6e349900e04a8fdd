// The ST view's calls: keyword statements, the calls of instructions, units and instances with their
// parameter lists, the check of changed lines, and the commands on a name (the cam dialogs or the
// instance's unit, the variable's row in the local table).
#include "ladrion/editors/stcallinfo.h"
#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stlexer.h"
#include "ladrion/editors/stview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/lvtpane.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/codepagehelpers.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "platform/messagebox.h"

namespace {

using Sci = QsciScintillaBase;

constexpr unsigned kUtf8 = 65001;

struct KeywordStatement {
    const char* word;
    const char* text; // null: the word as typed + ";"
    bool ownLine;     // preceded by a line break when not at the line start
};

// The statements that a keyword expands to. The first five are the completion list's templates too.
constexpr KeywordStatement kStatements[] = {
    {"IF", "IF expression1 THEN\r\n\t;\r\nELSIF expression2 THEN\r\n\t;\r\nELSE\r\n\t;\r\nEND_IF;", true},
    {"CASE", "CASE expression OF\r\n\t1: ;\r\n\t2,3: ;\r\n\t4..9: ;\r\nELSE\r\n\t;\r\nEND_CASE;", true},
    {"FOR", "FOR index := 0 TO 9 BY 1 DO\r\n\t;\r\nEND_FOR;", true},
    {"WHILE", "WHILE expression DO\r\n\t;\r\nEND_WHILE;", true},
    {"REPEAT", "REPEAT\r\n\t;\r\nUNTIL expression\r\nEND_REPEAT;", true},
    {"GOTO", "GOTO 0;", false},
    {"LABEL", "LABEL 0:", true},
    {"CONTINUE", nullptr, false},
    {"EXIT", nullptr, false},
    {"RETURN", nullptr, false},
    {"NOT", "A := NOT B;", true},
};
constexpr const char* kBinaryWords[] = {"MOD", "AND", "OR", "XOR"};

// Program units a call may name: subroutines, function blocks and functions.
bool IsCallableUnit(const tagFileProp& entry) {
    // Entries marked as removed stay in the project list, so they have to be passed over here.
    return !entry.bRemoved && IsProgramType(entry.dwType) &&
           (entry.dwCategory == FILE_CATEGORY_SUB || entry.dwCategory == FILE_CATEGORY_FB ||
            entry.dwCategory == FILE_CATEGORY_FC);
}

const tagFileProp* FindCallableUnit(const QList<tagFileProp>* files, const QString& name) {
    if (!files)
        return nullptr;
    for (const tagFileProp& entry : *files) {
        if (IsCallableUnit(entry) && entry.strName.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

// name( + the parameters, each after the first on its own line under the first + );
QString LayoutCall(const QString& name, int column, const QStringList& parameters) {
    const QString opening = name + u'(';
    // The indent puts later parameters under the first: at column 4 with an opening of length 5
    // they start after 9 blanks. Without parameters the result is just the name with an empty pair
    // of parentheses.
    const QString indent(column + g_GetStrCharLen(opening, kUtf8), u' ');
    return opening + parameters.join(QStringLiteral(",\r\n") + indent) + QStringLiteral(");");
}

QString Binding(int direction) {
    return direction == PARAM_IO_IN ? QStringLiteral(" := ") : QStringLiteral(" => ");
}

// The parameters of a unit's call from its local table.
QStringList UnitParameters(const CLVTList& table) {
    QStringList parameters;
    if (table.HasVarSet()) {
        const CCustomVarData* vars = table.GetVarData();
        for (int i = 0; vars && i < vars->GetCount(); ++i) {
            const CVarItem& var = *vars->GetAt(i);
            if (var.m_nIoType != PARAM_IO_TEMP)
                parameters << var.m_strName + Binding(var.m_nIoType);
        }
        return parameters;
    }
    for (int i = 0; i < table.GetSize(); ++i) {
        const CLVTItem& item = *table.GetAt(i);
        // Rows that failed their check or have no name are skipped, so a half-written table still
        // gives a usable parameter list.
        if (item.GetCheckResult() == 0 && item.GetIOType() != PARAM_IO_TEMP && !item.GetValueName().isEmpty())
            parameters << item.GetValueName() + Binding(item.GetIOType()) + QStringLiteral("??");
    }
    return parameters;
}

// A POU_INT or POU_FB caller may not call subroutines, and a POU_FC caller may call neither these
// nor function blocks, which leaves it only functions. Other callers are not restricted here.
bool RefusesCallee(int callerKind, std::uint32_t calleeKind) {
    if (callerKind == CLVTList::POU_INT || callerKind == CLVTList::POU_FB)
        return calleeKind == FILE_CATEGORY_SUB;
    if (callerKind == CLVTList::POU_FC)
        return calleeKind == FILE_CATEGORY_SUB || calleeKind == FILE_CATEGORY_FB;
    return false;
}

// The instance name of a new function-block call; empty when the person cancelled.
QString AskInstanceName(QWidget* parent) {
    // A registered dialog takes precedence over the plain prompt. Both answers are trimmed, so a
    // name of blanks alone counts as cancelled.
    if (HasDialog(dialogkey::kPlcName)) {
        DialogArgs args;
        args.parent = parent;
        args.mode = 1;
        if (OpenRegisteredDialog(dialogkey::kPlcName, args) != platform::IDOK)
            return {};
        return args.results.value(QStringLiteral("text")).toString().trimmed();
    }
    return platform::PromptName(g_language.GetString(QStringLiteral("400")),
                                g_language.GetString(QStringLiteral("401")))
        .value_or(QString())
        .trimmed();
}

} // namespace

// Replaces the typed word by its statement and returns true; for any other word it returns false
// and leaves the text alone. Case is ignored in the comparison.
bool CSTView::CompleteKeyword(QString& word, int notAtLineStart) {
    const QString lineBreak = notAtLineStart ? QStringLiteral("\r\n") : QString();
    if (word == u":=") {
        word = QStringLiteral("var := expression;");
        return true;
    }
    for (const KeywordStatement& statement : kStatements) {
        if (word.compare(QLatin1String(statement.word), Qt::CaseInsensitive) != 0)
            continue;
        // Words without a template keep the typed case: "exit" becomes "exit;", while "if" gives
        // the upper-case template.
        const QString text = statement.text ? QString::fromLatin1(statement.text) : word + u';';
        word = (statement.ownLine ? lineBreak : QString()) + text;
        return true;
    }
    for (const char* binary : kBinaryWords) {
        if (word.compare(QLatin1String(binary), Qt::CaseInsensitive) == 0) {
            // A binary operator needs an assignment around it, so "mod" becomes "A := B mod C;",
            // on a new line unless the word stands at a line start.
            word = lineBreak + QStringLiteral("A := B ") + word + QStringLiteral(" C;");
            return true;
        }
    }
    return false;
}

QStringList CSTView::StatementTemplates() {
    QStringList templates;
    // Only the first five rows are read, by position, so a new statement has to go below them or
    // it pushes a template out of the completion list.
    for (int i = 0; i < 5; ++i)
        templates << QString::fromLatin1(kStatements[i].text);
    return templates;
}

bool CSTView::NamesCallableUnit(const QString& name) const {
    // The keyword takes four letters and one separator, so "CALL Pump" is looked up as "Pump".
    const bool viaCall = name.left(4).compare(u"CALL", Qt::CaseInsensitive) == 0;
    return FindCallableUnit(theApp.GetProjectFiles(), viaCall ? name.mid(5).trimmed() : name) != nullptr;
}

// On input name is the typed word, on success the finished call; every false result leaves it
// unchanged. Project units are looked up first, so a unit hides a catalogue instruction of the
// same name. After CALL only units are accepted. A function block also needs an instance, which is
// asked for and defined along the way.
bool CSTView::BuildCallText(QString& name, int column) {
    // Cleared before any return, so the flag is true only when this very call has defined an
    // instance.
    m_bInstanceCall = false;
    QString target = name;
    const bool viaCall = name.left(4).compare(u"CALL", Qt::CaseInsensitive) == 0;
    if (viaCall)
        target = name.mid(5).trimmed();
    const tagFileProp* found = FindCallableUnit(theApp.GetProjectFiles(), target);
    if (!found) {
        tagCallPOUInfo info;
        // The statements (END_IF, ELSE, UNTIL, ...) have catalogue entries too, but are written, not called.
        if (viaCall || !QueryCallInfo(theApp.GetInstructionDobrin(), target, info) || info.IsStatement())
            return false;
        QStringList parameters;
        for (int i = 0; i < info.CallOperandCount(); ++i) {
            const tagCallOperand& operand = info.operands[i];
            if (info.bNamedParams)
                parameters << operand.strName +
                                  (operand.nDirection == 0 ? QStringLiteral(" := ")
                                                           : QStringLiteral(" => ")) +
                                  (operand.dwFill == 0 ? QStringLiteral("??") : QString());
            else
                parameters << (operand.strName.isEmpty() ? operand.strDescription : operand.strName);
        }
        // Named parameters go one to a line, while positional ones stay on a single line separated
        // by commas.
        name = info.bNamedParams ? LayoutCall(info.strName, column, parameters)
                                 : info.strName + u'(' + parameters.join(u',') + QStringLiteral(");");
        return true;
    }
    // The entry is copied because found points into the project list, and the dialog and the
    // definition below may change that list.
    const tagFileProp entry = *found;
    CSTDoc* doc = GetSTDoc();
    CLVTList* own = doc ? doc->GetLVTList() : nullptr;
    if (own && RefusesCallee(own->m_nPOUType, entry.dwCategory)) {
        platform::MessageBoxByKey(QStringLiteral("211094"), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    // A unit may not call itself.
    if (doc && int(entry.dwFileId) == doc->GetFileId()) {
        platform::MessageBoxByKey(QStringLiteral("211093"), platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    QString called = entry.strName;
    if (entry.dwCategory == FILE_CATEGORY_FB) {
        const CVarStructData* structs = GetStructData();
        const CVarItem* type = structs ? structs->FindStructByName(entry.strName) : nullptr;
        // A function block that would contain the calling unit is refused with the same message as
        // a self-call. This is tested before the instance name is asked for, so nobody types a
        // name for a call that cannot be made.
        if (doc && type && structs->CheckStructLoop(type, theApp.GetFileDisplayName(doc->GetFileId()))) {
            platform::MessageBoxByKey(QStringLiteral("211093"), platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
        const QString instance = AskInstanceName(this);
        if (instance.isEmpty()) {
            return false;
        }
        // The definition is passed as a line of text: unit Pump with instance P1 gives "CALL
        // Pump:P1".
        const int result =
            DefineLineOperands(QStringLiteral("CALL ") + entry.strName + u':' + instance, doc, 1);
        // The test relies on the order of the result values: everything up to STRUCT_VAR_ADDED
        // counts as success, and what lies above it is a refusal with its own message.
        if (result > STRUCT_VAR_ADDED) {
            const QString key = result == STRUCT_VAR_USED   ? QStringLiteral("210631")
                                : result == STRUCT_VAR_LOOP ? QStringLiteral("211038")
                                                            : QStringLiteral("210240");
            platform::MessageBoxByKey(key, platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
        // The call is written with the instance's name, while its parameters still come from the
        // local table of the unit.
        called = instance;
        m_bInstanceCall = true;
    }
    CLVTList table;
    // When the local table cannot be had, the bare name without parentheses is still a valid
    // result.
    if (!GetUnitLVTList(entry, table)) {
        name = called;
        return true;
    }
    name = LayoutCall(called, column, UnitParameters(table));
    return true;
}

// Looks in the document's own variables first, but only in a function block, and then in the
// global data if asked to. A local variable therefore hides a global one of the same name. The
// result is the variable itself and not a copy; BuildInstanceCallText updates it in place.
CVarItem* CSTView::FindInstanceVariable(const QString& name, bool searchGlobal, int* foundGlobal) {
    if (foundGlobal)
        *foundGlobal = 0;
    if (name.isEmpty())
        return nullptr;
    CSTDoc* doc = GetSTDoc();
    const CLVTList* lvt = doc ? doc->GetLVTList() : nullptr;
    if (lvt && lvt->m_nPOUType == CLVTList::POU_FB && lvt->GetVarData()) {
        CVarItem* var = lvt->GetVarData()->FindVarByName(name);
        // A local variable of the right name that fails the type test does not end the search; the
        // global data are still tried.
        if (var && var->SupportType(1))
            return var;
    }
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!searchGlobal || !hub)
        return nullptr;
    // The verifier data are brought up to date first, since the loop below searches them as its
    // second source.
    RebuildVarVerifierData(false);
    for (CCustomVarData* globals : {hub->GetAllVarData(), hub->GetVarVerifierData()}) {
        CVarItem* var = globals ? globals->FindVarByName(name) : nullptr;
        if (var && var->SupportType(1)) {
            if (foundGlobal)
                *foundGlobal = 1;
            return var;
        }
    }
    return nullptr;
}

bool CSTView::BuildInstanceCallText(QString& name, int column) {
    CVarItem* instance = FindInstanceVariable(name, true, nullptr);
    if (!instance)
        return false;
    // The instance is updated before its members are counted, so the parameters are read from the
    // refreshed variable.
    instance->UpdateInitValue(GetStructData());
    instance->UpdateSizeAndOffsetNew();
    QStringList parameters;
    for (int i = 0; i < instance->GetMemberCount(); ++i) {
        const CVarItem& member = *instance->GetMember(i);
        if (member.m_nIoType != PARAM_IO_TEMP)
            parameters << member.m_strName + Binding(member.m_nIoType);
    }
    // The call uses the name as the variable holds it, not as it was typed.
    name = LayoutCall(instance->m_strName, column, parameters);
    return true;
}

// Returns one text for each call in the lines: the name, then the operands separated by blanks.
// With a and b coloured as operands, "ADD(a, , b)" gives "ADD a - b", and empty parentheses give a
// single "-". For an instance the text begins with CALL and its type name. Calls are recognised by
// their lexer style alone, so the lines must have been coloured before.
QStringList CSTView::CollectCallTexts(int from, int to) const {
    QStringList texts;
    const int end = m_pCtrl->LineEnd(to);
    for (int p = m_pCtrl->LineStart(from); p < end; ++p) {
        const int style = int(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, p));
        if ((style != CSTLexer::STYLE_FUNCTION && style != CSTLexer::STYLE_INSTANCE) || IsMonitorText(p))
            continue;
        int start = p;
        int stop = p;
        GetStyleRun(p, style, start, stop);
        const QString name = GetTextRange(start, stop).trimmed();
        // The loop's own increment then lands on the first position after the name, and the same
        // run is not read twice.
        p = stop - 1;
        QString text = name;
        if (style == CSTLexer::STYLE_INSTANCE) {
            int global = 0;
            // The cast is needed because the search may rebuild the verifier data and is therefore
            // not const.
            const CVarItem* instance = const_cast<CSTView*>(this)->FindInstanceVariable(name, true, &global);
            text = QStringLiteral("CALL ") + (instance ? instance->m_strTypeName : name);
        }
        int q = stop;
        while (q < end &&
               (m_pCtrl->Send(Sci::SCI_GETCHARAT, q) == ' ' || m_pCtrl->Send(Sci::SCI_GETCHARAT, q) == '\t'))
            ++q;
        // A name without an opening parenthesis still gives a text, just without operands.
        if (q >= m_pCtrl->TextLength() || m_pCtrl->Send(Sci::SCI_GETCHARAT, q) != '(') {
            texts << text;
            continue;
        }
        // The parameters up to the closing parenthesis: the operand text of each, "-" for an empty one.
        QString operand;
        int depth = 0;
        const int length = m_pCtrl->TextLength();
        // The scan runs to the end of the document and not of the last line, so a call that
        // continues below the range is read whole.
        for (++q; q < length; ++q) {
            const char c = char(m_pCtrl->Send(Sci::SCI_GETCHARAT, q));
            const int at = int(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, q));
            // Monitor values shown inside the text are not part of the program and must not end up
            // in an operand.
            if (IsMonitorText(q))
                continue;
            if (at == CSTLexer::STYLE_OPERATOR && c == '(')
                ++depth;
            // The depth is lowered only at a closing parenthesis. In F(G(x), y) the one after x
            // brings it from 1 back to 0 and the next comma separates; the last one meets 0 and
            // ends the call.
            const bool closes = at == CSTLexer::STYLE_OPERATOR && c == ')' && depth-- == 0;
            if (closes || (depth == 0 && at == CSTLexer::STYLE_OPERATOR && c == ',')) {
                text += u' ' + (operand.trimmed().isEmpty() ? QStringLiteral("-") : operand.trimmed());
                operand.clear();
                if (closes)
                    break;
                continue;
            }
            if (at == CSTLexer::STYLE_CALL_OPERAND || at == CSTLexer::STYLE_VARIABLE ||
                at == CSTLexer::STYLE_VAR_ERROR || at == CSTLexer::STYLE_ELEMENT)
                operand += GetTextRange(q, q + 1);
        }
        // The walk goes on behind the call, so calls nested in its parameters give no text of
        // their own.
        p = std::max(p, q);
        texts << text;
    }
    return texts;
}

// The first argument is the line being left, the second the line gone to. Nothing happens while
// the new line is marked as changed as well.
void CSTView::CheckChangedLines(int from, int to) {
    // Leaving a changed block ends the change: the names it uses that nothing defines are offered.
    auto changed = [this](int line) {
        // Lines outside the document count as unchanged, which stops the two walks below at its
        // first and last line.
        return line >= 0 && line < m_pCtrl->LineCount() &&
               (m_pCtrl->Send(Sci::SCI_MARKERGET, line) & (1 << MARKER_CHANGED));
    };
    if (!changed(from) || changed(to))
        return;
    int first = from;
    while (changed(first - 1))
        --first;
    int last = from;
    while (changed(last + 1))
        ++last;
    // Scintilla colours text only as needed, and CollectCallTexts reads the styles, so everything
    // down to the block's end is coloured first.
    m_pCtrl->Send(Sci::SCI_COLOURISE, 0, m_pCtrl->LineEnd(last));
    const QStringList texts = CollectCallTexts(first, last);
    CSTDoc* doc = GetSTDoc();
    if (!texts.isEmpty() && doc) {
        QStringList names;
        CollectGlobalVarNames(names, true);
        CLVTList* lvt = doc->GetLVTList();
        QList<tagPdoObject> undefined;
        for (const QString& text : texts) {
            // Instances, which begin with CALL, and project units are checked as call targets; the
            // rest are instructions. Both ways add to the same list, so the undefined names are
            // offered once, together.
            if (text.startsWith(QStringLiteral("CALL ")) ||
                FindCallableUnit(theApp.GetProjectFiles(), text.section(u' ', 0, 0)))
                CheckCallTarget(text, names, lvt, undefined);
            else
                ValidateOperand(text, undefined, lvt, names, 1);
        }
        DefineVariables(undefined, doc);
    }
    // The marks go from the whole document, even when no call was found, so the same block is not
    // checked again until it changes.
    m_pCtrl->Send(Sci::SCI_MARKERDELETEALL, MARKER_CHANGED);
}

int CSTView::IdentifierAt(int pos, std::initializer_list<int> styles, int& start, int& end) const {
    // The position before the caret is tried second, so a caret right behind a name still counts
    // as on it: for a name at 8 to 11, position 12 finds it through 11. When neither fits, start
    // and end stay untouched.
    for (const int at : {pos, pos - 1}) {
        if (at < 0 || at >= m_pCtrl->TextLength())
            continue;
        const int style = int(m_pCtrl->Send(Sci::SCI_GETSTYLEAT, at));
        for (const int wanted : styles) {
            if (style == wanted) {
                GetStyleRun(at, style, start, end);
                return style;
            }
        }
    }
    return -1;
}

bool CSTView::CanOpenInstructionDialog() const {
    int start = 0;
    int end = 0;
    const int style = IdentifierAt(m_pCtrl->CaretPosition(),
                                   {CSTLexer::STYLE_FUNCTION, CSTLexer::STYLE_INSTANCE}, start, end);
    // Every instance passes here without a look at its unit; OpenInstructionDialog finds that out
    // and does nothing if there is none.
    if (style == CSTLexer::STYLE_INSTANCE)
        return true;
    const QString name = style < 0 ? QString() : GetTextRange(start, end).trimmed();
    return name.compare(u"MC_RotaryCut", Qt::CaseInsensitive) == 0 ||
           name.compare(u"MC_ChasingCut", Qt::CaseInsensitive) == 0;
}

// For the two cam functions this opens their dialog, if registered. For an instance it opens the
// unit of its type and ties the unit's variables to that instance, so that the table shows its
// addresses.
void CSTView::OpenInstructionDialog() {
    int start = 0;
    int end = 0;
    const int style = IdentifierAt(m_pCtrl->CaretPosition(),
                                   {CSTLexer::STYLE_FUNCTION, CSTLexer::STYLE_INSTANCE}, start, end);
    if (style < 0)
        return;
    const QString name = GetTextRange(start, end).trimmed();
    if (style == CSTLexer::STYLE_FUNCTION) {
        const QString key = name.compare(u"MC_RotaryCut", Qt::CaseInsensitive) == 0 ? dialogkey::kCamFlyCut
                            : name.compare(u"MC_ChasingCut", Qt::CaseInsensitive) == 0
                                ? dialogkey::kCamChasingCut
                                : QString();
        if (!key.isEmpty() && HasDialog(key)) {
            DialogArgs args;
            args.parent = this;
            OpenRegisteredDialog(key, args);
        }
        return;
    }
    int global = 0;
    const CVarItem* instance = FindInstanceVariable(name, true, &global);
    const tagFileProp* entry =
        instance ? FindCallableUnit(theApp.GetProjectFiles(), instance->m_strTypeName) : nullptr;
    if (!entry)
        return;
    // The caller's own path is read before the unit opens: opening may activate another window.
    CSTDoc* doc = GetSTDoc();
    const CLVTList* ownLvt = doc ? doc->GetLVTList() : nullptr;
    const QString ownPath = ownLvt && ownLvt->GetVarData() ? ownLvt->GetVarData()->m_strInstName : QString();
    // The name is copied so that nothing has to be read from instance once the unit has been
    // opened.
    const QString variable = instance->m_strName;
    CMDIDocBase* opened = theApp.OpenProjectFile(entry->dwFileId, 0xFFFF);
    CLVTList* lvt = opened ? opened->GetLVTList() : nullptr;
    CCustomVarData* data = lvt ? lvt->GetVarData() : nullptr;
    if (!data)
        return;
    // The path is cleared first, so a unit opened earlier for another instance does not keep that
    // one's path when the steps below fail.
    data->m_strInstName.clear();
    // A global instance is its own path. A local one is put behind the caller's: Valve inside
    // Line1 gives "Line1.Valve". If the caller has no path itself, the result stays empty and
    // nothing is bound.
    const QString path = global ? variable : ownPath.isEmpty() ? QString() : ownPath + u'.' + variable;
    if (!path.isEmpty()) {
        CDataManageCenter* hub = theApp.GetDataCenter();
        CCustomVarData* globals = hub ? hub->GetAllVarData() : nullptr;
        const CVarItem* bound = globals ? globals->FindVar(path) : nullptr;
        data->UpdateMemberInitValue(GetStructData());
        // The path is stored only when the variable exists in the global data and the addresses
        // were taken over from it.
        if (bound && data->UpdateLvtAddr(*bound))
            data->m_strInstName = path;
    }
    // This is done whether or not the binding worked, because the old path was cleared in either
    // case.
    opened->MarkAllChanged(true);
    if (auto* ladder = qobject_cast<CLDDoc*>(opened))
        ladder->SetAllElementsDirty();
}

bool CSTView::CanGotoLocalVariable() const {
    int start = 0;
    int end = 0;
    // Variables marked as errors qualify too, so one can go to the table from a name that is not
    // yet right.
    return IdentifierAt(m_pCtrl->CaretPosition(), {CSTLexer::STYLE_VARIABLE, CSTLexer::STYLE_VAR_ERROR},
                        start, end) >= 0;
}

void CSTView::GotoLocalVariable() {
    int start = 0;
    int end = 0;
    if (IdentifierAt(m_pCtrl->CaretPosition(), {CSTLexer::STYLE_VARIABLE, CSTLexer::STYLE_VAR_ERROR}, start,
                     end) < 0)
        return;
    QString name = GetTextRange(start, end).trimmed();
    // Members and indexes are cut off, as the table has a row only for the variable:
    // "#Motor[2].Speed" becomes "#Motor".
    name = name.section(u'.', 0, 0).section(u'[', 0, 0);
    // Only names with a leading # are looked up in this document's local table; others are passed
    // on with their name.
    if (!name.startsWith(u'#')) {
        OpenFbVarTable(name);
        return;
    }
    name = name.mid(1);
    CSTDoc* doc = GetSTDoc();
    const CLVTList* lvt = doc ? doc->GetLVTList() : nullptr;
    // A name that is not found leaves row 0, so the pane then goes to its first row.
    int row = 0;
    // The row is the index in whichever form the table has, the variable set or the plain rows;
    // case is ignored in both.
    if (lvt && lvt->HasVarSet()) {
        const CCustomVarData* vars = lvt->GetVarData();
        for (int i = 0; vars && i < vars->GetCount(); ++i) {
            if (vars->GetAt(i)->m_strName.compare(name, Qt::CaseInsensitive) == 0) {
                row = i;
                break;
            }
        }
    } else if (lvt) {
        for (int i = 0; i < lvt->GetSize(); ++i) {
            if (lvt->GetAt(i)->GetValueName().compare(name, Qt::CaseInsensitive) == 0) {
                row = i;
                break;
            }
        }
    }
    // Without an open table pane the command ends quietly, as no pane is opened here.
    if (CLVTPane* pane = doc ? doc->FindLVTView() : nullptr)
        pane->GotoRow(row);
}
