#pragma once
// The cam dialogs over the temp project of the IDE: a fake model with the cam support and cam count a test
// chooses, the dialogs shown as their openers show them (but not modally), message boxes answered through
// the recorder, and grid cells and chart points reached as a person reaches them.

#include "docframework.h"
#include "fakedobrin.h"
#include "widgetdriver.h"

#include "ladrion/cam/camregister.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

class CamFixture : public DocFrameworkTest {
protected:
    void SetUp() override {
        DocFrameworkTest::SetUp();
        RegisterCamDialogs();
    }
    // Level 1 with four cams is the older model of the records; level 2 and up the newer list.
    void UseModel(int camLevel, int camCount) {
        model.character = tagModCharacter();
        model.SetCharacter(u"CamModelSuppert"_qs, quint32(camLevel));
        model.SetCharacter(u"CamNumSupport"_qs, quint32(camCount));
        hub->SetHardwareFile(u"FAKE.so"_qs, &model, 0);
    }
    // Shows the dialog as its opener does (but not modally), at a size that holds its chart.
    template <typename Dialog>
    Dialog& ShowDialog(std::unique_ptr<Dialog>& slot, std::unique_ptr<Dialog> made, const QSize& size) {
        slot = std::move(made);
        slot->resize(size);
        slot->show();
        QCoreApplication::processEvents();
        slot->DrawChart();
        return *slot;
    }
    tagSysBlockInfo& Info() { return *hub->GetSysBlockInfoPtr(); }

    static QString Text(const char* key) { return g_language.GetString(QString::fromLatin1(key), 1); }
    static void ClickCell(CVSFlexGrid* grid, int row, int col) {
        QCoreApplication::processEvents();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->GetModel()->index(row, col)).center());
    }

    FakeHardwareDobrin model;
};
