// A wizard plug-in for the host's tests, built in several forms (GUIDE_* definitions). Each form records
// its calls and the context it was given in the record the test names by address in the environment
// variable LADRION_TEST_GUIDE_<name>, so the record outlives the plug-in's unloading.
#include "baslet/core/guiderecords.h"

#include "testguiderecord.h"

#include <QByteArray>

namespace {

TestGuideRecord& Record() {
    static TestGuideRecord unused;
    const QByteArray address = qgetenv("LADRION_TEST_GUIDE_" GUIDE_NAME);
    return address.isEmpty() ? unused : *reinterpret_cast<TestGuideRecord*>(address.toULongLong());
}

[[maybe_unused]] void AddRoutine(tagGuideResult& result, const QString& name, const QStringList& lines,
                                 bool interrupt) {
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

#ifndef GUIDE_NO_ID
Q_DECL_EXPORT quint32 GetGuideID() {
    ++Record().idCalls;
    return GUIDE_ID;
}
#endif

#ifndef GUIDE_NO_INSTRUCTION
Q_DECL_EXPORT int Instruction(tagGuideContext* context, int, tagGuideResult* result) {
    ++Record().runCalls;
    Record().context = *context;
#ifdef GUIDE_RETURNS_ZERO
    AddRoutine(*result, QStringLiteral("NEVER"), {QStringLiteral("LD X0")}, false);
    return 0;
#else
    for (const QString& name : Record().subroutines)
        AddRoutine(*result, name, {QStringLiteral("LD M8000"), QStringLiteral("OUT Y0"), name}, false);
    for (const QString& name : Record().interrupts)
        AddRoutine(*result, name, {QStringLiteral("LD M8000")}, true);
    return 1;
#endif
}
#endif

#ifdef GUIDE_POSITIONING
Q_DECL_EXPORT int ModifyPOS(tagGuideContext* context, tagPOSProgramData* program, tagGuideResult* result) {
    ++Record().modifyCalls;
    Record().context = *context;
    Record().program = *program;
    for (const QString& name : Record().subroutines)
        AddRoutine(*result, name, {QStringLiteral("LD M8000"), QStringLiteral("// ") + name}, false);
    return Record().modifyResult;
}
#endif
}
