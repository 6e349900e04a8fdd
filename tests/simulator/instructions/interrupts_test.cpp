// Interrupt routines of input edge and counter events: run between scans while EI is in force, dropped
// while DI is; an event the model does not offer is refused at compile.
#include "baslet/core/csvdatamanager.h"
#include "dobrin/dobrintestenv.h"
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

// X7 off: EI; X7 on: DI. The routines count their runs: X0 rising in D0, X0 falling in D1, the first
// high-speed counter's event in D2; IRET ends the counter's routine before D5.
const std::vector<ProgramUnit> kInterruptProject = {
    {"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN,
     "LD X7\nCJ P0\nEI\nLD SM0\nCJ P1\nLBL P0\nDI\nLBL P1\nLD SM0\nMOV D0 D10\nEND"},
    {"INT_RISE", FILE_TYPE_IL, FILE_CATEGORY_INTERRUPT, "LD SM0\nINC D0", {}, 0},
    {"INT_FALL", FILE_TYPE_IL, FILE_CATEGORY_INTERRUPT, "LD SM0\nINC D1", {}, 8},
    {"INT_COUNTER", FILE_TYPE_IL, FILE_CATEGORY_INTERRUPT, "LD SM0\nINC D2\nIRET\nLD SM0\nINC D5", {}, 33},
};

TEST(Interrupts, EdgeAndCounterEventsRunTheirRoutinesBetweenScans) {
    InstructionRun run;
    ASSERT_EQ(run.Load(kInterruptProject), QString());
    const auto scan = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(run.Scan().code, Sim::OPERROR_NONE);
    };
    const auto counts = [&] {
        return std::vector<double>{run.Get({"D0", 'w', 0}), run.Get({"D1", 'w', 0}), run.Get({"D2", 'w', 0}),
                                   run.Get({"D5", 'w', 0}), run.Get({"D10", 'w', 0})};
    };
    // X0 already on at the first scan is no edge.
    run.Set({"X0", 'b', 1});
    scan("first scan: EI");
    run.Set({"X0", 'b', 0});
    scan("falling edge");
    run.Set({"X0", 'b', 1});
    scan("rising edge");
    scan("X0 stays on");
    // The routine ran before the main program of the scan the edge came in: D10 copied its count.
    EXPECT_EQ(counts(), (std::vector<double>{1, 1, 0, 0, 1}));

    run.Engine().RaiseInterruptEvent(Sim::kFirstCounterEvent);
    run.Engine().RaiseInterruptEvent(Sim::kFirstCounterEvent);     // again before it ran: one run
    run.Engine().RaiseInterruptEvent(Sim::kFirstCounterEvent + 1); // no routine
    run.Engine().RaiseInterruptEvent(Sim::kInterruptEvents);       // no such event
    scan("counter event");
    EXPECT_EQ(counts(), (std::vector<double>{1, 1, 1, 0, 1}));

    // While DI is in force the events are dropped, not kept for the next EI.
    run.Set({"X7", 'b', 1});
    scan("DI");
    run.Set({"X0", 'b', 0});
    run.Engine().RaiseInterruptEvent(Sim::kFirstCounterEvent);
    scan("events under DI");
    run.Set({"X7", 'b', 0});
    scan("EI again");
    scan("nothing new");
    EXPECT_EQ(counts(), (std::vector<double>{1, 1, 1, 0, 1}));
    run.Set({"X0", 'b', 1});
    scan("rising edge under EI");
    EXPECT_EQ(counts(), (std::vector<double>{2, 1, 1, 0, 2}));

    // A RUN starts with interrupts off and takes the inputs as they stand.
    run.Engine().Restart();
    run.Set({"X0", 'b', 0});
    scan("first scan after RUN");
    EXPECT_EQ(counts(), (std::vector<double>{2, 1, 1, 0, 2}));
}

TEST(Interrupts, AnEventTheModelDoesNotOfferOrTwoRoutinesShareIsRefused) {
    const struct {
        const char* name;
        const char* model;
        std::vector<int> events;
        const char* refusal; // the message's key in the language table, or null
    } cases[] = {
        {"an input edge", "MR935", {3}, nullptr},
        {"no event chosen", "MR935", {-1}, nullptr},
        {"the last event of the large series", "MR935", {68}, nullptr},
        {"an event not in use", "MR935", {41}, "3990100"},
        {"beyond the table", "MR935", {69}, "3990100"},
        {"beyond a smaller table", "MR410", {60}, "3990100"},
        {"not in use on a small model", "MR410", {30}, "3990100"},
        {"one event twice", "MR935", {5, 5}, "3990101"},
    };
    ASSERT_TRUE(g_language.LoadStringData(ladrion::test::ConfigFile(QStringLiteral("lang/1033.lang"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ProgramUnit> units = {{"MAIN", FILE_TYPE_IL, FILE_CATEGORY_MAIN, "LD SM0\nEI\nEND"}};
        const char* names[] = {"INT_A", "INT_B"};
        for (std::size_t i = 0; i < c.events.size(); ++i)
            units.push_back(
                {names[i], FILE_TYPE_IL, FILE_CATEGORY_INTERRUPT, "LD SM0\nINC D0", {}, c.events[i]});
        InstructionRun run{QLatin1String(c.model)};
        const QString messages = run.Load(units);
        if (!c.refusal) {
            EXPECT_EQ(messages, QString());
            continue;
        }
        const QString expected = g_language.GetString(QLatin1String(c.refusal), 0)
                                     .replace(QLatin1String("%d"), QString::number(c.events.back()));
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_TRUE(messages.contains(expected)) << messages.toStdString();
    }
}

} // namespace
