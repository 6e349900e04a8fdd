// Building the project compare's list for two projects of 200 units each against loading the same 400
// unit files alone: near 1 means the comparisons do not dominate the loading.
#include "ladrion/workspace/comparelist.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projcenter.h"
#include "baslet/ladder/lddata.h"
#include "baslet/ladder/ldelement.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kUnits = 200;
constexpr int kRungs = 20;

// Writes one unit file whose content depends only on its kind and variant. The variant changes a
// single output operand, so two files of the same kind written with the same variant hold the same
// program.
void WriteUnit(const QString& path, bool ladder, int variant) {
    if (ladder) {
        CLDData data;
        for (int row = 0; row < kRungs; ++row) {
            // Asks for room before the elements of the rung are placed: 2 for the first rung, 21
            // for the last.
            data.IncreaseMaxElemRow(std::uint32_t(row + 2));
            CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
            contact->m_strText = QStringLiteral("X%1").arg(row);
            data.PlaceElem(contact, row, 0);
            CLDElementPtr coil = CLDData::CreateCorrespondElem(CLDElement::Coil);
            // Only rung 10 takes the variant: its coil is Y1 in one project and Y2 in the other,
            // while rung 9 has Y9 in both.
            coil->m_strText = QStringLiteral("Y%1").arg(row == kRungs / 2 ? variant : row);
            data.PlaceElem(coil, row, 1);
        }
        data.SaveFile(path);
        return;
    }
    QString text;
    // Makes 100 pairs of instructions, 200 lines in all; pair 20 is the one that takes the
    // variant.
    for (int line = 0; line < 5 * kRungs; ++line)
        text += QStringLiteral("LD X%1\nOUT Y%2\n").arg(line).arg(line == kRungs ? variant : line);
    CILData data;
    data.SetText(text);
    data.SaveFile(path);
}

// A project of kUnits units in the folder; every fourth differs from the other project's.
void MakeProject(CProjCenter& centre, const QString& folder, int variant) {
    centre.SetProjectFilePath(folder + QStringLiteral("/Bench.kprj"));
    for (int i = 0; i < kUnits; ++i) {
        tagFileProp entry;
        const bool ladder = i % 2 == 0;
        entry.dwType = ladder ? FILE_TYPE_LD : FILE_TYPE_IL;
        // Unit 0 is the main program and the rest are subroutines. Names, types and categories
        // follow from the number alone, so they agree between the two projects.
        entry.dwCategory = i == 0 ? FILE_CATEGORY_MAIN : FILE_CATEGORY_SUB;
        entry.strName = QStringLiteral("SBR_%1").arg(i);
        entry.strPath = folder + QStringLiteral("/%1.pou").arg(i);
        centre.AddFile(entry, CProjCenter::ADD_PLAIN);
        // The variant reaches units 0, 4, 8 and so on, 50 of the 200. These numbers are all even,
        // so the differing units are all ladder units and the IL units are written with variant 0
        // in both projects.
        WriteUnit(entry.strPath, ladder, i % 4 == 0 ? variant : 0);
    }
}

// The baseline: opens each listed file into a fresh object that is then discarded. The file names
// do not tell the kinds apart, so the class is chosen by the type in the project's entry.
void LoadAll(const CProjCenter& centre) {
    for (const tagFileProp& entry : centre.GetFileList()) {
        if (entry.dwType == FILE_TYPE_LD) {
            CLDData data;
            benchmark::DoNotOptimize(data.OpenFile(entry.strPath, 0));
        } else {
            CILData data;
            benchmark::DoNotOptimize(data.OpenFile(entry.strPath, 0));
        }
    }
}

void BM_CompareListOf2x200UnitsAgainstLoadingThem(benchmark::State& state) {
    benchapp::Application();
    // The folders are declared first and so removed last, after the centres and hubs that work
    // with the projects in them.
    QTemporaryDir own;
    QTemporaryDir other;
    CProjCenter ownCentre;
    CProjCenter otherCentre;
    CDataManageCenter ownHub;
    CDataManageCenter otherHub;
    MakeProject(ownCentre, own.path(), 1);
    MakeProject(otherCentre, other.path(), 2);
    double loading = 0;
    double building = 0;
    std::size_t records = 0;
    for (auto _ : state) {
        loading = benchratio::BestOfThreeCpu([&] {
            LoadAll(ownCentre);
            LoadAll(otherCentre);
        });
        building = benchratio::BestOfThreeCpu([&] {
            // Each side is passed as its centre together with its own hub. The record count is
            // kept for the counters, which also gives the result a use.
            records = BuildCompareList({&ownCentre, &ownHub}, {&otherCentre, &otherHub}).size();
        });
    }
    state.counters["records"] = double(records);
    state.counters["ms_load_400"] = loading * 1e3;
    state.counters["ms_compare_list"] = building * 1e3;
    // A list built in 60 ms against 40 ms of loading would give 1.5.
    state.counters["compare_vs_load"] = building / loading;
}

} // namespace

// One iteration is enough, since each of the two measurements inside the loop already repeats its
// work.
BENCHMARK(BM_CompareListOf2x200UnitsAgainstLoadingThem)->Iterations(1)->Unit(benchmark::kMillisecond);
