#pragma once
// The IDE started with its workspace panes and the program unit dialogs, and a project of a real model
// made through the File menu.

#include "idefixture.h"

#include "baslet/core/projectrecords.h"

#include <QString>

#include <cstdint>

class CProjCenter;

class UnitProjectTest : public IdeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new project of the model library (MR918: ST and user variables; MR620: neither ST nor the
    // variables node; PX8: no user variables); false when it did not open.
    bool OpenProject(const QString& name, const QString& library);
    static CProjCenter& Centre();
    static std::uint32_t AddUnit(std::uint32_t category, std::uint32_t type, const QString& name);
    static tagFileProp Entry(std::uint32_t fileId);
    static void SetNumber(std::uint32_t fileId, int number);
};
