/*
 * Drives a property sheet with simulated clicks and checks which pages it creates, which may
 * refuse a switch or OK, and how it sizes itself. The counting pages record what is asked of them:
 * their own initialisations, and their titles in a list shared through the fixture. Build makes
 * and shows a tree-look sheet; the tests then click its entries and compare the active index with
 * the tree's current item. Widgets need an application object, so SetUp checks for it before a
 * sheet is made.
 */
#include "baslet/widgets/propertysheet.h"

#include "widgettest.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A page that counts what its sheet asks of it and refuses on demand.
class CountingPage : public CPropertyPage {
public:
    explicit CountingPage(const QString& title, std::vector<QString>* log)
        : CPropertyPage(title), m_log(log) {}
    bool refuseLeaving = false;
    bool refuseOK = false;
    int inits = 0;

protected:
    void OnInitDialog() override { ++inits; }
    bool OnKillActive() override { return !refuseLeaving; }
    bool OnOK() override {
        // Logged before the answer is given, so a page that refuses still appears in the list.
        m_log->push_back(GetTitle());
        return !refuseOK;
    }

private:
    // Not owned: it points to the fixture's okRuns, so the order of calls across pages can be
    // compared.
    std::vector<QString>* m_log;
};

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override { widgettest::EnsureApp(); }

    // A tree-look sheet with one category and pages "a", "b", "c".
    void Build(int startPage) {
        sheet = std::make_unique<CPropertySheet>(u"Sheet"_qs, nullptr, startPage);
        sheet->SetLook(CPropertySheet::LookTree, 240);
        const int category = sheet->AddCategory(u"All"_qs);
        for (const char* title : {"a", "b", "c"}) {
            // A second Build appends to pages, so a test that wants to index the new sheet's pages
            // has to clear the list first.
            pages.push_back(new CountingPage(QString::fromLatin1(title), &okRuns));
            sheet->AddPage(pages.back(), category);
        }
        sheet->show();
    }
    QTreeWidgetItem* Item(int page) const { return Tree()->topLevelItem(0)->child(page); }
    QTreeWidget* Tree() const { return sheet->findChild<QTreeWidget*>(u"101"_qs); }
    void Click(int page) {
        // visualItemRect is in viewport coordinates, so the click has to go to the viewport and
        // not to the tree itself.
        const QRect rect = Tree()->visualItemRect(Item(page));
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    std::vector<QString> okRuns;
    std::vector<CountingPage*> pages;
    std::unique_ptr<CPropertySheet> sheet;
};

TEST_F(PropertySheetTest, OnlyTheStartPageIsCreatedAndAStartPageBeyondThePagesOpensTheFirst) {
    Build(1);
    ASSERT_NE(Tree(), nullptr);
    EXPECT_EQ(Tree()->width(), 240);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(Tree()->currentItem(), Item(1));
    EXPECT_FALSE(pages[0]->IsCreated());
    EXPECT_TRUE(pages[1]->IsCreated());
    EXPECT_FALSE(pages[2]->IsCreated());
    Click(2);
    Click(1);
    EXPECT_EQ(pages[1]->inits, 1) << "a page is built once";
    EXPECT_TRUE(pages[2]->IsCreated());
    EXPECT_FALSE(sheet->GetButton(CPropertySheet::ID_APPLY_NOW)->isVisible());

    // Without this pages[0] would still be the first sheet's page. Start page 7 lies beyond the
    // last index, 2, and falls back to 0.
    pages.clear();
    Build(7);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_TRUE(pages[0]->IsCreated());
}

TEST_F(PropertySheetTest, APageThatRefusesToBeLeftStaysActive) {
    Build(0);
    pages[0]->refuseLeaving = true;
    Click(2);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(Tree()->currentItem(), Item(0)) << "the navigation marks the page that stayed";
    EXPECT_FALSE(pages[2]->IsCreated());
    // A page reporting an error brings itself to the front without asking the page it replaces.
    pages[2]->BringToFront();
    // Page a still has refuseLeaving set, so this holds only if its refusal is not consulted.
    EXPECT_EQ(sheet->GetActivePage(), pages[2]);
}

TEST_F(PropertySheetTest, OkRunsTheCreatedPagesInOrderAndStopsAtTheFirstRefusal) {
    Build(2);
    // Creates a after c, so the later list a, c shows page order and not the order of creation.
    Click(0);
    pages[0]->refuseOK = true;
    sheet->GetButton(CPropertySheet::IDOK)->click();
    EXPECT_EQ(okRuns, std::vector<QString>{u"a"_qs}) << "b was never shown, c comes after the refusal";
    EXPECT_TRUE(sheet->isVisible());
    pages[0]->refuseOK = false;
    okRuns.clear();
    sheet->GetButton(CPropertySheet::IDOK)->click();
    EXPECT_EQ(okRuns, (std::vector<QString>{u"a"_qs, u"c"_qs}));
    EXPECT_EQ(sheet->result(), QDialog::Accepted);

    Build(0);
    // The list still holds a and c from the accepted sheet; Cancel must add nothing to it.
    okRuns.clear();
    sheet->GetButton(CPropertySheet::IDCANCEL)->click();
    EXPECT_TRUE(okRuns.empty());
    EXPECT_EQ(sheet->result(), QDialog::Rejected);
}

TEST_F(PropertySheetTest, TheTabLookSwitchesPagesThroughItsTabs) {
    sheet = std::make_unique<CPropertySheet>(u"Sheet"_qs);
    sheet->SetLook(CPropertySheet::LookTab);
    for (const char* title : {"a", "b"}) {
        pages.push_back(new CountingPage(QString::fromLatin1(title), &okRuns));
        sheet->AddPage(pages.back());
    }
    sheet->show();
    auto* tabs = sheet->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->isVisible());
    // Tree() has to find the tree here too: the tab look hides it and does not leave it out.
    EXPECT_FALSE(Tree()->isVisible());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_TRUE(pages[1]->IsCreated());
}

// A page whose controls, built when first shown, need the size given.
class SizedPage : public CPropertyPage {
public:
    SizedPage(const QString& title, QSize needs) : CPropertyPage(title), m_needs(needs) {}

protected:
    void OnInitDialog() override {
        auto* content = new QLabel(GetTitle(), this);
        content->setMinimumSize(m_needs);
        (new QVBoxLayout(this))->addWidget(content);
    }

private:
    QSize m_needs;
};

// A sheet grows with the page shown where the screen has room, never past the screen's available area, and
// keeps its buttons on it.
TEST_F(PropertySheetTest, ASheetFitsItsPagesWithinTheScreen) {
    QWidget owner;
    // The owner fills the top left quarter of the screen, so a sheet centred on it has to move as
    // it grows. On a 1920 x 1080 area the centre is near x = 480, and a sheet 1180 wide would
    // start at about -110.
    owner.setGeometry(QRect(QPoint(0, 0), owner.screen()->availableGeometry().size() / 2));
    owner.show();
    const QRect screen = owner.screen()->availableGeometry();
    CPropertySheet grown(u"Sheet"_qs, &owner);
    grown.SetLook(CPropertySheet::LookTree, 120);
    auto* small = new SizedPage(u"small"_qs, {200, 100});
    // On that area this page needs 1060 x 620, which exceeds the owner but fits the screen, while
    // the huge one needs 3840 x 2160 and cannot fit.
    auto* larger = new SizedPage(u"larger"_qs, screen.size() / 2 + QSize(100, 80));
    auto* huge = new SizedPage(u"huge"_qs, screen.size() * 2);
    for (CPropertyPage* page : {static_cast<CPropertyPage*>(small), static_cast<CPropertyPage*>(larger),
                                static_cast<CPropertyPage*>(huge)})
        grown.AddPage(page);
    grown.show();
    auto onScreen = [&](const char* step) {
        EXPECT_TRUE(screen.contains(grown.frameGeometry()))
            << step << " " << grown.frameGeometry().x() << "," << grown.frameGeometry().y();
        QPushButton* ok = grown.GetButton(CPropertySheet::IDOK);
        const QRect button(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        EXPECT_TRUE(screen.contains(button) && grown.geometry().contains(button)) << step;
    };
    onScreen("small");
    // Checked only for the small page, since a larger sheet may have to leave the centre to stay
    // on the screen. Two pixels allow for rounding.
    EXPECT_NEAR(grown.frameGeometry().center().x(), owner.frameGeometry().center().x(), 2);

    ASSERT_TRUE(grown.SetActivePage(1));
    onScreen("larger");
    // With room on the screen the whole page shows, no scrolling needed.
    EXPECT_EQ(larger->visibleRegion().boundingRect().size(), larger->size());
    EXPECT_GE(larger->width(), screen.width() / 2 + 100);

    ASSERT_TRUE(grown.SetActivePage(2));
    onScreen("huge");
}

} // namespace
