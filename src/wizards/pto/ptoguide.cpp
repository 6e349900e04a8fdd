/*
 * Runs the pulse-train wizard and turns its answers into two subroutines. Run fills one record
 * through the pages and the outline editor, which all work on that same object, and BuildProgram
 * then reads it to write the register table and the pulse instruction. Nothing reaches the result
 * unless the wizard ends with OK.
 */
#include "wizards/pto/ptoguide.h"

#include "wizards/common/endpage.h"
#include "wizards/common/namespage.h"
#include "wizards/common/programlines.h"
#include "wizards/common/wizardframe.h"
#include "wizards/pto/outlinedlg.h"
#include "wizards/pto/ptopages.h"

#include <QApplication>

namespace {

const QString kGuide = QStringLiteral("PTO");

} // namespace

// Any model id not listed, including an unknown one, gets the higher limit.
quint32 tagPTOGuideData::MaxSpeedOf(quint32 modelId) {
    return modelId == 40 || modelId == 50 || modelId == 140 ? 100000 : 200000;
}

int CPTOGuide::Run(tagGuideContext* context, tagGuideResult* result) {
    if (!context || !result)
        return 0;
    // Declared before the pages and the frame, so it is destroyed after them and their pointers to
    // it stay valid.
    tagPTOGuideData record;
    record.nMaxSpeed = tagPTOGuideData::MaxSpeedOf(context->dwModelId);
    CInputSpeedTimePage speeds(record.nMaxSpeed);
    CAssignElemAddrPage table(context->nDFirst, context->nDLast);
    CSubProgramPage names(kGuide, u"PLS_SET"_qs, u"PLS_EXE"_qs, context->names);
    CEndPage end(kGuide);
    CPTOWizardDlg frame(kGuide, u":/pto/frame.png"_qs, QApplication::activeWindow());
    frame.SetRecord(&record);
    // The outline is drawn between the speeds and the table; its Cancel keeps the speeds page.
    frame.SetFirstPageStep([&] {
        // A new editor each time, loaded from the record, so steps confirmed earlier reappear when
        // the user comes back to the speeds page.
        CPTOOutLineDefDlg outline(&frame);
        outline.SetRecord(&record);
        return outline.DoModal() == CPTOOutLineDefDlg::IDOK;
    });
    const int answer = frame.RunPages({{&speeds, CInputSpeedTimePage::IDD},
                                       {&table, CAssignElemAddrPage::IDD},
                                       {&names, CSubProgramPage::IDD},
                                       {&end, CEndPage::IDD}});
    if (answer != CPTOWizardDlg::IDOK)
        return 0;
    BuildProgram(&record, result);
    return 1;
}

// Each step takes four registers, two for speed and two for distance; then come the maximum speed
// in two and the minimum and both times in one each. Two steps from 3000 use 3000 to 3007, then
// 3008, 3010, 3011 and 3012: 13 registers, as TableCount says. Change both together.
void CPTOGuide::BuildProgram(const tagPTOGuideData* record, tagGuideResult* result) {
    if (!record || !result)
        return;
    const tagPTOGuideData& r = *record;
    const qint64 base = r.nTableStart;
    const auto dmov = [](qint64 value, qint64 reg) {
        return QStringLiteral("DMOV %1 D%2").arg(value).arg(reg);
    };
    wizard::CProgramLines param(wizard::ParamHeader(kGuide));
    qint64 reg = base;
    for (const tagPTOStepData& step : r.steps) {
        param.Add(dmov(step.nSpeed, reg)).Add(dmov(step.nDistance, reg + 2));
        reg += 4;
    }
    param.Add(dmov(r.nMaxSpeed, reg))
        .Move(r.nMinSpeed, reg + 2)
        .Move(r.nAccelTime, reg + 3)
        .Move(r.nDecelTime, reg + 4);
    param.StoreAs(*result, r.strParamName);
    wizard::CProgramLines exec(wizard::ExecHeader(kGuide, r.strParamName));
    // With two steps from 3000 on Y0 the line is "PLS 3000 2 Y0".
    exec.Add(QStringLiteral("PLS %1 %2 %3").arg(base).arg(r.steps.size()).arg(r.strPort));
    exec.StoreAs(*result, r.strExecName);
}
