/*
 * Runs the PID wizard and turns its settings into two subroutines. Run keeps the record and the
 * pages on the stack: the pages fill the record one after another, and BuildProgram reads it once
 * the frame ends with IDOK. The first subroutine loads the registers, the second holds the
 * instruction itself.
 */
#include "wizards/pid/pidguide.h"

#include "wizards/common/endpage.h"
#include "wizards/common/namespage.h"
#include "wizards/common/programlines.h"
#include "wizards/common/selectaddrpage.h"
#include "wizards/common/wizardframe.h"
#include "wizards/pid/pidpages.h"

#include <QApplication>

namespace {

const QString kGuide = QStringLiteral("PID");

} // namespace

quint16 tagPIDGuideData::ControlWord() const {
    // The mask keeps the lowest bit of the index. Direction, input alarm and output limit at 1
    // give 1 + 2 + 32 = 35; bits 3 and 4 stay 0.
    const auto bit = [](int index, int position) { return quint16((index & 1) << position); };
    return bit(nDirection, 0) | bit(nInputAlarm, 1) | bit(nOutputAlarm, 2) | bit(nOutputLimit, 5);
}

int CGuide::Run(tagGuideContext* context, tagGuideResult* result) {
    if (!context || !result)
        return 0;
    tagPIDGuideData record;
    CSelectAddrPage addresses(kPIDAddresses, &record.addresses, context->nDFirst, context->nDLast,
                              context->usedRanges);
    CAddrValuePage values;
    CActPage action;
    CActValuePage alarms;
    CParameterPage constants;
    CChildProgNamePage names(kGuide, u"PID_SET"_qs, u"PID_EXE"_qs, context->names);
    CEndPage end(kGuide);
    CPidWizardDlg frame(kGuide, u":/pid/frame.png"_qs, QApplication::activeWindow());
    frame.SetRecord(&record);
    // The order matters: the operands come first because later pages show registers counted from
    // them, and the action page precedes the alarm values, whose edits it switches on or off.
    const int answer = frame.RunPages({{&addresses, CSelectAddrPage::IDD},
                                       {&values, CAddrValuePage::IDD},
                                       {&action, CActPage::IDD},
                                       {&alarms, CActValuePage::IDD},
                                       {&constants, CParameterPage::IDD},
                                       {&names, CChildProgNamePage::IDD},
                                       {&end, CEndPage::IDD}});
    if (answer != CPidWizardDlg::IDOK)
        return 0;
    BuildProgram(&record, result);
    return 1;
}

void CGuide::BuildProgram(const tagPIDGuideData* record, tagGuideResult* result) {
    if (!record || !result)
        return;
    const tagPIDGuideData& r = *record;
    const qint64 s3 = r.addresses.nS3;
    const bool input = r.nInputAlarm == 1;
    wizard::CProgramLines param(wizard::ParamHeader(kGuide));
    // The offsets from S3 match those the pages show; a change has to be made in both places.
    param.Move(r.nTarget, r.addresses.nS1, u"211138"_qs)
        .Move(r.nSampling, s3, u"211157"_qs)
        .Move(r.ControlWord(), s3 + 1, u"211171"_qs)
        .Move(r.nFilter, s3 + 2, u"211159"_qs)
        .Move(r.nGain, s3 + 3, u"211160"_qs)
        .Move(r.nIntegralTime, s3 + 4, u"211161"_qs)
        .Move(r.nDerivativeGain, s3 + 5, u"211162"_qs)
        .Move(r.nDerivativeTime, s3 + 6, u"211163"_qs)
        .Move(input ? r.nInputIncrease : 0, s3 + 15, u"211164"_qs)
        .Move(input ? r.nInputDecrease : 0, s3 + 16, u"211165"_qs);
    // S3+17 and S3+18 serve the output alarm or the output limits. With S3 at 100, an alarm puts
    // increase and decrease in D117 and D118, limits put upper and lower there, and both or
    // neither write 0.
    if (r.nOutputAlarm == 1 && r.nOutputLimit != 1) {
        param.Move(r.nOutputIncrease, s3 + 17, u"211166"_qs).Move(r.nOutputDecrease, s3 + 18, u"211167"_qs);
    } else if (r.nOutputLimit == 1 && r.nOutputAlarm != 1) {
        param.Move(r.nOutputUpper, s3 + 17, u"211168"_qs).Move(r.nOutputLower, s3 + 18, u"211169"_qs);
    } else {
        param.Move(0, s3 + 17, u"211170"_qs).Move(0, s3 + 18, u"211170"_qs);
    }
    param.StoreAs(*result, r.strParamName);
    wizard::CProgramLines exec(wizard::ExecHeader(kGuide, r.strParamName));
    exec.Add(OperandInstruction(kGuide, r.addresses), u"211158"_qs);
    exec.StoreAs(*result, r.strExecName);
}
