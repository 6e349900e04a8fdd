// Reading the controller's bus through its system variables over the recording link: names resolved in
// the project's system variables, words put together low word first on both paths.

#include "ethercatfixture.h"

#include "ladrion/ethercat/busscan.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"

#include <vector>

namespace {

struct Read {
    std::uint32_t address;
    QString element;
    std::uint16_t count;
};

class BusScanTest : public EtherCATFixture {
protected:
    std::int32_t Value(const QString& name, int type, std::vector<std::uint16_t> words, int result = 1) {
        Link().wordReader = [this, words, result](std::uint32_t address, const QString& element,
                                                  std::uint16_t count, QVector<std::uint16_t>* out) {
            reads.push_back({address, element, count});
            for (std::uint16_t i = 0; i < count && i < words.size(); ++i)
                (*out)[i] = words[i];
            return result;
        };
        return ReadControllerValue(Link(), theApp.GetDataCenter()->GetSysVarData(), name, type);
    }
    std::vector<Read> reads;
};

TEST_F(BusScanTest, VariablesAndElementsAreReadLowWordFirst) {
    ASSERT_NE(theApp.GetDataCenter()->GetSysVarData(), nullptr);
    EXPECT_EQ(Value(u"_ECATMaster.iSlaveNumber"_qs, kScanTypeInt, {3}), 3);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].count, 1);
    EXPECT_TRUE(reads[0].element.isEmpty());
    EXPECT_NE(reads[0].address, 0u);

    // A DINT member: the variable's own type decides the two words, whatever the caller asked.
    EXPECT_EQ(Value(u"_ECATSlave[1].dEep_man"_qs, kScanTypeInt, {0x4C44, 0x0001}), 0x00014C44);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[1].count, 2);
    EXPECT_EQ(Value(u"_ECATSlave[0].dEep_man"_qs, kScanTypeDint, {0, 0}), 0);
    EXPECT_GT(reads[1].address, reads[2].address) << "slave 1 lies behind slave 0";

    // An element name resolves as an element bound to its address: its own type, one word for a D.
    EXPECT_EQ(Value(u"D100"_qs, kScanTypeDint, {0x0002, 0x0001}), 2);
    EXPECT_EQ(reads.back().count, 1);
    EXPECT_TRUE(reads.back().element.isEmpty());

    // A failed read and a name that resolves to nothing readable give 0.
    EXPECT_EQ(Value(u"_ECATMaster.iScanReady"_qs, kScanTypeInt, {1}, 0), 0);
    const size_t before = reads.size();
    EXPECT_EQ(Value(u"_ECATMaster.noSuchMember"_qs, kScanTypeInt, {7}), 0);
    EXPECT_EQ(reads.size(), before) << "nothing is read for a member the structure lacks";
}

} // namespace
