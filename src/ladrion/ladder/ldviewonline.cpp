// The ladder view's online and context commands: write, force and release the cursor element's operands,
// add them to monitor tables, open what a CALL or a cam instruction stands for, update a box's parameters,
// name its open parameters, open a function-block instance, and the context menu while monitoring.
#include "ladrion/ladder/ldview.h"

#include "ladrion/ladder/ldcamtable.h"
#include "ladrion/ladder/ldcheckreport.h"
#include "ladrion/ladder/ldoperandqualify.h"
#include "ladrion/ladder/ldparamnaming.h"
#include "ladrion/shell/childframe.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/monitortables.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/elements/varitem.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sysblock/camsetting.h"
#include "baslet/sysblock/sysblockdata.h"
#include "platform/messagebox.h"
#include "platform/widgets/waitcursor.h"

#include <QKeySequence>
#include <QShortcut>

namespace {

// Identifiers of the cam instructions in the instruction descriptions.
constexpr int kCamTableCode = 61877;
constexpr int kFlyCutCode = 61911;
constexpr int kChasingCutCode = 61912;
// A described operand of this type keeps whatever is written for it.
constexpr quint32 kFixedOperandType = 0x4000000;
// The help topic of block comments.
constexpr int kBlockCommentHelpTopic = 0x200CF;

const OperandRecords& Records(const CLDElementPtr& elem) {
    static const OperandRecords kNone;
    return elem ? elem->GetAddrList().GetAddrList() : kNone;
}

QString StoredName(const QString& name) {
    return g_fConvertString(name.toUpper(), 0);
}

QString OperandPath(const QString& name) {
    return InstructionOperandPath(StoredName(name));
}

int InstructionCode(const QString& name) {
    IInstructionDobrin* instructions = theApp.GetInstructionDobrin();
    tagInstructionInfo info;
    if (!instructions || !instructions->GetInstructionInfo(StoredName(name), info))
        return 0;
    return info.nCode;
}

// The unit's variables when it is a function block or function.
CCustomVarData* UnitVars(CLDDoc* doc) {
    CLVTList* locals = doc ? doc->GetLVTList() : nullptr;
    return locals && locals->HasVarSet() ? locals->GetVarData() : nullptr;
}

// "instance." while a function block's instance is watched.
QString InstancePrefix(CLDDoc* doc) {
    const CCustomVarData* vars = UnitVars(doc);
    return vars && !vars->m_strInstName.isEmpty() ? vars->m_strInstName + u'.' : QString();
}

// The text of a record as the instruction writes it.
QString RecordText(const tagSoftAddr* record) {
    if (!record)
        return {};
    return record->m_strSymbol.isEmpty() ? record->m_strName : record->m_strSymbol;
}

// Cam tables come low word first unless the system block says otherwise.
bool CamWordsLowFirst() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub || !hub->GetSysBlock())
        return true;
    const tagSysBlockInfo* info = hub->GetSysBlockInfoPtr();
    return !info || (info->AdvanceSetting.wValue & 0x20) == 0;
}

} // namespace

CLDElementPtr CLDView::GetCursorElement() const {
    CLDDoc* doc = GetLDDoc();
    if (!doc)
        return nullptr;
    if (CLDElementPtr elem = doc->GetElemByCoor(m_cursor.nRow, m_cursor.nCol))
        return elem;
    return doc->FindCoveringElem(m_cursor.nRow, m_cursor.nCol, true);
}

void CLDView::RegisterOnlineCommands() {
    const auto monitoring = [this] { return m_nMonitorState == 1 && !IsUnitLocked(); };
    const auto forceTable = [] {
        CMainFrame* frame = theApp.GetMainFrame();
        return frame ? &frame->GetForceTable() : nullptr;
    };
    const auto canSet = [this, forceTable](bool force) {
        return AnyQualifiesForSetting(Records(GetCursorElement()), force, forceTable(),
                                      theApp.GetHardwareDobrin());
    };
    // A command whose dialog nobody registered offers no item.
    const auto setRule = [monitoring](const QString& dialog, std::function<bool()> rule) {
        return [monitoring, dialog, rule = std::move(rule)](CCmdUI& ui) {
            ui.Show(HasDialog(dialog));
            ui.Enable(HasDialog(dialog) && monitoring() && rule());
        };
    };
    OnCommand(
        ID_FORCE, [this](int) { OpenSetElementDialog(1); },
        setRule(dialogkey::kDebug, [canSet] { return canSet(true); }));
    OnCommand(
        ID_WRITE, [this](int) { OpenSetElementDialog(2); },
        setRule(dialogkey::kDebug, [canSet] { return canSet(false); }));
    OnCommand(
        ID_UNFORCE, [this](int) { OpenSetElementDialog(3); }, setRule(dialogkey::kDebug, [this, forceTable] {
            return forceTable() && AnyForced(Records(GetCursorElement()), *forceTable());
        }));
    OnCommand(
        ID_SET_ELEMENT, [this](int) { OpenSetElementDialog(0); },
        setRule(dialogkey::kSetElement, [canSet] { return canSet(false); }));
    OnCommandRange(kFirstMonitorTableCommand, kFirstMonitorTableCommand + kMonitorTableSlots - 1,
                   [this](int id) { AddToMonitorTable(id); });
    OnCommand(
        ID_FAST_MONITOR, [this](int id) { AddToMonitorTable(id); },
        [this, monitoring](CCmdUI& ui) {
            ui.Enable(monitoring() && HasMonitorableRecord(Records(GetCursorElement())));
        });
    OnCommand(
        ID_OPEN_TARGET, [this](int) { OpenCursorTarget(); },
        [this](CCmdUI& ui) {
            const CMainFrame* frame = theApp.GetMainFrame();
            const CLDElementPtr elem = GetCursorElement();
            const bool target = elem && !elem->IsLine() && elem->GetType() != CLDElement::BlockComm &&
                                (elem->IsCallIns() || elem->GetType() == CLDElement::Inst) &&
                                (elem->IsCallIns() || InstructionCode(elem->GetInstructionName()) != 0);
            const int code = target && !elem->IsCallIns() ? InstructionCode(elem->GetInstructionName()) : 0;
            ui.Enable(!(frame && frame->IsBusy()) && !m_bCompare && target &&
                      (elem->IsCallIns() || code == kCamTableCode || code == kFlyCutCode ||
                       code == kChasingCutCode));
        });
    OnCommand(
        ID_UPDATE_PARAMS, [this](int) { UpdateBoxParameters(); },
        [this](CCmdUI& ui) {
            const CLDElementPtr elem = GetCursorElement();
            ui.Enable(CanEdit() && elem && elem->m_bHasParam && elem->m_nRowSpan > 1);
        });
    OnCommand(
        ID_OPEN_FB_INSTANCE,
        [this](int) { OpenFbVarTable(GetInitialFindText().section(u'.', 0, 0).section(u'[', 0, 0)); },
        [this](CCmdUI& ui) {
            const QString text = GetInitialFindText().section(u'.', 0, 0).section(u'[', 0, 0);
            CDataManageCenter* hub = theApp.GetDataCenter();
            const CCustomVarData* vars = hub ? hub->GetVarVerifierData() : nullptr;
            ui.Enable(!text.isEmpty() && !text.startsWith(u'#') &&
                      text.compare(u"CALL", Qt::CaseInsensitive) != 0 && vars && vars->FindVarByName(text));
        });
    OnCommand(
        ID_ASSIGN_VARIABLES, [this](int) { AssignOpenParameters(); },
        [this](CCmdUI& ui) {
            CDataManageCenter* hub = theApp.GetDataCenter();
            QStringList values;
            if (const CLDElementPtr elem = GetCursorElement(); elem && elem->m_bHasParam)
                elem->GetParamList(values);
            ui.Enable(CanEdit() && hub && hub->IsSupportCustomVar() &&
                      std::any_of(values.begin(), values.end(), IsOpenParamValue));
        });
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WidgetShortcut);
    connect(help, &QShortcut::activated, this, &CLDView::ShowOnlineHelp);
}

void CLDView::ShowOnlineHelp() {
    const CLDElementPtr elem = GetCursorElement();
    if (elem && elem->GetType() == CLDElement::BlockComm) {
        ShowHelpContents();
        ShowHelpIndex(QString::number(kBlockCommentHelpTopic));
    } else if (elem && !elem->IsLine()) {
        ShowHelpIndex(elem->GetInstructionName());
    } else {
        ShowHelpContents();
    }
}

bool CLDView::OpenSetElementDialog(int mode) {
    const CLDElementPtr elem = GetCursorElement();
    if (!elem)
        return false;
    CSoftAddrMap map;
    elem->AppendToMap(&map);
    if (map.IsEmpty())
        return false;
    DialogArgs args{this, mode, {}};
    args.elements = &map;
    if (mode != 0)
        return OpenRegisteredDialog(dialogkey::kDebug, args) == platform::IDOK;
    // The operand under the cursor is preselected; a CALL's first operand is the called unit.
    const bool call = elem->IsCallIns();
    const int selected = elem->m_nSelParam > (call ? 1 : 0) ? elem->m_nSelParam - 1 : (call ? 1 : 0);
    args.results[QStringLiteral("selected")] = selected;
    OpenRegisteredDialog(dialogkey::kSetElement, args);
    return true;
}

void CLDView::OnMonitorDoubleClick() {
    const CLDElementPtr elem = GetCursorElement();
    if (!elem)
        return;
    if (elem->m_nSelParam > (elem->IsCallIns() ? 1 : 0))
        OpenSetElementDialog(0);
    else
        RunCommand(ID_OPEN_TARGET);
}

void CLDView::AddToMonitorTable(int command) {
    for (const auto& [name, type] :
         MonitorTableEntries(Records(GetCursorElement()), InstancePrefix(GetLDDoc())))
        AddElemsToMonitorTable(command, name, type);
}

void CLDView::OpenCursorTarget() {
    const CLDElementPtr elem = GetCursorElement();
    if (!elem || elem->IsLine())
        return;
    if (elem->GetType() == CLDElement::BlockComm) {
        if (m_nMonitorState == 0)
            OpenBlockCommentDialog(elem);
        return;
    }
    if (elem->IsCallIns()) {
        OpenCallTarget(elem);
        return;
    }
    const int code = InstructionCode(elem->GetInstructionName());
    if (code == kCamTableCode)
        ShowCamTable(elem);
    else if (code == kFlyCutCode || code == kChasingCutCode)
        OpenCutDialog(elem, code);
    else if (m_nMonitorState == 0)
        OpenInstructionDialog(0, elem->GetWholeInstruction());
}

bool CLDView::OpenCallTarget(const CLDElementPtr& elem) {
    const QString target = elem->GetFbTitle(true);
    const QString unit = target.section(u':', 0, 0);
    const QString instance = target.section(u':', 1);
    CMDIDocBase* opened = nullptr;
    for (const tagFileProp& entry : ProjectEntries()) {
        const bool callable = entry.dwCategory == FILE_CATEGORY_SUB || entry.dwCategory == FILE_CATEGORY_FB ||
                              entry.dwCategory == FILE_CATEGORY_FC;
        if (callable && !entry.bRemoved && entry.strName.compare(unit, Qt::CaseInsensitive) == 0) {
            opened = theApp.OpenProjectFile(entry.dwFileId);
            break;
        }
    }
    if (!opened)
        return false;
    CLVTList* calledLocals = opened->GetLVTList();
    CCustomVarData* calledVars = calledLocals ? calledLocals->GetVarData() : nullptr;
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!instance.isEmpty() && calledVars && hub) {
        calledVars->m_strInstName.clear();
        // An instance inside a watched function block is that block's member; any other is a user variable.
        QString name = instance;
        const CCustomVarData* ownVars = UnitVars(GetLDDoc());
        if (const CLVTList* locals = GetLDDoc()->GetLVTList();
            locals && locals->m_nPOUType == CLVTList::POU_FB && ownVars &&
            !ownVars->m_strInstName.isEmpty() && ownVars->FindVarByName(instance))
            name = ownVars->m_strInstName + u'.' + instance;
        const CCustomVarData* userVars = hub->GetAllVarData();
        const CVarItem* var = userVars ? userVars->FindVar(name) : nullptr;
        if (var && calledVars->UpdateMemberInitValue(hub->GetStructData()) && calledVars->UpdateLvtAddr(*var))
            calledVars->m_strInstName = name;
    }
    opened->MarkAllChanged(true);
    if (auto* ladder = qobject_cast<CLDDoc*>(opened))
        ladder->SetAllElementsDirty();
    return true;
}

void CLDView::ShowCamTable(const CLDElementPtr& elem) {
    QString count;
    QString table;
    if (m_nMonitorState == 1) {
        CSoftAddrMap map;
        elem->AppendToMap(&map);
        count = RecordText(map.Find(QStringLiteral("1")));
        table = RecordText(map.Find(QStringLiteral("2")));
    } else {
        QStringList params;
        elem->GetParamList(params);
        count = params.value(1);
        table = params.value(2);
    }
    if (count.isEmpty() || table.isEmpty())
        return;
    const CCustomVarData* locals = UnitVars(GetLDDoc());
    CCamSetting cam;
    const QString failure = ReadCamTable(
        count, table, CamWordsLowFirst(),
        [locals](const QString& operand, int words, QVector<std::uint16_t>& out) {
            return ReadSeriesWords(operand, words, &out, locals);
        },
        cam);
    if (!failure.isEmpty()) {
        platform::MessageBoxByKey(failure, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    DialogArgs args{this, 0, {}};
    args.cam = &cam;
    OpenRegisteredDialog(dialogkey::kCamElectronic, args);
}

void CLDView::OpenCutDialog(const CLDElementPtr& elem, int code) {
    QString text = elem->GetWholeInstruction();
    if (m_nMonitorState == 1) {
        CSoftAddrMap map;
        elem->AppendToMap(&map);
        QStringList words{elem->GetInstructionName()};
        for (int i = 0; i < map.GetCount(); ++i) {
            const QString word = RecordText(map.Find(QString::number(i)));
            words << (word.isEmpty() ? QStringLiteral("0") : word);
        }
        text = words.join(u' ');
    }
    DialogArgs args{this, m_nMonitorState, {{QStringLiteral("instruction"), text}}};
    if (OpenRegisteredDialog(code == kFlyCutCode ? dialogkey::kCamFlyCut : dialogkey::kCamChasingCut, args) !=
        platform::IDOK)
        return;
    if (const QString changed = args.results.value(QStringLiteral("instruction")).toString();
        !changed.isEmpty())
        ApplyInstructionText(changed);
}

bool CLDView::ApplyInstructionText(const QString& text) {
    CLDDoc* doc = GetLDDoc();
    const std::unique_ptr<tagCheckResult> result = CheckInstructionLine(::GetILVerifier(true), text);
    if (!doc || !result)
        return false;
    result->bKeep = 1;
    doc->SetCursor(m_cursor.nRow, m_cursor.nCol);
    if (!doc->ApplyInput(*result, true, true))
        return false;
    doc->MarkAllChanged(true);
    Refresh(true, false, false);
    return true;
}

void CLDView::UpdateBoxParameters() {
    const CLDElementPtr elem = GetCursorElement();
    CLDDoc* doc = GetLDDoc();
    if (!elem || !doc || !elem->m_bHasParam)
        return;
    const CWaitCursor wait;
    if (elem->IsCallIns()) {
        const QString title = elem->GetFbTitle(true);
        const QString callee = title.section(u':', 0, 0);
        const qsizetype colon = title.indexOf(u':');
        const QString wanted = colon < 0 ? title : title.left(colon + 1);
        for (const tagFileProp& entry : ProjectEntries()) {
            if (entry.dwType != FILE_TYPE_LD || entry.dwLibrary || entry.bRemoved)
                continue;
            CMDIDocBase* shown = nullptr;
            if (CChildFrame* frame = FindFileFrame(int(entry.dwFileId)))
                shown = qobject_cast<CMDIDocBase*>(frame->GetActiveDocument());
            if (!shown) {
                // A closed unit opens only when it calls the unit; protected ones stay as they are.
                if (entry.dwProtect != FILE_PROTECT_NONE && !theApp.IsUnitUnlocked(entry.dwFileId))
                    continue;
                CLDData data;
                if (!data.OpenFile(entry.strPath, int(entry.dwLibrary)) ||
                    data.FindInProg(entry.strPath, wanted, 0, 0, nullptr, 0) <= 0)
                    continue;
                shown = theApp.OpenProjectFile(entry.dwFileId);
            }
            if (auto* ladder = qobject_cast<CLDDoc*>(shown))
                ladder->UpdateCallInstructions(callee);
        }
        Refresh(true, false, false);
        return;
    }
    IInstructionDobrin* instructions = theApp.GetInstructionDobrin();
    QStringList descriptions;
    QStringList names;
    if (!instructions ||
        !instructions->GetOperandTexts(OperandPath(elem->GetInstructionName()), descriptions, names))
        return;
    QStringList values;
    elem->GetParamList(values);
    QStringList words{elem->GetInstructionName()};
    for (const QString& name : std::as_const(names)) {
        QString value = QStringLiteral("-");
        for (int i = 0; i < elem->m_arrParamName.size() && i < values.size(); ++i) {
            if (elem->m_arrParamName.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                value = values.at(i);
                break;
            }
        }
        words << value;
    }
    const QString text = words.join(u' ');
    if (text.compare(elem->GetWholeInstruction(), Qt::CaseInsensitive) == 0)
        return;
    const std::unique_ptr<tagCheckResult> result = CheckInstructionLine(::GetILVerifier(true), text);
    if (!result)
        return;
    result->bKeep = 1;
    doc->SetCursor(m_cursor.nRow, m_cursor.nCol);
    if (doc->InsertElement(*result, true, nullptr, 0, false, true)) {
        doc->UpdateTitle();
        doc->MarkAllChanged(true);
        Refresh(true, false, false);
    }
}

bool CLDView::AssignOpenParameters() {
    CLDDoc* doc = GetLDDoc();
    CLDElementPtr elem = GetCursorElement();
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!doc || !elem || !elem->m_bHasParam || !hub)
        return false;
    const bool call = elem->IsCallIns();
    IInstructionDobrin* instructions = theApp.GetInstructionDobrin();
    QList<quint32> types;
    if (!call && instructions) {
        QList<quint32> directions;
        instructions->GetOperandTypes(OperandPath(elem->GetInstructionName()), types, directions);
        QStringList values;
        elem->GetParamList(values);
        if (values.size() != types.size()) {
            UpdateBoxParameters();
            elem = GetCursorElement();
            if (!elem)
                return false;
        }
    }
    CCustomVarData* pool = UnitVars(doc);
    const QString localMark = pool ? QStringLiteral("#") : QString();
    if (!pool) {
        RebuildVarVerifierData(false);
        pool = hub->GetVarVerifierData();
    }
    const QString name = elem->GetInstructionName();
    const QString prefix = call ? QString() : name + u'_';
    QStringList values;
    elem->GetParamList(values);
    QList<tagBoxParam> params;
    for (int i = call ? 1 : 0; i < values.size(); ++i)
        params.append(
            {elem->m_arrParamName.value(i), values.at(i), (types.value(i) & kFixedOperandType) != 0});
    const int suffix = FindFreeParamSuffix(
        prefix, params, [pool](const QString& candidate) { return pool && pool->FindVarByName(candidate); });
    QStringList words{name};
    if (call)
        words << values.value(0);
    words << NameOpenParams(localMark, prefix, params, suffix);
    const QString text = words.join(u' ');
    if (DefineLineVariables(text, doc, 0) != 1)
        return false;
    return ApplyInstructionText(text);
}
