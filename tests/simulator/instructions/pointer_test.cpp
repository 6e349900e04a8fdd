// Pointers: PTMOV, the GET forms, the steps and the pointer comparisons on local POINTER variables.
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

// The cases keep their own data in D0 to D21, clear of the registers given here for p and q.
const std::vector<ProgramUnit::Local> kPointers = {{"p", 256, "D900"}, {"q", 256, "D902"}};

TEST(Pointer, RunsOnWorkedValues) {
    // A word read through a pointer takes the low half: 70000 - 65536 = 4464. The steps count
    // registers: D10, D11, D14, then back by 4 and 1 to D9, and K-1 gives D8. In the comparisons p
    // is below q; M1 and M2 start on, so their 0 must be written, and M10 is off, so only PTOR12
    // can turn M3 on. With the rung off, unset pointers raise no error. The last number of a
    // failing case is the instruction's position with the first LD as 0: stepping below D0 fails
    // at PTDEC itself, before any read.
    RunCases(
        {
            {"get forms",
             "LD SM0\nPTMOV D10 #p\nPTGET #p D0\nDPTGET #p D2\nPTMOV D20 #q\nRPTGET #q D6\nEND",
             {{"D10", 'd', 70000}, {"D20", 'r', 2.5}},
             {{"D0", 'w', 4464}, {"D2", 'd', 70000}, {"D6", 'r', 2.5}}},
            {"index and bit",
             "LD SM0\nPTMOV D10Z0 #p\nPTGET #p D0\nPTMOV M5 #q\nPTGET #q D1\nEND",
             {{"Z0", 'w', 5}, {"D15", 'w', 9}, {"M5", 'b', 1}},
             {{"D0", 'w', 9}, {"D1", 'w', 1}}},
            {"steps",
             "LD SM0\nPTMOV D10 #p\nPTINC #p\nPTGET #p D0\nPTADD #p K3\nPTGET #p D1\nPTSUB #p K4\nPTDEC "
             "#p\nPTGET #p D2\nPTADD #p K-1\nPTGET #p D3\nEND",
             {{"D11", 'w', 5}, {"D14", 'w', 7}, {"D9", 'w', -2}, {"D8", 'w', 3}},
             {{"D0", 'w', 5}, {"D1", 'w', 7}, {"D2", 'w', -2}, {"D3", 'w', 3}}},
            {"comparisons",
             "LD SM0\nPTMOV D10 #p\nPTMOV D12 #q\nPTLD1 #p #q\nOUT M0\nPTLD0 #p #q\nOUT M1\nLD SM0\nPTAND20 "
             "#p #q\nOUT M2\nLD M10\nPTOR12 #p #q\nOUT M3\nEND",
             {{"M1", 'b', 1}, {"M2", 'b', 1}},
             {{"M0", 'b', 1}, {"M1", 'b', 0}, {"M2", 'b', 0}, {"M3", 'b', 1}}},
            {"rung off", "LD M0\nPTGET #p D0\nPTINC #q\nEND", {{"D0", 'w', 4}}, {{"D0", 'w', 4}}},
            {"pointer not set", "LD SM0\nPTGET #p D0\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
            {"compared with a pointer not set",
             "LD SM0\nPTMOV D10 #p\nPTLD0 #p #q\nOUT M0\nEND",
             {},
             {},
             1,
             Sim::OPERROR_OPERAND,
             2},
            {"before the area's start",
             "LD SM0\nPTMOV D0 #p\nPTDEC #p\nEND",
             {},
             {},
             1,
             Sim::OPERROR_OPERAND,
             2},
        },
        QStringLiteral("MR935"), kPointers);
}

} // namespace
