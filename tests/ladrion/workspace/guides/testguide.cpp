// A wizard plug-in for the host's tests, built in several forms (GUIDE_* definitions). Each form records
// its calls and the context it was given; a test that keeps the library loaded reads the record.
#include "baslet/core/guiderecords.h"

#include "testguiderecord.h"

namespace {

TestGuideRecord g_record;

void AddRoutine(tagGuideResult& result, const QString& name, const QStringList& lines, bool interrupt) {
    QList<tagBaseData> routine;
    for (const QString& text : lines)
        routine.append({0, 0, text});
    if (interrupt)
        result.interrupts[name].lines = routine;
    else
        result.subroutines[name].lines = routine;
}

} // namespace

extern "C" {

Q_DECL_EXPORT TestGuideRecord* TestGuideRecordOf() {
    return &g_record;
}

#ifndef GUIDE_NO_ID
Q_DECL_EXPORT quint32 GetGuideID() {
    ++g_record.idCalls;
    return GUIDE_ID;
}
#endif

#ifndef GUIDE_NO_INSTRUCTION
Q_DECL_EXPORT int Instruction(tagGuideContext* context, int, tagGuideResult* result) {
    ++g_record.runCalls;
    g_record.context = *context;
#ifdef GUIDE_RETURNS_ZERO
    AddRoutine(*result, QStringLiteral("NEVER"), {QStringLiteral("LD X0")}, false);
    return 0;
#else
    for (const QString& name : g_record.subroutines)
        AddRoutine(*result, name, {QStringLiteral("LD M8000"), QStringLiteral("OUT Y0"), name}, false);
    for (const QString& name : g_record.interrupts)
        AddRoutine(*result, name, {QStringLiteral("LD M8000")}, true);
    return 1;
#endif
}
#endif

#ifdef GUIDE_POSITIONING
Q_DECL_EXPORT int ModifyPOS(tagGuideContext* context, tagPOSProgramData* program, tagGuideResult* result) {
    ++g_record.modifyCalls;
    g_record.context = *context;
    g_record.program = *program;
    for (const QString& name : g_record.subroutines)
        AddRoutine(*result, name, {QStringLiteral("LD M8000"), QStringLiteral("// ") + name}, false);
    return g_record.modifyResult;
}
#endif
}
