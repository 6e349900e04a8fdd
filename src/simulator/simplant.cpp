/*
 * Turns a plant description into a checked PlantSpec and runs the first-order process it describes
 * between two controller elements. ParsePlant splits the text at its commas, decodes the link in
 * the first part and reads the settings from the rest. Plant::Step then takes the output's value
 * through a dead-time queue, a gain and an exponential lag, and writes the result to the input
 * register. The queue, the clock and the lag's value carry over between calls, so Step needs the
 * controller time elapsed since its previous call.
 */
#include "simplant.h"

#include "simscanner.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Sim {

const char* const kPlantHelp =
    "OUT:IN[,gain=G][,tau=S][,dead=S][,offset=V]: a first-order process from the output element OUT (a "
    "word register, or a bit that drives it with 1 while on) to the word register IN, which reads offset + "
    "the lag's value; the lag follows gain x OUT, delayed by dead seconds, with the time constant tau "
    "seconds (0: at once), stepped with the controller clock (gain 1, tau 1, dead 0, offset 0 unless "
    "given)";

namespace {

bool IsWordRegister(const Ref& r) {
    return r.kind == Ref::Element && !r.indexArea &&
           (r.area == AREA_D || r.area == AREA_R || r.area == AREA_W || r.area == AREA_SD);
}

bool IsBit(const Ref& r) {
    return r.kind == Ref::Element && !r.indexArea && ElementMemory::IsBitArea(r.area);
}

// The number must fill the whole text, so "2s" and an empty text fail. from_chars also accepts
// "inf" and "nan", which isfinite turns away.
bool ReadNumber(std::string_view text, double& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

} // namespace

bool ParsePlant(std::string_view text, PlantSpec& spec, std::string& error) {
    PlantSpec s;
    s.text = std::string(text);
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // After the last comma the count is npos, which takes the rest of the text. Even an empty
        // text yields one part, so parts[0] exists; a trailing comma yields an empty part, refused
        // below as no NAME=NUMBER.
        parts.push_back(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    const std::string_view link = parts[0];
    const std::size_t colon = link.find(':');
    if (colon == std::string_view::npos) {
        error = "give the output and the input as OUT:IN";
        return false;
    }
    const std::string out(link.substr(0, colon)), in(link.substr(colon + 1));
    s.output = DecodeOperandText(out);
    s.input = DecodeOperandText(in);
    if (!IsWordRegister(s.output) && !IsBit(s.output)) {
        error = "the output " + out + " is no word register or bit without index";
        return false;
    }
    if (!IsWordRegister(s.input)) {
        error = "the input " + in + " is no word register without index";
        return false;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        const std::size_t equals = part.find('=');
        const std::string_view key = part.substr(0, equals);
        double value = 0;
        if (equals == std::string_view::npos || !ReadNumber(part.substr(equals + 1), value)) {
            error = std::string(part) + " is no NAME=NUMBER";
            return false;
        }
        if (key == "gain") {
            s.gain = value;
        } else if (key == "offset") {
            s.offset = value;
        } else if (key == "tau" || key == "dead") {
            if (value < 0 || value > 86400) {
                error = std::string(key) + " must be from 0 to 86400 seconds";
                return false;
            }
            (key == "tau" ? s.timeConstantS : s.deadTimeS) = value;
        } else {
            error = "unknown " + std::string(key) + " (gain, tau, dead, offset)";
            return false;
        }
    }
    // The caller's spec changes only here, so a failed parse leaves it as it was.
    spec = std::move(s);
    return true;
}

void Plant::Step(ElementMemory& memory, std::uint32_t elapsedUs) {
    Scanner s(memory, 0);
    const double drive = m_spec.output.area <= AREA_S ? (s.Bit(m_spec.output) ? 1.0 : 0.0)
                                                      : double(std::int16_t(s.Value(m_spec.output, 16)));
    m_clockUs += elapsedUs;
    m_delay.emplace_back(m_clockUs, drive);
    // The drive the dead time lets through: the last one given at least that long ago.
    const std::uint64_t deadUs = std::uint64_t(m_spec.deadTimeS * 1e6);
    // Stays 0 until the first drive is as old as the dead time. The matured front entry is kept
    // until its successor matures too: with dead=0.02 and 10 ms steps, at 30 ms the drive from 10
    // ms applies and the one from 20 ms waits.
    double delayed = 0;
    while (!m_delay.empty() && m_delay.front().first + deadUs <= m_clockUs) {
        delayed = m_delay.front().second;
        if (m_delay.size() > 1 && m_delay[1].first + deadUs <= m_clockUs)
            m_delay.pop_front();
        else
            break;
    }
    const double target = m_spec.gain * delayed;
    const double dt = elapsedUs / 1e6;
    // The exact solution for a target held over the step, so the step's length adds no error: tau
    // 1, dt 0.01, state 0 and target 100 give about 0.995. A zero tau is taken apart to avoid
    // dividing by it.
    m_state = m_spec.timeConstantS <= 0 ? target
                                        : target + (m_state - target) * std::exp(-dt / m_spec.timeConstantS);
    // Limits the written value, not m_state: a lag at 40000 reads 32767.
    const double measured = std::clamp(std::round(m_spec.offset + m_state), -32768.0, 32767.0);
    s.SetValue(m_spec.input, 16, std::uint32_t(std::int32_t(measured)));
}

} // namespace Sim
