/*
 * Plays a CANopen master on the element memory. LoadCanopenScenario turns a text file into a
 * scenario, Tick copies that scenario's state into the status registers, and OnRequest takes the
 * requests the PC stores. An NMT request is finished at once, while an SDO waits in m_pending
 * until a Tick at or after its due time calls Finish. The master works on its own copy of the
 * scenario, so object writes and state changes stay until SetScenario replaces it.
 */
#include "simcanopen.h"

#include "simelements.h"
#include "simlayout.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>

namespace Sim {

namespace {

constexpr int kSdLoad = 347, kSdEmcyNode = 348, kSdRequestNode = 354, kSdRequest = 361;
constexpr int kSdErrorLow = 362, kSdErrorNode = 365, kStateBase = 7800;
constexpr int kNoAnswer = 255;
constexpr std::uint32_t kAbortTimeout = 0x05040000, kAbortNoObject = 0x06020000;
constexpr std::uint32_t kAbortWriteOnly = 0x06010001, kAbortReadOnly = 0x06010002, kAbortSize = 0x06070010;

// Bytes of an object type: codes 2 and 5 take one, 3 and 6 take two, the rest, 4 and 7 in a loaded
// scenario, take four.
int TypeBytes(int type) {
    return type == 2 || type == 5 ? 1 : type == 3 || type == 6 ? 2 : 4;
}

bool Number(const QString& text, long long& value, long long min, long long max) {
    bool ok = false;
    // Base 0 follows the C notation: 0x10 is 16 and 010 is 8. The value is stored even when the
    // range test then fails, so callers must look at the result first.
    value = text.toLongLong(&ok, 0);
    return ok && value >= min && value <= max;
}

} // namespace

QString CanopenScenarioHelp() {
    return QStringLiteral(
        "CANopen scenario (--canopen FILE), one statement a line, # starts a comment:\n"
        "  node ID STATE                           a device and its NMT state (0, 4, 5 or 127)\n"
        "  silent ID                               a device that does not answer\n"
        "  object ID INDEX SUB TYPE ACCESS VALUE   an object (TYPE the EDS codes 2-7, ACCESS ro, wo or rw)\n"
        "  load PERCENT                            the measured bus load\n"
        "  emcy ID CODE ERRREG B0 B1 B2 B3 at MS   an emergency, reported MS after start\n"
        "  sdoerror ID STEP CODE32                 the start-up SDO error\n"
        "  sdo-delay MS                            the time an SDO takes, 50 by default\n"
        "The master reports SD347 load, SD348-SD352 the last emergency, SD362/SD363 and SD365/SD366 the "
        "start-up error, D7800 its own state and D(7800+n) node n's (255: no answer); SD361 starts a request "
        "with SD354-SD360: 257 read, 256 write, 258-262 NMT.\n");
}

bool LoadCanopenScenario(const QString& path, CanopenScenario& s, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QTextStream in(&file);
    int lineNumber = 0;
    while (!in.atEnd()) {
        ++lineNumber;
        QString line = in.readLine();
        // The text from the first # on is dropped. A line holding nothing but a comment gives no
        // words and is skipped, yet it still counts for the line number in an error.
        line = line.left(line.indexOf(QLatin1Char('#')) < 0 ? line.size() : line.indexOf(QLatin1Char('#')));
        const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (w.isEmpty())
            continue;
        // Returns false so that a statement can end the load with return fail(...). Statements of
        // earlier lines have gone into s by then and stay there.
        auto fail = [&](const char* why) {
            error = QStringLiteral("line %1: %2").arg(lineNumber).arg(QLatin1String(why));
            return false;
        };
        long long a = 0, b = 0, c = 0, d = 0;
        const QString& kind = w[0];
        if (kind == QLatin1String("node")) {
            if (w.size() != 3 || !Number(w[1], a, 1, 127) || !Number(w[2], b, 0, 127) ||
                (b != 0 && b != 4 && b != 5 && b != 127))
                return fail("node ID STATE (state 0, 4, 5 or 127)");
            s.states[int(a)] = int(b);
        } else if (kind == QLatin1String("silent")) {
            if (w.size() != 2 || !Number(w[1], a, 1, 127))
                return fail("silent ID");
            s.silent.insert(int(a));
        } else if (kind == QLatin1String("object")) {
            // value(5) gives an empty string when the line has fewer words, so the access can be
            // read before the word count is tested. The bits are those of Object::access: 1
            // readable, 2 writable, and 0 here marks an unknown word.
            const QString access = w.value(5).toLower();
            const int bits = access == QLatin1String("ro")   ? 1
                             : access == QLatin1String("wo") ? 2
                             : access == QLatin1String("rw") ? 3
                                                             : 0;
            if (w.size() != 7 || !Number(w[1], a, 1, 127) || !Number(w[2], b, 0, 0xFFFF) ||
                !Number(w[3], c, 0, 255) || !Number(w[4], d, 2, 7) || !bits)
                return fail("object ID INDEX SUB TYPE ACCESS VALUE");
            long long value = 0;
            // The range spans signed and unsigned 32-bit numbers, so -1 and 0xFFFFFFFF store the
            // same bits. The value is not narrowed to the width of its type here.
            if (!Number(w[6], value, -0x80000000LL, 0xFFFFFFFFLL))
                return fail("object value out of 32 bits");
            s.objects[{int(a), int(b), int(c)}] = {int(d), bits, std::uint32_t(value)};
        } else if (kind == QLatin1String("load")) {
            if (w.size() != 2 || !Number(w[1], a, 0, 100))
                return fail("load PERCENT");
            s.load = int(a);
        } else if (kind == QLatin1String("emcy")) {
            CanopenScenario::Emergency e;
            long long bytes[4] = {};
            // The word count has to be tested first, as w[1] to w[9] exist only when there are ten
            // words.
            if (w.size() != 10 || w[8] != QLatin1String("at") || !Number(w[1], a, 1, 127) ||
                !Number(w[2], b, 0, 0xFFFF) || !Number(w[3], c, 0, 255) || !Number(w[4], bytes[0], 0, 255) ||
                !Number(w[5], bytes[1], 0, 255) || !Number(w[6], bytes[2], 0, 255) ||
                !Number(w[7], bytes[3], 0, 255) || !Number(w[9], d, 0, 86400000))
                return fail("emcy ID CODE ERRREG B0 B1 B2 B3 at MS");
            e.node = int(a);
            e.code = int(b);
            e.errorRegister = int(c);
            for (int i = 0; i < 4; ++i)
                e.bytes[i] = std::uint8_t(bytes[i]);
            e.atMs = int(d);
            s.emergencies.push_back(e);
        } else if (kind == QLatin1String("sdoerror")) {
            if (w.size() != 4 || !Number(w[1], a, 1, 127) || !Number(w[2], b, 1, 0xFFFF) ||
                !Number(w[3], c, 0, 0xFFFFFFFFLL))
                return fail("sdoerror ID STEP CODE32");
            s.errorNode = int(a);
            s.errorStep = int(b);
            s.errorCode = std::uint32_t(c);
        } else if (kind == QLatin1String("sdo-delay")) {
            if (w.size() != 2 || !Number(w[1], a, 0, 600000))
                return fail("sdo-delay MS");
            s.sdoDelayMs = int(a);
        } else {
            return fail("unknown statement");
        }
    }
    return true;
}

void CanopenMaster::Tick(ElementMemory& m, std::uint64_t nowUs, bool running) {
    // The load reads 0 while the program is stopped, whatever the scenario gives.
    m.SetWord(AREA_SD, kSdLoad, std::uint16_t(running ? m_scenario.load : 0));
    const CanopenScenario::Emergency* last = nullptr;
    // Picks the latest emergency already due; of two with the same time the later line of the file
    // wins. With emergencies at 100 and 500 ms and nowUs at 300000, the first is due (100000) and
    // the second is not (500000).
    for (const CanopenScenario::Emergency& e : m_scenario.emergencies)
        if (std::uint64_t(e.atMs) * 1000 <= nowUs && (!last || e.atMs >= last->atMs))
            last = &e;
    // Until the first emergency is due, its registers are left as they are.
    if (last) {
        m.SetWord(AREA_SD, kSdEmcyNode, std::uint16_t(last->node));
        m.SetWord(AREA_SD, kSdEmcyNode + 1, std::uint16_t(last->code));
        m.SetWord(AREA_SD, kSdEmcyNode + 2, std::uint16_t(last->errorRegister));
        // The lower-numbered byte goes into the low half of the word: bytes 0x12 and 0x34 give
        // 0x3412.
        m.SetWord(AREA_SD, kSdEmcyNode + 3, std::uint16_t(last->bytes[0] | last->bytes[1] << 8));
        m.SetWord(AREA_SD, kSdEmcyNode + 4, std::uint16_t(last->bytes[2] | last->bytes[3] << 8));
    }
    // Low word first: an error code of 0x06020000 puts 0 into SD362 and 0x0602 into SD363.
    m.SetWord(AREA_SD, kSdErrorLow, std::uint16_t(m_scenario.errorCode));
    m.SetWord(AREA_SD, kSdErrorLow + 1, std::uint16_t(m_scenario.errorCode >> 16));
    m.SetWord(AREA_SD, kSdErrorNode, std::uint16_t(m_scenario.errorNode));
    m.SetWord(AREA_SD, kSdErrorNode + 1, std::uint16_t(m_scenario.errorStep));
    // The master's own NMT state: operational (5) in RUN, pre-operational (127) otherwise.
    m.SetWord(AREA_D, kStateBase, running ? 5 : 127);
    // A node whose reset has run out comes up pre-operational. This stands before the loop over
    // the nodes so that their registers show the new state in the same tick.
    for (auto it = m_resetUntil.begin(); it != m_resetUntil.end();) {
        if (it->second <= nowUs) {
            m_scenario.states[it->first] = 127;
            it = m_resetUntil.erase(it);
        } else {
            ++it;
        }
    }
    for (int n = 1; n <= 63; ++n) {
        const auto state = m_scenario.states.find(n);
        const bool present = state != m_scenario.states.end() && !m_scenario.silent.count(n);
        // A silent node, or one without a node statement, reads as 255. The registers refreshed
        // here are D7801 to D7863.
        m.SetWord(AREA_D, kStateBase + n, std::uint16_t(present ? state->second : kNoAnswer));
    }
    if (m_pending.active && m_pending.dueUs <= nowUs)
        Finish(m);
}

void CanopenMaster::OnRequest(ElementMemory& m, std::uint64_t nowUs) {
    const int code = m.Word(AREA_SD, kSdRequest);
    const int node = m.Word(AREA_SD, kSdRequestNode);
    auto done = [&](const char* result) {
        if (onRequestDone)
            onRequestDone(QStringLiteral("canopen node %1 code %2 %3")
                              .arg(node)
                              .arg(code)
                              .arg(QLatin1String(result))
                              .toStdString());
    };
    if (code == 256 || code == 257) {
        // In order: SD354 the node, SD355 the index, SD356 the sub-index in its low byte and the
        // size in its high byte, SD357 and SD358 the value, low word first. SD356 = 0x0201
        // therefore means sub-index 1 and two bytes. The values are copied now, so later changes
        // to these registers do not alter the request.
        m_pending = {code,
                     node,
                     m.Word(AREA_SD, kSdRequestNode + 1),
                     m.Word(AREA_SD, kSdRequestNode + 2) & 0xFF,
                     m.Word(AREA_SD, kSdRequestNode + 2) >> 8,
                     std::uint32_t(m.Word(AREA_SD, kSdRequestNode + 3)) |
                         std::uint32_t(m.Word(AREA_SD, kSdRequestNode + 4)) << 16,
                     nowUs + std::uint64_t(m_scenario.sdoDelayMs) * 1000,
                     true};
        // Without a delay the result is in the registers when this call returns, instead of after
        // the next Tick.
        if (m_scenario.sdoDelayMs == 0)
            Finish(m);
        return;
    }
    // Other codes are ignored: no register changes and no transcript line is written.
    if (code < 258 || code > 262)
        return;
    if (m_scenario.silent.count(node) || !m_scenario.states.count(node)) {
        done("no answer");
        return;
    }
    // Indexed by code - 258: 258 operational, 259 stopped, 260 pre-operational, 261 and 262 the
    // two resets, during which the node shows state 0.
    static constexpr int kStates[] = {5, 4, 127, 0, 0};
    m_scenario.states[node] = kStates[code - 258];
    // A reset lasts one second of controller time; Tick then sets the node to 127.
    if (code >= 261)
        m_resetUntil[node] = nowUs + 1000000;
    // Written here too, so that the PC sees the new state without waiting for the next Tick.
    m.SetWord(AREA_D, kStateBase + node, std::uint16_t(m_scenario.states[node]));
    done("done");
}

void CanopenMaster::Finish(ElementMemory& m) {
    // Ends the pending SDO. The tests below run from the device to the detail, and the first that
    // fails sets the abort code: the node must answer, the object exist, its access allow the
    // direction, and a write have exactly the width of the type. SD361 then gets 0x0001 or 0x0000
    // for a finished read or write, and 0x8001 or 0x8000 for an aborted one.
    const Pending p = m_pending;
    m_pending.active = false;
    const bool read = p.code == 257;
    std::uint32_t abort = 0;
    std::uint32_t value = 0;
    const auto object = m_scenario.objects.find({p.node, p.index, p.sub});
    if (m_scenario.silent.count(p.node) || !m_scenario.states.count(p.node))
        abort = kAbortTimeout;
    else if (object == m_scenario.objects.end())
        abort = kAbortNoObject;
    else if (read && !(object->second.access & 1))
        abort = kAbortWriteOnly;
    else if (!read && !(object->second.access & 2))
        abort = kAbortReadOnly;
    else if (!read && p.size != TypeBytes(object->second.type))
        abort = kAbortSize;
    if (abort) {
        value = abort;
        m.SetWord(AREA_SD, kSdRequest, read ? 0x8001 : 0x8000);
    } else if (read) {
        value = object->second.value;
        // Types 2 to 4 are the signed ones, and their top bit is carried on into SD359 and SD360.
        // A one-byte object holding 0x80 has bit 7 set, so both words become 0xFFFF; the same bits
        // in type 5 leave them 0.
        const bool negative = (object->second.type >= 2 && object->second.type <= 4) &&
                              (value >> (TypeBytes(object->second.type) * 8 - 1) & 1);
        m.SetWord(AREA_SD, kSdRequestNode + 5, negative ? 0xFFFF : 0);
        m.SetWord(AREA_SD, kSdRequestNode + 6, negative ? 0xFFFF : 0);
        m.SetWord(AREA_SD, kSdRequest, 0x0001);
    } else {
        const int bits = TypeBytes(object->second.type) * 8;
        // Cut to the width of the type: 0x12345678 written to a two-byte object stores 0x5678.
        // Four bytes are kept apart because shifting a 32-bit number by 32 is undefined.
        object->second.value = bits == 32 ? p.value : p.value & ((1u << bits) - 1);
        value = object->second.value;
        m.SetWord(AREA_SD, kSdRequest, 0x0000);
    }
    // SD357 and SD358 carry the value read or stored, or the abort code when the request failed,
    // low word first.
    m.SetWord(AREA_SD, kSdRequestNode + 3, std::uint16_t(value));
    m.SetWord(AREA_SD, kSdRequestNode + 4, std::uint16_t(value >> 16));
    if (onRequestDone)
        onRequestDone(QStringLiteral("canopen node %1 index %2 sub %3 code %4 %5")
                          .arg(p.node)
                          .arg(p.index, 4, 16, QLatin1Char('0'))
                          .arg(p.sub)
                          .arg(p.code)
                          .arg(abort ? QStringLiteral("abort %1").arg(abort, 8, 16, QLatin1Char('0'))
                                     : QStringLiteral("done"))
                          .toStdString());
}

} // namespace Sim
