// A motion program whose axes M0 powers: loaded, M0 on and one master cycle run; the cycles after go on
// one master cycle (1 ms) at a time.
#pragma once

#include "instructionrun.h"

#include <gtest/gtest.h>

class PoweredAxisTest : public ::testing::Test {
protected:
    explicit PoweredAxisTest(const char* program) : m_program(program) {}

    void SetUp() override {
        ASSERT_EQ(run.Load(m_program).toStdString(), "");
        Set("M0", true);
        Cycles(1);
    }
    void Cycles(int n) { ASSERT_EQ(run.ScanOn(n, 1000).code, Sim::OPERROR_NONE); }
    void Set(const char* bit, bool on) { run.Set({bit, 'b', on ? 1.0 : 0.0}); }
    bool Bit(const char* bit) { return run.Get({bit, 'b', 0}) != 0; }
    double Real(const char* d) { return run.Get({d, 'r', 0}); }

    InstructionRun run;

private:
    const char* m_program;
};
