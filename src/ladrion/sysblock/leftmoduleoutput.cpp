/*
 * Converts between the analog and digital values of an output in either direction. The mode picks
 * the analog bounds, and an empty analog text selects the direction from digital to analog. Both
 * directions are linear over the same bounds.
 */
#include "ladrion/sysblock/leftmoduleoutput.h"

#include "baslet/core/numberhelpers.h"

#include <QtGlobal>

#include <cmath>

namespace {

constexpr int kDigitalLow = 0;
constexpr int kDigitalHigh = 20000;

double ReadNumber(const QString& text) {
    double value = 0;
    return IsNumberString(text, value) ? value : 0;
}

} // namespace

tagOutputConversion ConvertOutputValue(int modeValue, const QString& analogText, const QString& digitalText,
                                       bool clamp) {
    double low = 0, high = 0;
    switch (modeValue) {
    case 0:
        high = 10;
        break;
    case 1:
        high = 20;
        break;
    case 2:
        low = 4, high = 20;
        break;
    default:
        break;
    }
    tagOutputConversion out;
    if (analogText.trimmed().isEmpty()) {
        // In mode 2 a digital 10000 gives 4 + 0.5 * 16, shown as 12.000000.
        out.digital = qBound(kDigitalLow, int(std::trunc(ReadNumber(digitalText))), kDigitalHigh);
        const double analog =
            low + double(out.digital - kDigitalLow) / (kDigitalHigh - kDigitalLow) * (high - low);
        out.analog = QString::asprintf("%f", analog);
        return out;
    }
    double analog = ReadNumber(analogText);
    out.analog = analogText;
    // In mode 0 an analog 15 becomes 10.000000 and 20000 with clamp; without it the text stays and
    // the digital value is 30000. A mode without a range has both bounds at 0, so clamp turns any
    // nonzero value into 0.
    if (clamp && (analog > high || analog < low)) {
        analog = qBound(low, analog, high);
        out.analog = QString::asprintf("%f", analog);
    }
    // A mode without a range has no digital span to map into.
    if (high > low) {
        const double digital = (analog - low) / (high - low) * (kDigitalHigh - kDigitalLow) + kDigitalLow;
        // Typed values far outside the range stay within what the digital value can hold.
        out.digital = int(std::trunc(qBound(-2147483648.0, digital, 2147483647.0)));
    }
    return out;
}
