#pragma once
// What the SFC document tests share: a recording stand-in of the chart view, and a project of the MR620
// model made through the window with an SFC unit written to its file.

#include "idefixture.h"
#include "widgetdriver.h"

#include "ladrion/editors/sfcdoc.h"
#include "ladrion/editors/sfcdocview.h"
#include "ladrion/editors/sfcview.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemlist.h"
#include "baslet/sfc/sfcelemmap.h"
#include "platform/settings.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

namespace sfctest {

inline constexpr const char* kChartViewClass = "CSFCView";

// The chart view as the document sees it: every call recorded, the visible elements set by the test.
class StubChartView : public CView, public ISFCDocView {
public:
    void GotoPosition(int row, int col, int innerRow, int innerCol) override {
        calls << QStringLiteral("goto %1 %2 %3 %4").arg(row).arg(col).arg(innerRow).arg(innerCol);
    }
    void SetCursorCell(int row, int col) override {
        calls << QStringLiteral("cursor %1 %2").arg(row).arg(col);
    }
    void InsertElementByKind(int kind) override { calls << QStringLiteral("insert %1").arg(kind); }
    void DropElementAt(const QPoint& at, int kind) override {
        calls << QStringLiteral("drop %1 %2 %3").arg(at.x()).arg(at.y()).arg(kind);
    }
    bool TrackDropPoint(const QPoint& at) override {
        calls << QStringLiteral("track %1 %2").arg(at.x()).arg(at.y());
        return true;
    }
    int GetMonitorMode() const override { return monitorMode; }
    void SetMonitorMode(int mode) override { monitorMode = mode; }
    void UpdateExtents() override { calls << QStringLiteral("extents"); }
    void ApplyZoomSetting() override { calls << QStringLiteral("zoom"); }
    const CSFCElemMap* GetVisibleElements() const override { return visible; }
    void RedrawChart() override { ++redraws; }
    void PrintPreview() override {}
    void Print() override {}

    QStringList calls;
    int monitorMode = 0;
    int redraws = 0;
    const CSFCElemMap* visible = nullptr;
};

// The element of the kind at the cell, with the address text (none for transitions and lines).
inline CSFCElemPtr MakeElem(int kind, int row, int col, const QString& text = {}) {
    const tagCoordinate at(row, col);
    CSFCElemPtr elem = CSFCElemBase::CreateElem(kind, &at);
    if (elem && !text.isEmpty())
        elem->SetSoftAddr(text);
    return elem;
}

// The IDE with the ladder and SFC editors.
class SFCIdeFixture : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        RegisterLadderDocTemplate();
        RegisterSFCEditor();
        RegisterDocTemplates();
    }
    void TearDown() override {
        GetDocManager().CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        IdeFixture::TearDown();
    }
    // File, New: a project of the MR620 model whose main program is an SFC chart; it opens at once.
    bool NewChartProject() { return OpenNewProject(u"Chart"_qs, u"MR620"_qs, 2); }
};

// The project of the chart with the stand-in chart view.
class SFCFixture : public SFCIdeFixture {
protected:
    void SetUp() override {
        SFCIdeFixture::SetUp();
        RegisterViewClass(QString::fromLatin1(kChartViewClass), [] { return new StubChartView; });
        ASSERT_TRUE(NewChartProject());
        CLDDoc::SetMonitorReceiver(nullptr);
    }
    void TearDown() override {
        SFCIdeFixture::TearDown();
        UnregisterViewClass(QString::fromLatin1(kChartViewClass));
    }

    CGVTList* Globals() const { return theApp.GetDataCenter()->GetGVTList(); }

    // The main program's file holds the chart that fill builds, opened again in its window.
    CSFCDoc* OpenUnit(const std::function<void(CSFCData&)>& fill = {}, int showSymbol = 0) {
        auto* main = qobject_cast<CSFCDoc*>(GetDocManager().GetActiveFrame()->GetActiveDocument());
        EXPECT_NE(main, nullptr);
        if (!main)
            return nullptr;
        unitId = std::uint32_t(main->GetFileId());
        unitPath = main->GetPathName();
        main->GetFrame()->DestroyFrame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CSFCData chart;
        chart.SetShowSymbol(showSymbol);
        if (fill)
            fill(chart);
        EXPECT_TRUE(chart.SaveFile(unitPath));
        auto* doc = qobject_cast<CSFCDoc*>(theApp.OpenProjectFile(unitId));
        if (doc)
            view = dynamic_cast<StubChartView*>(doc->GetSFCView());
        return doc;
    }

    std::uint32_t unitId = 0;
    QString unitPath;
    StubChartView* view = nullptr;
};

// The chart view of the IDE on the main program of a new chart project.
class SFCViewFixture : public SFCIdeFixture {
protected:
    void SetUp() override {
        SFCIdeFixture::SetUp();
        ASSERT_TRUE(NewChartProject());
        doc = qobject_cast<CSFCDoc*>(GetDocManager().GetActiveFrame()->GetActiveDocument());
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CSFCView*>(doc->GetSFCView());
        ASSERT_NE(view, nullptr);
        Prepare();
    }

    CGVTList* Globals() const { return theApp.GetDataCenter()->GetGVTList(); }

    // The main program written with the chart that fill builds and opened again.
    void Reopen(const std::function<void(CSFCData&)>& fill,
                const std::function<void(const QString&)>& written = {}) {
        const auto unitId = std::uint32_t(doc->GetFileId());
        const QString path = doc->GetPathName();
        doc->GetFrame()->DestroyFrame();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CSFCData chart;
        fill(chart);
        ASSERT_TRUE(chart.SaveFile(path));
        if (written)
            written(path);
        doc = qobject_cast<CSFCDoc*>(theApp.OpenProjectFile(unitId));
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CSFCView*>(doc->GetSFCView());
        ASSERT_NE(view, nullptr);
        Prepare();
    }

    // A window point inside the cell.
    QPoint CellPoint(int row, int col) const {
        const sfcgrid::Metrics& grid = view->GetGrid();
        const QPoint logical = sfcgrid::CellRect(grid, row, col).center();
        return view->ZoomTransform().map(logical);
    }
    void Click(int row, int col, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view, Qt::LeftButton, modifiers, CellPoint(row, col));
        QCoreApplication::processEvents();
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(view, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
    CSFCElemPtr At(int row, int col) const {
        CSFCElemPtr elem;
        doc->GetSFCMap()->Lookup(uint32_t(row * 100 + col), elem);
        return elem;
    }

    CSFCDoc* doc = nullptr;
    CSFCView* view = nullptr;

private:
    void Prepare() {
        QWidget* window = view->window();
        window->resize(1000, 700);
        window->show();
        QCoreApplication::processEvents();
        view->setFocus();
    }
};

// Keys of the map's elements in ascending order with the element each holds.
inline std::map<uint32_t, CSFCElemBase*> Snapshot(const CSFCElemMap& map) {
    std::map<uint32_t, CSFCElemBase*> out;
    for (const auto& entry : map)
        out[entry.key] = entry.value.get();
    return out;
}

} // namespace sfctest
