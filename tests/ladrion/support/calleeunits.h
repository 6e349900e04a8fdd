#pragma once
// The units a call names, as the call tests make them: closed units of the open project with their local
// tables, a subroutine's items or the variable set of a function block or function, each with an input, an
// output and a TEMP variable.

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <tuple>

// Speed (input, V0), Done (output, LM0) and tmp (TEMP, LM1).
inline CLVTList SubroutineLocals() {
    CLVTList table;
    table.m_nPOUType = CLVTList::POU_SUB;
    table.Add(std::make_unique<CLVTItem>(QStringLiteral("Speed"), PARAM_IO_IN, 2, QStringLiteral("V0")));
    table.Add(std::make_unique<CLVTItem>(QStringLiteral("Done"), PARAM_IO_OUT, 1, QStringLiteral("LM0")));
    table.Add(std::make_unique<CLVTItem>(QStringLiteral("tmp"), PARAM_IO_TEMP, 1, QStringLiteral("LM1")));
    return table;
}

// Level (REAL input), Count (DINT output) and Scratch (INT TEMP), of a unit of the kind.
inline CLVTList VarSetLocals(int kind) {
    CLVTList table;
    table.m_nPOUType = kind;
    auto vars = std::make_unique<CCustomVarData>();
    for (const auto& [name, type, io] :
         {std::tuple{QStringLiteral("Level"), QStringLiteral("REAL"), PARAM_IO_IN},
          {QStringLiteral("Count"), QStringLiteral("DINT"), PARAM_IO_OUT},
          {QStringLiteral("Scratch"), QStringLiteral("INT"), PARAM_IO_TEMP}}) {
        CVarItem* var = vars->AddVar(name);
        var->SetDataTypeByStr(type);
        var->m_nIoType = io;
    }
    table.SetVarData(std::move(vars));
    return table;
}

// A closed unit of the open project whose data file, of the editor's program data, holds the local table;
// its id.
template <typename ProgramData>
std::uint32_t AddUnitWithLocals(std::uint32_t category, std::uint32_t fileType, const QString& name,
                                const CLVTList& locals) {
    const std::uint32_t id = theApp.NewProgramFile(category, fileType, false, 0, name);
    QString path;
    theApp.GetFileDataPathById(id, path);
    ProgramData data;
    data.m_LVTList = locals;
    EXPECT_TRUE(data.SaveFile(path));
    return id;
}
