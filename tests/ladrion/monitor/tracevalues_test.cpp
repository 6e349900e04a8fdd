// The trace's value rules: the trigger test, number texts and the types an element
// channel takes when renamed.
#include "ladrion/monitor/tracevalues.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/oscilloelem.h"
#include "baslet/elements/oscillovalues.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Gives the raw 32-bit word of a REAL sample. Copying the bytes is the well-defined way to do it,
// where a pointer cast would break the aliasing rules.
std::uint32_t FloatBits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(TraceValues, TriggerConditionsInTheChannelsType) {
    const double real01 = OscilloRawToValue(FloatBits(0.1f), ZQM_DATA_REAL);
    struct Case {
        double value;
        double trigger;
        int condition;
        int type;
        bool fires;
    };
    const Case cases[] = {
        {101, 100, 0, ZQM_DATA_DINT, true},
        {100, 100, 0, ZQM_DATA_DINT, false},
        {100 + 1e-10, 100, 1, ZQM_DATA_DINT, true},
        {99, 100, 2, ZQM_DATA_DINT, true},
        {100, 100, 3, ZQM_DATA_DINT, true},
        {100, 100, 4, ZQM_DATA_DINT, true},
        {100, 100, 5, ZQM_DATA_DINT, false},
        {3, 2.5, 0, ZQM_DATA_INT, true}, // a fraction stays one for a whole-number channel
        {2, 2.5, 1, ZQM_DATA_INT, false},
        // The REAL sample of 0.1 is the float nearest the typed 0.1.
        {real01, 0.1, 1, ZQM_DATA_REAL, true},
        {real01, 0.1, 0, ZQM_DATA_REAL, false},
        {real01, 0.1, 4, ZQM_DATA_REAL, true},
        {OscilloRawToValue(FloatBits(-2.7f), ZQM_DATA_REAL), -2.7, 1, ZQM_DATA_REAL, true},
        {real01, 0.1, 1, ZQM_DATA_DINT, false},
        {3e38, 1e300, 2, ZQM_DATA_REAL, true},
        {3e38, -1e300, 0, ZQM_DATA_REAL, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TestTraceTrigger(c.value, c.trigger, c.condition, c.type), c.fires)
            << c.value << ' ' << c.condition << ' ' << c.trigger << " type " << c.type;
}

TEST(TraceValues, NumberTexts) {
    // Shortest texts read back as the same double.
    for (double v : {1e-7, 70000.0, 0.1, -3.25, 1e300})
        EXPECT_EQ(ReadNumberText(ShortestNumberText(v)), v);
    EXPECT_EQ(ReadNumberText(u"1e3"_qs), 1000);
    // Text that is no number reads as 0, so a caller can't tell it from a typed 0.
    EXPECT_EQ(ReadNumberText(u"abc"_qs), 0);
}

// The previous type stays if the area allows it; otherwise the area's own type takes its place.
// For C the number matters too: C10 turns DINT into INT, while C250 turns INT into DINT. LM and V
// yield 0, no type at all.
TEST(TraceValues, ElementTypesKeepWhatTheAreaAllows) {
    struct Case {
        const char* area;
        std::uint32_t number;
        int previous;
        int expected;
    };
    const Case cases[] = {
        {"D", 100, ZQM_DATA_BOOL, ZQM_DATA_INT},
        {"C", 250, ZQM_DATA_BOOL, ZQM_DATA_BOOL},
        {"C", 250, ZQM_DATA_INT, ZQM_DATA_DINT},
        {"C", 10, ZQM_DATA_DINT, ZQM_DATA_INT},
        {"X", 10, ZQM_DATA_REAL, ZQM_DATA_BOOL},
        {"SD", 1, ZQM_DATA_REAL, ZQM_DATA_INT},
        {"D", 0, ZQM_DATA_REAL, ZQM_DATA_REAL},
        {"T", 3, ZQM_DATA_BOOL, ZQM_DATA_BOOL},
        {"LM", 0, ZQM_DATA_BOOL, 0},
        {"V", 0, ZQM_DATA_INT, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TraceElementType(QString::fromLatin1(c.area), c.number, c.previous), c.expected)
            << c.area << c.number;
    // C200 itself already belongs to the DINT side, so INT is missing from its choices.
    EXPECT_EQ(TraceTypeChoices(u"C"_qs, 200), u"BOOL|DINT|REAL"_qs);
    EXPECT_EQ(TraceTypeChoices(u"X"_qs, 0), QString());
}

// An axis is shown as Axis2 with its parameter's text, though the stored name is AXIS2. A variable
// loses everything from the # on.
TEST(TraceValues, DisplayNames) {
    tagOscilloElem axis;
    axis.strName = u"AXIS2"_qs;
    axis.wAxisParam = 17;
    EXPECT_EQ(TraceChannelDisplayName(axis), u"Axis2(Input1-ActPosition)"_qs);
    tagOscilloElem variable;
    variable.strName = u"Speed#0001A000"_qs;
    EXPECT_EQ(TraceChannelDisplayName(variable), u"Speed"_qs);
}

} // namespace
