#include "projectservices.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "platform/widgets/docmanager.h"

bool VarTableDoc::OnOpenDocument(const QString& path) {
    return set.OpenFile(path) != 0;
}

bool VarTableDoc::OnSaveDocument(const QString& path) {
    if (!set.SaveFile(path))
        return false;
    SetModifiedFlag(false);
    return true;
}

// Reports success whatever OpenFile returns, so an unreadable table file does not stop the load.
bool VarTableDoc::LoadProjectItem() {
    set.OpenFile(theApp.GetDataCenter()->GetFbVarFileName());
    return true;
}

bool VarTableDoc::DoFileSave() {
    // The FB variable table is recognised by its fixed id and goes to the hub's file; other
    // variable files take the base class's way of saving.
    if (GetFileId() != int(CTamberlinApp::kFbVarTableId))
        return CMDIDocBase::DoFileSave();
    return OnSaveDocument(theApp.GetDataCenter()->GetFbVarFileName());
}

bool ProgramDoc::UpdateCallName(const QString& oldName, const QString& newName) {
    if (!data.UpdateCallName(oldName, newName, 0))
        return false;
    SetModifiedFlag(true);
    return true;
}

int ProgramDoc::FindInProgram(const QString& text, bool, bool matchCase, bool wholeWord, bool report) {
    // Counted before the search, so a call without a hit shows as well.
    ++finds;
    return data.FindInProg(GetPathName(), text, matchCase, wholeWord, 0, report);
}

int ProgramDoc::ReplaceAll(const QString& text, const QString& replacement, bool, bool matchCase, bool) {
    QString changed = data.GetText();
    // Counted first, because replace below changes the copy in place. The whole-word flag has no
    // effect here: replacing Pump would also change Pump2.
    const int count = int(changed.count(text, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive));
    if (count) {
        data.SetText(changed.replace(text, replacement, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive));
        SetModifiedFlag(true);
    }
    return count;
}

bool MonitorDoc::AddMonitorElement(const QString& element, int) {
    added.append(element);
    SetModifiedFlag(true);
    return true;
}

void ProjectServicesTest::SetUp() {
    DocFrameworkTest::SetUp();
    SetTemplateDocument(0, [] { return new ProgramDoc; });
    SetTemplateDocument(6, [] { return new MonitorDoc; });
    for (int index : {16, 17})
        SetTemplateDocument(index, [] { return new VarTableDoc; });
    for (const QString& name : {u"CCustomVarView"_qs, u"CFbVarView"_qs})
        RegisterViewClass(name, [] { return new StandInView; });
    RegisterDocTemplates();
    hub->SetProjectPath(dir.path());
    SetCustomVarSupport(1);
    ASSERT_TRUE(theApp.CreateModelDobrins(u"FAKE"_qs));
    theApp.SetVarsChanged();
    theApp.SetFbListChanged();
}

void ProjectServicesTest::TearDown() {
    // Documents close while the model and the templates are still there.
    GetDocManager().CloseAllDocuments();
    theApp.ReleaseModelDobrins();
    theApp.ReleaseILVerifier();
    for (int index : {16, 17})
        SetTemplateDocument(index, {});
    DocFrameworkTest::TearDown();
}

void ProjectServicesTest::SetCustomVarSupport(quint32 value) {
    // The value is set on the fake hardware first, and the hardware is then handed to the hub
    // again; a test may therefore change it midway.
    fake.hardware.SetCharacter(u"SupportCustomVar"_qs, value);
    hub->SetHardwareFile(u"FAKE"_qs, &fake.hardware, 0);
}

CVarItem* ProjectServicesTest::AddVar(CCustomVarData& set, const QString& name, const QString& type,
                                      const QString& address) {
    // The variable is returned so that callers can set more on it, as AddBlock does with
    // m_nIoType.
    CVarItem* var = set.AddVar(name);
    var->SetDataTypeByStr(type);
    var->m_strAddress = address;
    var->m_bNew = 0;
    return var;
}

std::uint32_t ProjectServicesTest::AddVarFile(const QString& name,
                                              const std::function<void(CCustomVarData&)>& fill) {
    const std::uint32_t id = AddUnit(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, name);
    CCustomVarData set;
    fill(set);
    // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
    EXPECT_TRUE(set.SaveFile(PathOf(id)));
    return id;
}

std::uint32_t ProjectServicesTest::AddFbVarTable(const std::function<void(CCustomVarData&)>& fill) {
    CCustomVarData set;
    fill(set);
    // No unit is added: the table has a fixed id and a path known to the hub.
    EXPECT_TRUE(set.SaveFile(FbVarPath()));
    return CTamberlinApp::kFbVarTableId;
}

std::uint32_t ProjectServicesTest::AddBlock(std::uint32_t category, const QString& name,
                                            const QStringList& inputs, const QString& text) {
    const std::uint32_t id = AddUnit(category, FILE_TYPE_IL, name);
    CILData data;
    // Loads the file AddUnit made before changing it, so the rest of its content is kept.
    EXPECT_TRUE(data.OpenFile(PathOf(id)));
    auto set = std::make_unique<CCustomVarData>();
    set->m_strTableName = name;
    for (const QString& input : inputs)
        AddVar(*set, input)->m_nIoType = PARAM_IO_IN;
    data.m_LVTList.m_nPOUType = int(category);
    // The table is handed over here, so its name and inputs must be filled in before.
    data.m_LVTList.SetVarData(std::move(set));
    data.SetText(text);
    EXPECT_TRUE(data.SaveFile(PathOf(id)));
    return id;
}

std::uint32_t ProjectServicesTest::AddProgram(std::uint32_t category, const QString& name,
                                              const QString& text, std::uint32_t type) {
    const std::uint32_t id = AddUnit(category, type, name);
    CILData data;
    EXPECT_TRUE(data.OpenFile(PathOf(id)));
    data.SetText(text);
    EXPECT_TRUE(data.SaveFile(PathOf(id)));
    return id;
}

QString ProjectServicesTest::ReadText(std::uint32_t fileId) const {
    CILData data;
    // A file that cannot be opened gives the same empty string as a unit without text.
    return data.OpenFile(PathOf(fileId)) ? data.GetText() : QString();
}

std::unique_ptr<CCustomVarData> ProjectServicesTest::ReadVarFile(const QString& path) const {
    // Never returns null: a failed open is reported, and the set comes back as it is.
    auto set = std::make_unique<CCustomVarData>();
    EXPECT_TRUE(set->OpenFile(path)) << path.toStdString();
    return set;
}

QString ProjectServicesTest::FbVarPath() const {
    return hub->GetFbVarFileName();
}
