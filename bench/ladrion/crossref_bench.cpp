// The cross-reference rebuild of generated projects (LD, IL and ST units of 1,000 lines each, read from
// their files as the application's rebuild reads them), each ratio measured in one run: 100 units against
// 50 (linear scaling: a quadratic entry list or usage insertion shows as about 4), and an incremental
// rebuild with one changed unit against the full rebuild of 100 units.
#include "ladrion/tables/crossrefbuilders.h"

#include "baslet/core/ildata.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/lddata.h"
#include "binfolder.h"
#include "dobrin/dobrinfactory.h"

#include "ratiotiming.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <utility>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 1000;

struct Unit {
    QString path;
    QString name;
    int kind; // 0 IL, 1 LD, 18 ST
};

Unit WriteUnit(const QString& folder, int index) {
    Unit unit{QString(), QString(), (index % 3 == 0) ? 1 : (index % 3 == 1 ? 0 : 18)};
    unit.name = QStringLiteral("Unit%1.%2")
                    .arg(index)
                    .arg(unit.kind == 1   ? u"ld"_qs
                         : unit.kind == 0 ? u"IL"_qs
                                          : u"ST"_qs);
    unit.path = folder + u'/' + unit.name;
    if (unit.kind == 1) {
        CLDData ladder;
        for (int row = 0; row < kLines / 2; ++row) {
            CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
            contact->m_strText = QStringLiteral("X%1").arg(row % 64, 0, 8);
            ladder.PlaceElem(contact, row, 0);
            CLDElementPtr box = CLDData::CreateCorrespondElem(CLDElement::Inst);
            box->m_strText = QStringLiteral("MOV D%1 D%2").arg(row).arg(1000 + row);
            ladder.PlaceElem(box, row, 9);
        }
        ladder.SaveFile(unit.path);
        return unit;
    }
    QStringList lines;
    for (int i = 0; i < kLines; ++i) {
        lines << (unit.kind == 0 ? QStringLiteral("MOV D%1 D%2 // copy").arg(i).arg(2000 + i)
                                 : QStringLiteral("D%1 := D%2 + Speed;").arg(i).arg(3000 + i));
    }
    CILData text;
    text.SetText(lines.join(u'\n'));
    text.SaveFile(unit.path);
    return unit;
}

// What the application's rebuild does for the units: a unit with entries is skipped, the others are read
// from their files and walked.
void Rebuild(const std::vector<Unit>& units, CCrossRefData& refs, const tagCrossRefEnv& env) {
    for (const Unit& unit : units) {
        if (refs.HasFile(unit.name))
            continue;
        if (unit.kind == 1) {
            CLDData ladder;
            ladder.OpenFile(unit.path);
            BuildLDCrossRef(ladder, unit.name, refs, env);
        } else {
            CILData text;
            text.OpenFile(unit.path);
            if (unit.kind == 0)
                BuildILCrossRef(text, unit.name, refs, env);
            else
                BuildSTCrossRef(text, unit.name, refs, env);
        }
    }
}

class Project {
public:
    Project() {
        dobrin::CDobrinFactory::SetLanguage(1033);
        dobrin::CDobrinFactory::Instance().CreateZQMDobrin(ladrion::test::ConfigFile(u"MR410.so"_qs),
                                                           &m_hardware, &m_model);
        m_globals.Add(std::make_unique<CGVTItem>("Speed", "D200"));
        env.operands.pInstruction = m_model;
        env.operands.pGlobals = &m_globals;
        env.pGlobals = &m_globals;
        for (int i = 0; i < 100; ++i)
            units.push_back(WriteUnit(m_folder.path(), i));
    }
    ~Project() {
        if (m_model)
            m_model->Release();
        if (m_hardware)
            m_hardware->Release();
    }
    bool IsReady() const { return m_model != nullptr; }
    double FullRebuild(size_t count) {
        const std::vector<Unit> part(units.begin(), units.begin() + qsizetype(count));
        return benchratio::BestOfThreeCpu([&] {
            CCrossRefData refs;
            Rebuild(part, refs, env);
        });
    }

    std::vector<Unit> units;
    tagCrossRefEnv env;

private:
    QTemporaryDir m_folder;
    IHardwareDobrin* m_hardware = nullptr;
    IInstructionDobrin* m_model = nullptr;
    CGVTList m_globals;
};

// Measures two ways of the work on the generated project (seconds of each) once per iteration and reports
// both and their ratio.
void ReportRatio(benchmark::State& state, const std::string& first, const std::string& second,
                 const std::function<std::pair<double, double>(Project&)>& measure) {
    Project project;
    if (!project.IsReady()) {
        state.SkipWithError("the MR410 model is missing");
        return;
    }
    std::pair<double, double> seconds{0, 1};
    for (auto _ : state)
        seconds = measure(project);
    state.counters[first + "_ms"] = seconds.first * 1e3;
    state.counters[second + "_ms"] = seconds.second * 1e3;
    state.counters[first + "_vs_" + second] = seconds.first / seconds.second;
}

void BM_FullRebuildHundredAgainstFiftyUnits(benchmark::State& state) {
    ReportRatio(state, "hundred", "fifty", [](Project& project) {
        return std::pair(project.FullRebuild(100), project.FullRebuild(50));
    });
}

void BM_IncrementalAgainstFullRebuild(benchmark::State& state) {
    ReportRatio(state, "incremental", "full", [](Project& project) {
        const double full = project.FullRebuild(100);
        CCrossRefData refs;
        Rebuild(project.units, refs, project.env);
        const QString changed = project.units[50].name;
        const double incremental = benchratio::BestOfThreeCpu([&] {
            refs.DelFromCrossRefTbl(changed);
            Rebuild(project.units, refs, project.env);
        });
        return std::pair(incremental, full);
    });
}

} // namespace

BENCHMARK(BM_FullRebuildHundredAgainstFiftyUnits)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncrementalAgainstFullRebuild)->Iterations(1)->Unit(benchmark::kMillisecond);
