#pragma once
// A temp project for the project-wide services: the document-framework stand-ins plus stand-ins of the
// variable tables, program editors and monitor tables that record what the services ask of them, a
// fake model with user variables, and helpers that write fixture units and variable files.

#include "docframework.h"

#include "fakedobrin.h"

#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemmondata.h"

#include <QStringList>

// A variable file or FB variable table in a window; the FB variable table loads and saves the hub's file.
class VarTableDoc : public CMDIDocBase {
public:
    CCustomVarData set;
    int reloads = 0;
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    bool LoadProjectItem() override;
    bool DoFileSave() override;
    CCustomVarData* GetVarData() override { return &set; }
    void ReloadViews() override { ++reloads; }
};

// A program editor over an IL text: renames, finds and replaces in its text.
class ProgramDoc : public StandInDoc {
public:
    int finds = 0;
    bool UpdateCallName(const QString& oldName, const QString& newName) override;
    int FindInProgram(const QString& text, bool fromStart, bool matchCase, bool wholeWord,
                      bool report) override;
    int ReplaceAll(const QString& text, const QString& replacement, bool fromStart, bool matchCase,
                   bool wholeWord) override;
};

// A monitor table in a window: records the elements it is given.
class MonitorDoc : public CMDIDocBase {
public:
    CElemMonData table;
    QStringList added;
    void Serialize(CArchive& ar) override { table.Serialize(ar); }
    bool AddMonitorElement(const QString& element, int dataType) override;
};

class ProjectServicesTest : public DocFrameworkTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The model's user-variable support (1 by default).
    void SetCustomVarSupport(quint32 value);
    // A variable of the set; an address binds it to an element.
    static CVarItem* AddVar(CCustomVarData& set, const QString& name, const QString& type = u"INT"_qs,
                            const QString& address = {});
    // A variable file of these variables; its file id.
    std::uint32_t AddVarFile(const QString& name, const std::function<void(CCustomVarData&)>& fill);
    std::uint32_t AddFbVarTable(const std::function<void(CCustomVarData&)>& fill);
    // An FB or FC unit in IL whose interface holds the variables; its file id.
    std::uint32_t AddBlock(std::uint32_t category, const QString& name, const QStringList& inputs,
                           const QString& text = {});
    // A program unit in IL (or ST) with the text; its file id.
    std::uint32_t AddProgram(std::uint32_t category, const QString& name, const QString& text,
                             std::uint32_t type = FILE_TYPE_IL);
    QString ReadText(std::uint32_t fileId) const;
    std::unique_ptr<CCustomVarData> ReadVarFile(const QString& path) const;
    QString FbVarPath() const;

    FakeDobrinFactory fake;
};
