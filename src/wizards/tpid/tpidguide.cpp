/*
 * Walks the user through seven wizard pages over one settings record and turns that record into
 * two subroutines. Run keeps the record and the pages on its stack and hands the frame a pointer
 * to the record, which the pages' Collect methods expect to fill. Only an answer of IDOK leads on
 * to BuildProgram, which puts the settings as MOV lines in the first subroutine and the operand
 * instruction in the second.
 */
#include "wizards/tpid/tpidguide.h"

#include "wizards/common/endpage.h"
#include "wizards/common/namespage.h"
#include "wizards/common/programlines.h"
#include "wizards/common/selectaddrpage.h"
#include "wizards/common/wizardframe.h"
#include "wizards/tpid/tpidpages.h"

#include <QApplication>

namespace {

const QString kGuide = QStringLiteral("TPID");

} // namespace

// Only the lowest bit of a setting counts: nDirection and nAutoTune at 1 with the rest at 0 make 1
// + 4 = 5. The pages' m_addresses tables show the same bit numbers, so both must change together.
quint16 tagTPIDGuideData::ControlWord() const {
    const auto bit = [](int index, int position) { return quint16((index & 1) << position); };
    // Proportional in bit 14 and derivative in bit 12: the pairing that programs of earlier versions carry.
    return bit(nDirection, 0) | bit(nEngineering, 1) | bit(nAutoTune, 2) | bit(nInputLimit, 6) |
           bit(nOutputLimit, 7) | bit(nPulse, 9) | bit(nDerivativeOn, 12) | bit(nIntegralOn, 13) |
           bit(nProportionalOn, 14);
}

int CGuide::Run(tagGuideContext* context, tagGuideResult* result) {
    if (!context || !result)
        return 0;
    // Declared before the pages and the frame, which get pointers to it, so that it is destroyed
    // after them.
    tagTPIDGuideData record;
    CSelectAddrPage addresses(kTPIDAddresses, &record.addresses, context->nDFirst, context->nDLast,
                              context->usedRanges);
    CAddrValuePage values;
    COptionPage1 options1;
    COptionPage2 options2;
    COptionPage3 options3(context->nYFirst, context->nYLast);
    CChildProgNamePage names(kGuide, u"TPID_SET"_qs, u"TPID_EXE"_qs, context->names);
    CEndPage end(kGuide);
    CPidWizardDlg frame(kGuide, u":/tpid/frame.png"_qs, QApplication::activeWindow());
    frame.SetRecord(&record);
    const int answer = frame.RunPages({{&addresses, CSelectAddrPage::IDD},
                                       {&values, CAddrValuePage::IDD},
                                       {&options1, COptionPage1::IDD},
                                       {&options2, COptionPage2::IDD},
                                       {&options3, COptionPage3::IDD},
                                       {&names, CChildProgNamePage::IDD},
                                       {&end, CEndPage::IDD}});
    if (answer != CPidWizardDlg::IDOK)
        return 0;
    BuildProgram(&record, result);
    return 1;
}

void CGuide::BuildProgram(const tagTPIDGuideData* record, tagGuideResult* result) {
    if (!record || !result)
        return;
    const tagTPIDGuideData& r = *record;
    const qint64 s3 = r.addresses.nS3;
    // A value counts only while its switch is exactly 1: with nInputLimit 0, an nInputUpper of
    // 12000 is written as 0 to S3+6.
    const auto when = [](int on, qint64 value) { return on == 1 ? value : 0; };
    wizard::CProgramLines param(wizard::ParamHeader(kGuide));
    // The target goes to S1, the rest to the twelve registers S3 to S3+11. The port is written in
    // octal: number 8 with S3 at 100 gives MOV 8#10 D111.
    param.Move(r.nTarget, r.addresses.nS1, u"211138"_qs)
        .Move(r.nSampling, s3, u"211139"_qs)
        .Move(r.ControlWord(), s3 + 1, u"211148"_qs)
        .Move(r.nBand, s3 + 2, u"211140"_qs)
        .Move(r.nIntegral, s3 + 3, u"211142"_qs)
        .Move(r.nDerivative, s3 + 4, u"211143"_qs)
        .Move(when(r.nEngineering, r.nEngineeringRange), s3 + 5, u"211127"_qs)
        .Move(when(r.nInputLimit, r.nInputUpper), s3 + 6, u"211144"_qs)
        .Move(when(r.nInputLimit, r.nInputLower), s3 + 7, u"211145"_qs)
        .Move(when(r.nOutputLimit, r.nOutputUpper), s3 + 8, u"211146"_qs)
        .Move(when(r.nOutputLimit, r.nOutputLower), s3 + 9, u"211147"_qs)
        .Move(when(r.nAutoTune, r.nTuneDeviation), s3 + 10, u"211151"_qs)
        .Add(QStringLiteral("MOV 8#%1 D%2").arg(when(r.nPulse, r.nPulsePort), 0, 8).arg(s3 + 11),
             u"211152"_qs);
    param.StoreAs(*result, r.strParamName);
    // The header takes the parameter subroutine's name, so it must be the name stored just above.
    wizard::CProgramLines exec(wizard::ExecHeader(kGuide, r.strParamName));
    exec.Add(OperandInstruction(kGuide, r.addresses), u"211136"_qs);
    exec.StoreAs(*result, r.strExecName);
}
