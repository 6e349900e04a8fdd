// The ladder view's online commands in the IDE with a model of our own and a recording link: the cam
// table read from the controller and handed to the cam dialog, the cut dialogs, monitor tables, the
// function-block instance command and the rules that offer write, force and release.
#include "idefixture.h"
#include "ldtestsupport.h"

#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/monitortables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "fakedobrin.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/forcetable.h"
#include "baslet/sysblock/camsetting.h"

#include <QTest>

namespace {

using namespace ldtest;

// Codes given to the fake instructions in SetUp. MOV is added without one and serves as the
// instruction that has nothing to open.
constexpr int kCamIn = 61877;
constexpr int kRotaryCut = 61911;

// Runs the view's commands against the started IDE, with dialogs replaced by recorders. At places
// an instruction under the cursor, Operands gives it the records of a compile check, and Record
// registers a dialog that notes its opening and returns the test's answer. The controller is
// played by the link's wordReader.
class LDViewOnlineTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        model.instruction.AddInstruction(u"MC_CAMIN"_qs, {{}, {}, {}}).info.nCode = kCamIn;
        model.instruction.AddInstruction(u"MC_ROTARYCUT"_qs, {{}, {}}).info.nCode = kRotaryCut;
        model.instruction.AddInstruction(u"MOV"_qs, {{}, {}});
        ASSERT_TRUE(theApp.CreateModelDobrins(u"FAKE"_qs));
        // The grid metrics are applied globally rather than to this view, which is why TearDown
        // puts the defaults back.
        ApplyLDGridMetrics(kGrid);
        view = new CLDView;
        doc->AddView(view);
        view->resize(800, 600);
    }
    void TearDown() override {
        // The registered functions capture this fixture, so they are replaced by empty ones before
        // it is destroyed.
        for (const QString& key : registered)
            RegisterDialog(key, {});
        // The view is deleted first because the document it shows must outlive it.
        delete view;
        doc.reset();
        ApplyLDGridMetrics({});
        theApp.ReleaseModelDobrins();
        EXPECT_EQ(StopIde(), 0);
        IdeFixture::TearDown();
    }
    // The element at (1, 1), the cursor on it.
    CLDElementPtr At(const QString& text, CLDElement::EnumElemType kind = CLDElement::Inst) {
        // Always uses the cell (1, 1), so a second call in one test puts the new instruction where
        // the previous one was.
        CLDElementPtr elem = Place(*doc->GetLDData(), kind, 1, 1, text);
        view->OnInitialUpdate();
        view->SetFocusCell(tagCoordinate(1, 1), false);
        return elem;
    }
    // Records the dialog's openings and answers them.
    void Record(const QString& key, std::function<int(DialogArgs&)> answer) {
        registered << key;
        // The key is noted before the answer runs, so anything the answer appends to opened comes
        // after it.
        RegisterDialog(key, [this, key, answer](DialogArgs& args) {
            opened << key;
            return answer(args);
        });
    }
    // Builds the four parallel lists of a check result, one entry per operand. A name starting
    // with K counts as a constant and gets skip flag 1, so K5 and D1 give the flags 1 and 0.
    static void Operands(const CLDElementPtr& elem, const QList<QPair<QString, int>>& operands) {
        tagCheckResult check;
        for (const auto& [name, type] : operands) {
            check.lstOperands << name;
            check.lstDataTypes << std::uint16_t(type);
            check.lstSkipFlags << std::uint16_t(name.startsWith(u'K') ? 1 : 0);
            check.lstOperandKinds << 0;
        }
        elem->RecreateAddrList(check, nullptr, nullptr, nullptr);
    }

    FakeDobrinFactory model;
    std::unique_ptr<CLDDoc> doc = std::make_unique<CLDDoc>();
    CLDView* view = nullptr;
    QStringList registered;
    QStringList opened;
};

TEST_F(LDViewOnlineTest, TheCamTableIsReadCheckedAndHandedToTheCamDialog) {
    At(u"MC_CAMIN A1 3 D100"_qs);
    QStringList reads;
    Link().wordReader = [&](std::uint32_t, const QString& element, std::uint16_t count,
                            QVector<std::uint16_t>* words) {
        // Notes the start element and the word count of each read, such as "D100:30".
        reads << element + u':' + QString::number(count);
        // Three points, low word first: (0, 0), (90, 30), (180, -5), curve types 0, 1, 2.
        const float points[3][2] = {{0, 0}, {90, 30}, {180, -5}};
        // A point takes ten words, and one that does not fit whole is left out. With 30 words the
        // last point ends at index 29 and is still written.
        for (int p = 0; p < 3 && 10 * p + 9 < words->size(); ++p) {
            for (int v = 0; v < 2; ++v) {
                // Each float is split into two words. For 90, whose bits are 0x42B40000, word 10
                // gets 0x0000 and word 11 gets 0x42B4.
                const auto bits = std::uint32_t(g_FloatToInt(points[p][v]));
                (*words)[10 * p + 2 * v] = std::uint16_t(bits & 0xFFFF);
                (*words)[10 * p + 2 * v + 1] = std::uint16_t(bits >> 16);
            }
            (*words)[10 * p + 8] = std::uint16_t(p);
        }
        return 1;
    };
    CCamSetting shown;
    Record(u"CCamElectronicDlg"_qs, [&](DialogArgs& args) {
        // The setting is copied so that it can be examined after the dialog has returned.
        shown = *args.cam;
        return platform::IDOK;
    });
    ASSERT_TRUE(view->IsCommandEnabled(CLDView::ID_OPEN_TARGET));
    ASSERT_TRUE(view->RunCommand(CLDView::ID_OPEN_TARGET));
    // The operand 3 is the number of points, and at ten words each that makes 30 words from D100.
    EXPECT_EQ(reads, QStringList{u"D100:30"_qs}) << "a constant count reads the table alone";
    EXPECT_EQ(opened, QStringList{u"CCamElectronicDlg"_qs});
    ASSERT_EQ(shown.general.lines.size(), 3u);
    EXPECT_DOUBLE_EQ(shown.general.lines[2].dMaster, 180);
    // The limits follow from the slave values 0, 30 and -5 of the three points.
    EXPECT_DOUBLE_EQ(shown.general.dSlaveUpper, 30);
    EXPECT_DOUBLE_EQ(shown.general.dSlaveLower, -5);

    // A read the controller refuses: "210830" and no dialog.
    Link().wordReader = [](std::uint32_t, const QString&, std::uint16_t, QVector<std::uint16_t>*) {
        // Zero reports a failed read, where the reader above returned 1.
        return 0;
    };
    // The answer to the message box has to be queued before the command runs, since the box comes
    // up inside it.
    Dialogs().ExpectBox(platform::IDOK);
    view->RunCommand(CLDView::ID_OPEN_TARGET);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210830"_qs});
    // Still the one opening from the successful read.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(LDViewOnlineTest, TheCutDialogGetsTheInstructionAndAnUnchangedAnswerPlacesNothing) {
    At(u"MC_ROTARYCUT A1 D0"_qs);
    QString given;
    Record(u"CCamInsFlyCutDlg"_qs, [&](DialogArgs& args) {
        given = args.results.value(u"instruction"_qs).toString();
        // An empty instruction in the results tells the view to leave the element as it is.
        args.results[u"instruction"_qs] = QString(); // nothing changed
        return platform::IDOK;
    });
    ASSERT_TRUE(view->RunCommand(CLDView::ID_OPEN_TARGET));
    EXPECT_EQ(given, u"MC_ROTARYCUT A1 D0"_qs);
    EXPECT_EQ(doc->GetElemByCoor(1, 1)->GetWholeInstruction(), u"MC_ROTARYCUT A1 D0"_qs);
    // While monitoring a double click on it does the same.
    view->SetMonitorState(1);
    // The mouse event needs window coordinates, so the scroll offset is taken off the cell's
    // centre.
    const QPoint cell =
        view->GetCellRect(tagCoordinate(1, 1), true).center() - view->GetVisibleRect().topLeft();
    QTest::mouseDClick(view, Qt::LeftButton, {}, cell);
    EXPECT_EQ(opened.size(), 2);
    view->SetMonitorState(0);
    // Other instructions have nothing to open; a cam dialog nobody registered opens nothing.
    At(u"MOV D0 D1"_qs);
    EXPECT_FALSE(view->IsCommandEnabled(CLDView::ID_OPEN_TARGET));
}

TEST_F(LDViewOnlineTest, WriteForceAndReleaseAreOfferedOnlyForQualifyingOperands) {
    CMainFrame* frame = theApp.GetMainFrame();
    const CLDElementPtr move = At(u"MOV K5 D1"_qs);
    // One constant and one writable operand: D1 alone is enough for write and force to be offered.
    Operands(move, {{u"K5"_qs, ZQM_DATA_INT}, {u"D1"_qs, ZQM_DATA_INT}});
    Record(dialogkey::kDebug, [this](DialogArgs& args) {
        // Adds the mode and the number of records after the key that Record has noted, so
        // opened.last() is this text.
        opened << QString::number(args.mode) + u':' + QString::number(args.elements->GetCount());
        return platform::IDOK;
    });
    EXPECT_FALSE(view->IsCommandEnabled(CLDView::ID_WRITE)) << "not monitoring";
    view->SetMonitorState(1);
    // Changing the monitor state drops the selection, so the cursor is put back on the element.
    view->SetFocusCell(tagCoordinate(1, 1), false);
    EXPECT_TRUE(view->IsCommandEnabled(CLDView::ID_WRITE));
    EXPECT_TRUE(view->IsCommandEnabled(CLDView::ID_FORCE));
    EXPECT_FALSE(view->IsCommandEnabled(CLDView::ID_UNFORCE)) << "nothing forced";
    CCmdUI setElement(CLDView::ID_SET_ELEMENT);
    view->UpdateCommand(setElement);
    EXPECT_FALSE(setElement.IsVisible()) << "its dialog is not registered";

    tagSoftAddr forced(u"D1"_qs, 0, QString(), ZQM_DATA_INT, 0);
    // The entry names the same element as the operand D1, which is what makes release available.
    frame->GetForceTable().AddForceAddr(forced);
    EXPECT_TRUE(view->IsCommandEnabled(CLDView::ID_UNFORCE));
    ASSERT_TRUE(view->RunCommand(CLDView::ID_UNFORCE));
    // Mode 3 with two records: K5 is passed along with D1 although it is a constant.
    EXPECT_EQ(opened.last(), u"3:2"_qs) << "every record goes to the dialog, which filters";

    // Only constants: nothing to write or force.
    Operands(move, {{u"K5"_qs, ZQM_DATA_INT}, {u"K6"_qs, ZQM_DATA_INT}});
    // Both operands now carry skip flag 1, so none is left that qualifies.
    EXPECT_FALSE(view->IsCommandEnabled(CLDView::ID_WRITE));
    EXPECT_FALSE(view->IsCommandEnabled(CLDView::ID_FAST_MONITOR));
    // The force table belongs to the main frame and not to this fixture, so the entry is removed
    // by hand.
    frame->GetForceTable().ClearAll();
}

} // namespace
