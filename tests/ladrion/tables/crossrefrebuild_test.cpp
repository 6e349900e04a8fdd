// The rebuild reads only the units without entries: a second rebuild reads none, storing a unit's document
// has only that unit read again, and a protected unit is read but its positions are hidden.

#include "crossrefproject.h"

#include "ladrion/shell/crossrefbuilders.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/elements/crossrefdata.h"
#include "platform/widgets/docmanager.h"

#include <QFileInfo>

namespace {

// The registered builders, with every unit they are given counted.
class CountingBuilders final : public ICrossRefBuilders {
public:
    // Keeps a reference to the wrapped builders, which must outlive this object. Every call is
    // passed on unchanged, so the entries are the real ones and only the list of file names is
    // added.
    explicit CountingBuilders(ICrossRefBuilders& real) : m_real(real) {}
    void BuildILCrossRef(CCrossRefData& r, CILData& u, const QString& f) override {
        read << f;
        m_real.BuildILCrossRef(r, u, f);
    }
    void BuildSTCrossRef(CCrossRefData& r, CILData& u, const QString& f) override {
        read << f;
        m_real.BuildSTCrossRef(r, u, f);
    }
    void BuildLDCrossRef(CCrossRefData& r, CLDData& u, const QString& f) override {
        read << f;
        m_real.BuildLDCrossRef(r, u, f);
    }
    void BuildSFCCrossRef(CCrossRefData& r, CSFCData& u, const QString& f) override {
        read << f;
        m_real.BuildSFCCrossRef(r, u, f);
    }
    // Not recorded, because the configuration is not a unit. Recording it would spoil the
    // comparisons with an empty list and with a single file.
    void BuildConfigCrossRef(CCrossRefData& r, CDataManageCenter& hub) override {
        m_real.BuildConfigCrossRef(r, hub);
    }
    QStringList read;

private:
    ICrossRefBuilders& m_real;
};

class CrossRefRebuildTest : public CrossRefProject {
protected:
    // The base class registers the real builders, so it has to run before they can be fetched and
    // wrapped.
    void SetUp() override {
        CrossRefProject::SetUp();
        real = GetCrossRefBuilders();
        ASSERT_NE(real, nullptr);
        counting = std::make_unique<CountingBuilders>(*real);
        SetCrossRefBuilders(counting.get());
    }
    // The real builders go back before the base class closes documents and saves the project, and
    // before the wrapper is destroyed. Otherwise the IDE would keep a pointer to a dead object.
    void TearDown() override {
        SetCrossRefBuilders(real);
        CrossRefProject::TearDown();
    }
    static CCrossRefData& Refs() { return *theApp.GetDataCenter()->GetCrossRefData(); }
    // The builders receive a unit's bare file name with its extension, so the id is turned into
    // the same form for comparing.
    static QString FileOf(std::uint32_t id) { return QFileInfo(Entry(id).strPath).fileName(); }

    ICrossRefBuilders* real = nullptr;
    std::unique_ptr<CountingBuilders> counting;
};

TEST_F(CrossRefRebuildTest, OnlyUnitsWithoutEntriesAreRead) {
    AddFourUnits();
    RebuildCrossReference();
    EXPECT_TRUE(counting->read.contains(FileOf(ilId)));
    EXPECT_TRUE(counting->read.contains(FileOf(mainId)));
    EXPECT_TRUE(counting->read.contains(FileOf(chartId)));
    EXPECT_TRUE(counting->read.contains(FileOf(stId)));
    const qsizetype entries = Refs().GetCrossRefArray()->size();

    // Forgets the first run, so that whatever is listed from here on was read by the second
    // rebuild.
    counting->read.clear();
    RebuildCrossReference();
    EXPECT_EQ(counting->read, QStringList{}) << "nothing was stored in between";
    EXPECT_EQ(Refs().GetCrossRefArray()->size(), entries);

    CMDIDocBase* doc = theApp.OpenProjectFile(ilId);
    ASSERT_NE(doc, nullptr);
    // The text itself is not changed, only marked and stored. The total must therefore stay the
    // same: fewer entries would mean the unit was dropped, more that its old ones were kept beside
    // the new.
    doc->SetModifiedFlag();
    ASSERT_TRUE(doc->DoFileSave());
    RebuildCrossReference();
    EXPECT_EQ(counting->read, QStringList{FileOf(ilId)}) << "only the stored unit is read again";
    EXPECT_EQ(Refs().GetCrossRefArray()->size(), entries);
}

TEST_F(CrossRefRebuildTest, ProtectedUnitsListTheirElementsWithHiddenPositions) {
    const std::uint32_t sealed = AddText(FILE_TYPE_IL, u"Sealed"_qs, u"MOV D7 D8\n"_qs);
    // Protection is set after the content was written, and before the rebuild that has to take it
    // into account.
    SetEntry(sealed, [](tagFileProp& e) { e.dwProtect = FILE_PROTECT_PASSWORD; });
    RebuildCrossReference();
    QStringList elements;
    for (const CCrossRefInfo* info : *Refs().GetCrossRefArray()) {
        // Entries of other sources may stand in the same array.
        if (info->GetFileName() != FileOf(sealed))
            continue;
        elements << info->GetElemName();
        // The offset is added to each position, also to the -1 that means "not in a chart". Row 0
        // becomes the offset itself, the SFC row one less than the offset.
        EXPECT_GE(info->m_nRow, CCrossRefInfo::kCryptOffset);
        EXPECT_EQ(info->m_nSFCRow, -1 + CCrossRefInfo::kCryptOffset) << "every position is shifted";
    }
    EXPECT_EQ(elements, (QStringList{u"D7"_qs, u"D8"_qs}));
}

} // namespace
