/*
 * Implements the project hooks of CToolsApp over one optional byte array: opening reads the whole
 * file at m_path into it, saving writes it back, and deleting clears both. A project exists while
 * the optional holds a value, so an empty file still counts as an open project. The public members
 * let a test edit the content, make writes fail and count change notices.
 */
#pragma once
// A tool on the frame whose project is a text file, so the frame's own behaviour shows apart from any tool's
// data.

#include "tools/common/frame/toolsapp.h"
#include "tools/common/frame/toolsmainframe.h"
#include "tools/common/frame/viewtree.h"

#include <QFile>
#include <QSaveFile>

#include <optional>

class CTextTool : public CToolsApp {
public:
    CTextTool()
        : CToolsApp({u"PX.Text"_qs,
                     u"Text"_qs,
                     u"txp"_qs,
                     u"211203"_qs,
                     u"QelmVersion"_qs,
                     true,
                     {{32772, u"57665"_qs}}}) {}

    bool HasProject() const override { return m_project.has_value(); }
    QString ProjectPath() const override { return m_path; }

    std::optional<QByteArray> m_project;
    QString m_path;
    bool m_bRefuseWrite = false;
    int m_nChanges = 0;

protected:
    void MakeProject(const QString& path) override {
        m_project = QByteArray();
        m_path = path;
    }
    void SetProjectPath(const QString& path) override { m_path = path; }
    int ReadProject() override {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        m_project = file.readAll();
        return 1;
    }
    int WriteProject() override {
        QSaveFile file(m_path);
        // The refusal is tested first, so the file is not even opened. QSaveFile replaces the
        // target only on commit, so an earlier failure leaves the old content. Needs a project, as
        // m_project is dereferenced.
        return !m_bRefuseWrite && file.open(QIODevice::WriteOnly) && file.write(*m_project) >= 0 &&
               file.commit();
    }
    void DeleteProject() override {
        m_project.reset();
        m_path.clear();
    }
    void ProjectChanged() override {
        ++m_nChanges;
        CToolsApp::ProjectChanged();
    }
    CToolsMainFrame* CreateMainFrame() override {
        auto* frame = new Frame(*this);
        return frame;
    }

private:
    class Frame : public CToolsMainFrame {
    public:
        explicit Frame(CToolsApp& app) : CToolsMainFrame(app, new CViewTree, 200) {
            AddFileMenu();
            AddViewMenu("200247", {});
            FinishBars({ID_NEW, ID_OPEN, ID_SAVE, 0, ID_EXIT});
        }
    };
};
