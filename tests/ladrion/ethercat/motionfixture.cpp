/*
 * Puts a new motion project into the IDE for tests of the axis sheet and supplies what the sheet
 * reads: two device files in the public library, a fake controller model and the slaves on the
 * bus. StartProject has to come first, as it opens the project and installs the device files; a
 * test can then choose the model's characters and show a sheet for a slave. The project and the
 * data centre keep separate change marks, which are cleared together after the setup and again
 * before the teardown.
 */
#include "motionfixture.h"

#include "binfolder.h"
#include "projectdriver.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

// Objects below 0x2000, in the picker's range with and without sub-entries (one listing sub-index 0), and
// beyond it.
constexpr char kFixtureEsi[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<EtherCATInfo Version="1.6">
  <Vendor><Id>#x00004D31</Id><Name>Fixture Devices</Name></Vendor>
  <Descriptions>
    <Devices>
      <Device>
        <Type ProductCode="#x00000001" RevisionNo="#x00000001">FX-1</Type>
        <Name LcId="1033">Fixture drive</Name>
        <Profile>
          <Dictionary>
            <DataTypes>
              <DataType><Name>DT2000</Name><BitSize>56</BitSize>
                <SubItem><SubIdx>1</SubIdx><Name>Gain</Name><Type>UINT</Type><BitSize>16</BitSize><Flags><Access>rw</Access></Flags></SubItem>
                <SubItem><SubIdx>2</SubIdx><Name>Offset</Name><Type>INT</Type><BitSize>16</BitSize><Flags><Access>rw</Access></Flags></SubItem>
                <SubItem><SubIdx>3</SubIdx><Name>Filter</Name><Type>USINT</Type><BitSize>8</BitSize><Flags><Access>ro</Access></Flags></SubItem>
              </DataType>
              <DataType><Name>DT2100</Name><BitSize>24</BitSize>
                <SubItem><SubIdx>0</SubIdx><Name>Count</Name><Type>USINT</Type><BitSize>8</BitSize><Flags><Access>ro</Access></Flags></SubItem>
                <SubItem><SubIdx>1</SubIdx><Name>Limit</Name><Type>UINT</Type><BitSize>16</BitSize><Flags><Access>rw</Access></Flags></SubItem>
              </DataType>
            </DataTypes>
            <Objects>
              <Object><Index>#x1C12</Index><Name>Rx assignment</Name><Type>UINT</Type><BitSize>16</BitSize><Flags><Access>rw</Access></Flags></Object>
              <Object><Index>#x2000</Index><Name>Tuning</Name><Type>DT2000</Type><BitSize>56</BitSize></Object>
              <Object><Index>#x2100</Index><Name>Limits</Name><Type>DT2100</Type><BitSize>24</BitSize></Object>
              <Object><Index>#x6040</Index><Name>Controlword</Name><Type>UINT</Type><BitSize>16</BitSize>
                <Flags><Access>rw</Access><PdoMapping>R</PdoMapping></Flags></Object>
              <Object><Index>#x6050</Index><Name>Target</Name><Type>DINT</Type><BitSize>32</BitSize>
                <Flags><Access>rw</Access><PdoMapping>R</PdoMapping></Flags></Object>
              <Object><Index>#x6060</Index><Name>Modes of operation</Name><Type>SINT</Type><BitSize>8</BitSize>
                <Info><DefaultValue>8</DefaultValue></Info><Flags><Access>rw</Access><PdoMapping>R</PdoMapping></Flags></Object>
              <Object><Index>#x7000</Index><Name>Outputs</Name><Type>UINT</Type><BitSize>16</BitSize><Flags><Access>rw</Access></Flags></Object>
            </Objects>
          </Dictionary>
        </Profile>
      </Device>
    </Devices>
  </Descriptions>
</EtherCATInfo>
)";

} // namespace

// The assertions return from this function only, so after a failure the calling test goes on
// unless it checks for fatal failures itself.
void MotionFixture::StartProject(const QString& model) {
    ASSERT_TRUE(StartIde());
    CMainFrame* frame = theApp.GetMainFrame();
    frame->resize(1280, 800);
    frame->show();
    NewProjectByMenu(Dialogs(), u"Motion"_qs, model, Folder().SubFolder(u"projects"_qs));
    ASSERT_TRUE(theApp.IsProjectOpen());
    const QString library = CTamberlinApp::GetPublicPath();
    QDir().mkpath(library);
    // QFile::copy does not overwrite, so a copy left from an earlier run would make the assertion
    // below fail. The result of the removal is ignored because the file may not exist.
    QFile::remove(library + u"/ld2-servo.xml"_qs);
    ASSERT_TRUE(
        QFile::copy(ladrion::test::ConfigFile(u"esi/ld2-servo.xml"_qs), library + u"/ld2-servo.xml"_qs));
    QFile fixture(library + u"/fixture-drive.xml"_qs);
    ASSERT_TRUE(fixture.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fixture.write(kFixtureEsi);
    // Closing flushes the text to disk before the holders are reset, so a later read of the
    // library finds the whole file.
    fixture.close();
    theApp.ResetEsiHolders();
    // Creating the project may leave change marks; with both cleared, a mark seen later comes from
    // the test's own actions.
    theApp.GetProjCenter()->SetModified(false);
    theApp.GetDataCenter()->SetModifyFlag(0);
}

void MotionFixture::TearDown() {
    // A test may end without a project, for instance when StartProject failed early, so the marks
    // are touched only when one is open. This has to precede the base teardown, which then meets a
    // project without pending changes.
    if (theApp.IsProjectOpen()) {
        theApp.GetProjCenter()->SetModified(false);
        theApp.GetDataCenter()->SetModifyFlag(0);
    }
    EtherCATWindowFixture::TearDown();
}

// Can be called again within a test: the characters start afresh each time, so a name given only
// in an earlier call is gone, whereas the ranges are kept and just D and R are written again.
void MotionFixture::UseModel(std::initializer_list<std::pair<const char*, quint32>> characters) {
    fakeModel.character = tagModCharacter();
    for (const auto& [name, value] : characters)
        fakeModel.SetCharacter(QString::fromLatin1(name), value);
    fakeModel.ranges[u"D"_qs] = {0, 7999, 10};
    fakeModel.ranges[u"R"_qs] = {0, 32767, 10};
    // The data centre receives the address of the fixture's own fakeModel, so the fixture keeps
    // ownership and later edits to the member are edits to that same object.
    theApp.GetDataCenter()->SetHardwareFile(u"FAKE.so"_qs, &fakeModel, 0);
}

// The index must belong to a slave already on the bus, and the device description is looked up by
// that slave's vendor. The caller owns the sheet, which closes and is destroyed with the returned
// pointer.
std::unique_ptr<CMotionSlaveDlg> MotionFixture::ShowSheet(int index, bool storeAllowed) {
    auto sheet = std::make_unique<CMotionSlaveDlg>(u"Axis"_qs, Slave(index),
                                                   theApp.GetEsiHolder(Slave(index).dwVendorId));
    sheet->SetStoreAllowed(storeAllowed);
    sheet->resize(1000, 700);
    sheet->show();
    // Handles the pending show and layout events, so the caller gets a sheet that is already laid
    // out.
    QApplication::processEvents();
    return sheet;
}

// Looks the key up in the loaded language table, so a test can compare labels without fixing their
// wording.
QString MotionFixture::Text(const char* key) {
    return g_language.GetString(QString::fromLatin1(key));
}
