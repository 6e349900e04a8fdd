// The EDS library pane: the library grouped by vendor, import and delete of files with the slaves linked
// again, its context menu and double clicks.
#include "canopenwindow.h"

#include "ladrion/canopen/canopendeviceview.h"
#include "ladrion/canopen/edsfolder.h"
#include "ladrion/shell/controls/treectrlex.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Writes small device files into the library folder, shows the pane on a loaded project and checks
// its tree, context menu and file commands. A test first lays out the library, then calls
// MakePane, and only then looks for items or runs commands, since pane is null until then. Answers
// to prompts and message boxes are queued before the step that raises them. Results are read back
// from the folder, the tree, the keys of the shown boxes and the slaves of the open network.
struct Identity {
    quint32 vendor = 0, product = 0, revision = 0;
};

class CanopenDeviceViewTest : public CanopenWindowFixture {
protected:
    void SetUp() override {
        CanopenWindowFixture::SetUp();
        OpenProject(u"MR935"_qs);
        Info().CanopenData.byProtocol = 2;
        const QDir library(theApp.GetPublicPath());
        // Files left in the library would shift the item numbers and file lists that the tests
        // compare.
        for (const QString& name : library.entryList({u"*.eds"_qs}, QDir::Files))
            QFile::remove(library.filePath(name));
    }
    void TearDown() override {
        // The pane goes before the base fixture's teardown, because it was added as a view to the
        // document. In a test that never called MakePane it is null, which delete accepts.
        delete pane;
        CanopenWindowFixture::TearDown();
    }
    // A device file: vendor and product texts, its picture type (null: none) and its identity.
    static QString WriteEds(const QString& folder, const QString& name, const QString& vendor,
                            const QString& product, const char* bmp, Identity id) {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Being declared after the file, the stream is destroyed first and flushes into the still
        // open file. The content is complete on disk only once the function returns.
        QTextStream out(&file);
        out << "[DeviceInfo]\r\nVendorName=" << vendor << "\r\nProductName=" << product << "\r\n";
        if (bmp)
            out << "BmpType=" << bmp << "\r\n";
        // The identity goes in as hexadecimal default values of object 1018, sub-indexes 1 to 3:
        // {0x11, 0x22, 0x33} is written as 0x11, 0x22 and 0x33.
        out << "[1018sub1]\r\nDefaultValue=0x" << QString::number(id.vendor, 16) << "\r\n";
        out << "[1018sub2]\r\nDefaultValue=0x" << QString::number(id.product, 16) << "\r\n";
        out << "[1018sub3]\r\nDefaultValue=0x" << QString::number(id.revision, 16) << "\r\n";
        return path;
    }
    static QString Library() { return theApp.GetPublicPath(); }
    // Sorted by name, so that position i belongs to the device item whose data is i + 2.
    static QStringList LibraryFiles() {
        return QDir(Library()).entryList({u"*.eds"_qs}, QDir::Files, QDir::Name);
    }
    void MakePane() {
        Load();
        pane = new CCanopenDeviceView;
        doc->AddView(pane);
        pane->resize(300, 500);
        pane->show();
        pane->OnInitialUpdate();
        // Taken last, so that boxes raised while loading and filling stay out of NewBoxes.
        shown = Dialogs().Keys().size();
    }
    QTreeWidgetItem* Root() const { return pane->GetTree()->topLevelItem(0); }
    QTreeWidgetItem* Find(const QString& text) const {
        const QList<QTreeWidgetItem*> found =
            pane->GetTree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // Null when nothing matches. MenuOn takes null as a click on the empty area, so a mistyped
        // text passed on to it tests something else.
        return found.isEmpty() ? nullptr : found.first();
    }
    QStringList NewBoxes() { return Dialogs().Keys().mid(shown); }
    // Answers the file prompt with the path and runs the import. A question about replacing a file
    // comes on top of that, so the caller queues its box first.
    void Import(const QString& path) {
        Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
        ASSERT_TRUE(pane->RunCommand(CCanopenDeviceView::ID_IMPORT_EDS));
    }
    // The enables a right click on the item shows; empty when no menu showed.
    std::map<int, bool> MenuOn(QTreeWidgetItem* item) {
        std::map<int, bool> enables;
        // Takes the place of showing the menu: it notes whether each action is enabled under its
        // command id and returns null, so no command is chosen.
        SetContextMenuShower([&](QMenu& menu, const QPoint&, QWidget*) -> QAction* {
            for (QAction* action : menu.actions())
                enables[action->data().toInt()] = action->isEnabled();
            return nullptr;
        });
        CTreeCtrlEx* tree = pane->GetTree();
        // Without an item the click lands 5 pixels above the lower edge, which is empty as long as
        // the items do not fill the tree's height.
        const QPoint at =
            item ? tree->visualItemRect(item).center() : QPoint(5, tree->viewport()->height() - 5);
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, at);
        return enables;
    }

    CCanopenDeviceView* pane = nullptr;
    qsizetype shown = 0;
};

// The vendor text is cut before a comma and then compared with regard to case: "Acme, Inc." joins
// "Acme", while "acme" keeps its own group. The maker's two spellings fall together, and that
// group comes first although its files d.eds and e.eds are last by name.
TEST_F(CanopenDeviceViewTest, RefreshGroupsByVendorWithTheMakersDevicesFirst) {
    WriteEds(Library(), u"a.eds"_qs, u"Acme, Inc."_qs, u"Drive A"_qs, "AC", {1, 1, 1});
    WriteEds(Library(), u"b.eds"_qs, u"acme"_qs, u"Valve B"_qs, "SD", {2, 2, 2});
    WriteEds(Library(), u"c.eds"_qs, u"Acme"_qs, u"Sensor C"_qs, nullptr, {3, 3, 3});
    WriteEds(Library(), u"d.eds"_qs, u"ORVANEL AUTOMATION"_qs, u"Servo D"_qs, "XY", {4, 4, 4});
    WriteEds(Library(), u"e.eds"_qs, u"orvanel"_qs, u"Coupler E"_qs, "AC", {5, 5, 5});
    MakePane();
    QTreeWidgetItem* root = Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), Text("210960"));
    EXPECT_EQ(CTreeCtrlEx::GetItemData(root), 0);
    EXPECT_TRUE(root->isExpanded());
    QStringList groups;
    for (int i = 0; i < root->childCount(); ++i) {
        groups.append(root->child(i)->text(0));
        EXPECT_EQ(CTreeCtrlEx::GetItemData(root->child(i)), 1);
        EXPECT_EQ(CTreeCtrlEx::GetItemImage(root->child(i)), 0);
        EXPECT_TRUE(root->child(i)->isExpanded());
    }
    EXPECT_EQ(groups, (QStringList{u"orvanel"_qs, u"Acme"_qs, u"acme"_qs}));
    EXPECT_EQ(root->child(0)->childCount(), 2);
    EXPECT_EQ(root->child(1)->childCount(), 2) << "cut before the comma";
    // BmpType picks the image: AC gives 1, SD gives 2, and both a missing type and one such as XY
    // give 3. The data is the file's place by name plus 2, as 0 is the root and 1 a vendor, so
    // e.eds at place 4 has 6.
    const struct {
        const char16_t* product;
        int image, data;
    } devices[] = {{u"Drive A", 1, 2},
                   {u"Valve B", 2, 3},
                   {u"Sensor C", 3, 4},
                   {u"Servo D", 3, 5},
                   {u"Coupler E", 1, 6}};
    for (const auto& d : devices) {
        QTreeWidgetItem* item = Find(QString::fromUtf16(d.product));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(CTreeCtrlEx::GetItemImage(item), d.image) << item->text(0).toStdString();
        EXPECT_EQ(CTreeCtrlEx::GetItemData(item), d.data);
        // The pane's file list is indexed by the item data itself, so two slots stand before the
        // first file.
        EXPECT_EQ(pane->GetFileList()[d.data], LibraryFiles()[d.data - 2]);
    }
}

TEST_F(CanopenDeviceViewTest, MenusAndDoubleClicksActOnlyOnTheirItems) {
    WriteEds(Library(), u"a.eds"_qs, u"Acme"_qs, u"Drive A"_qs, "AC", {1, 1, 1});
    CopyFixture(u"iocoupler.eds"_qs, u"iocoupler.eds"_qs);
    MakePane();
    using V = CCanopenDeviceView;
    EXPECT_TRUE(MenuOn(nullptr).empty());
    EXPECT_EQ(MenuOn(Root()), (std::map<int, bool>{{V::ID_IMPORT_EDS, true}, {V::ID_DELETE_EDS, false}}));
    EXPECT_EQ(MenuOn(Find(u"Acme"_qs)),
              (std::map<int, bool>{{V::ID_IMPORT_EDS, false}, {V::ID_DELETE_EDS, false}}));
    EXPECT_EQ(MenuOn(Find(u"Drive A"_qs)),
              (std::map<int, bool>{{V::ID_IMPORT_EDS, false}, {V::ID_DELETE_EDS, true}}));

    CTreeCtrlEx* tree = pane->GetTree();
    DoubleClick(tree, Find(u"IO Coupler"_qs));
    ASSERT_EQ(Network().lstSlaves.size(), 1u);
    EXPECT_EQ(Network().lstSlaves[0].strEdsFile, u"iocoupler.eds"_qs);
    for (const QString& text : {u"Test Devices"_qs, Text("210960")}) {
        DoubleClick(tree, Find(text));
        EXPECT_EQ(Network().lstSlaves.size(), 1u) << text.toStdString();
    }
}

TEST_F(CanopenDeviceViewTest, ImportAsksBeforeReplacingAFileOfTheSameDeviceOrName) {
    WriteEds(Library(), u"old-name.eds"_qs, u"Acme"_qs, u"Drive A"_qs, "AC", {1, 2, 3});
    WriteEds(Library(), u"valve.eds"_qs, u"Acme"_qs, u"Valve"_qs, "SD", {7, 7, 7});
    const QString outside = Folder().SubFolder(u"chosen"_qs);
    MakePane();

    // The same device under another name: asked, then the library's file gives way.
    Dialogs().ExpectBox(platform::IDYES);
    // Identity 1, 2, 3 is already held by old-name.eds. After Yes that file is gone, which leaves
    // one file for this device.
    Import(WriteEds(outside, u"new-name.eds"_qs, u"Acme"_qs, u"Drive A2"_qs, "AC", {1, 2, 3}));
    EXPECT_EQ(NewBoxes(), QStringList{u"210170"_qs});
    EXPECT_EQ(LibraryFiles(), (QStringList{u"new-name.eds"_qs, u"valve.eds"_qs}));
    EXPECT_NE(Find(u"Drive A2"_qs), nullptr);

    // The same name, another device: asked; No keeps the library's file.
    Dialogs().ExpectBox(platform::IDNO);
    Import(WriteEds(outside, u"valve.eds"_qs, u"Acme"_qs, u"Valve 2"_qs, "SD", {8, 8, 8}));
    EXPECT_EQ(NewBoxes().size(), 2);
    EXPECT_EQ(ReadEdsIdentity(QDir(Library()).filePath(u"valve.eds"_qs)).vendorId, 7u);
    Dialogs().ExpectBox(platform::IDYES);
    Import(QDir(outside).filePath(u"valve.eds"_qs));
    EXPECT_EQ(ReadEdsIdentity(QDir(Library()).filePath(u"valve.eds"_qs)).vendorId, 8u);

    // A new device asks nothing; a slave whose file was missing finds it afterwards.
    tagCanSlave lost;
    lost.byNodeId = 9;
    // No file gone.eds exists, so only the identity can link this slave: it matches the sensor
    // file imported next.
    lost.strEdsFile = u"gone.eds"_qs;
    lost.dwVendorId = 0x11;
    lost.dwProductCode = 0x22;
    lost.nRevision = 0x33;
    Network().lstSlaves.push_back(lost);
    const qsizetype before = NewBoxes().size();
    Import(WriteEds(outside, u"sensor.eds"_qs, u"Other"_qs, u"Sensor"_qs, nullptr, {0x11, 0x22, 0x33}));
    EXPECT_EQ(NewBoxes().size(), before);
    EXPECT_EQ(Network().lstSlaves[0].strEdsFile, u"sensor.eds"_qs);
    EXPECT_EQ(Network().lstSlaves[0].strProductName, u"Sensor"_qs);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(CanopenDeviceViewTest, AFailedImportLosesNoLibraryFile) {
    // A file that cannot be read has the identity 0, like the library's file without identity.
    WriteEds(Library(), u"blank.eds"_qs, u"Acme"_qs, u"Blank"_qs, nullptr, {0, 0, 0});
    MakePane();
    Dialogs().ExpectBox(platform::IDYES);
    // missing.eds is never written, so its identity reads as 0 and matches that of blank.eds. Even
    // after Yes, blank.eds has to survive the copy that fails.
    Import(QDir(Folder().SubFolder(u"chosen"_qs)).filePath(u"missing.eds"_qs));
    EXPECT_EQ(NewBoxes(), QStringList{u"210170"_qs});
    EXPECT_EQ(LibraryFiles(), QStringList{u"blank.eds"_qs});

    // The library folder cannot be made: nothing imported.
    const QString chosen =
        WriteEds(Folder().SubFolder(u"chosen"_qs), u"x.eds"_qs, u"A"_qs, u"X"_qs, nullptr, {1, 1, 1});
    QDir(Library()).removeRecursively();
    // A plain file at the library's path keeps the folder from being made again.
    QFile blocker(Library());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Dialogs().ExpectBox(platform::IDOK);
    Import(chosen);
    EXPECT_EQ(NewBoxes().last(), u"210775"_qs);
    EXPECT_FALSE(QFileInfo(Library()).isDir());
    QFile::remove(Library());
}

TEST_F(CanopenDeviceViewTest, DeleteAsksAndTheSlavesOfTheFileBecomeUnknown) {
    CopyFixture(u"iocoupler.eds"_qs, u"iocoupler.eds"_qs);
    MakePane();
    doc->AddSlave(u"iocoupler.eds"_qs);
    ASSERT_EQ(Network().lstSlaves.size(), 1u);
    // Delete works on the current item. The second run relies on the selection surviving the
    // cancelled question.
    pane->GetTree()->setCurrentItem(Find(u"IO Coupler"_qs));
    Dialogs().ExpectBox(platform::IDCANCEL);
    pane->RunCommand(CCanopenDeviceView::ID_DELETE_EDS);
    EXPECT_EQ(LibraryFiles(), QStringList{u"iocoupler.eds"_qs});
    Dialogs().ExpectBox(platform::IDOK);
    pane->RunCommand(CCanopenDeviceView::ID_DELETE_EDS);
    EXPECT_EQ(NewBoxes(), (QStringList{u"210173"_qs, u"210173"_qs}));
    EXPECT_TRUE(LibraryFiles().isEmpty());
    EXPECT_EQ(Find(u"IO Coupler"_qs), nullptr);
    EXPECT_EQ(Network().lstSlaves[0].strProductName, u"Unknown"_qs);
}

} // namespace
