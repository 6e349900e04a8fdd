#pragma once
// The base of every project document: the file id that ties it to its project entry and title, loading
// and saving through the document cipher, the save question, the refusal to overwrite a read-only or
// vanished file, the final subroutine number on the first save, the edit locks, the operations the main
// frame, the project tree and the palette call on the active document, and the placement check report.

#include "baslet/core/crypter.h"
#include "platform/widgets/document.h"

#include <QString>

#include <functional>

class CCustomVarData;
class CLVTList;
class CLVTPane;
class CMonitElemBuffer;
class CView;
struct tagCheckResult;

// The framework's document save command.
inline constexpr int ID_FILE_SAVE = 57603;
// Header length and encrypted-flag position of a document file: the marker "ZEVARO" plus 21, plus 5.
inline constexpr int kDocHeaderLength = 27;
inline constexpr int kDocCryptFlagPos = 11;

class CMDIDocBase : public CDocument {
    Q_OBJECT
public:
    // Writes the project file after a unit got its final number; the project life cycle installs it.
    using ProjectFileWriter = std::function<bool()>;
    static void SetProjectFileWriter(ProjectFileWriter writer);

    CMDIDocBase();
    ~CMDIDocBase() override;

    int GetFileId() const { return m_nFileId; }
    // The pane of local variables learns the unit's kind with it.
    void SetFileId(int fileId);
    const QString& GetDisplayName() const { return m_strDisplayName; }
    const CProtection& GetProtection() const { return m_Protection; }
    bool IsUnlocked() const { return m_bUnlocked; }

    void SetTitle(const QString& title) override;
    void SetPathName(const QString& path, bool addToRecent = true) override;
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    bool SaveModified() override;
    bool DoFileSave() override;
    // The name the save question gives the document: its project entry's.
    virtual QString GetDocName() const;

    virtual bool LoadProjectItem() { return true; }
    virtual CLVTList* GetLVTList() { return nullptr; }
    virtual int GetFileCategory() const;
    virtual bool RedrawViews() { return true; }
    virtual bool CollectMonitorElems(CMonitElemBuffer*) { return false; }
    virtual bool UpdateMonitorValues(CMonitElemBuffer*) { return true; }
    virtual void MarkAllChanged(bool /*rebuild*/) {}
    virtual void UpdateTitle();
    virtual void SetAddressingWay(int /*way*/) {}
    virtual void SetZoom(int percent);
    virtual bool SetMonitorMode(int state);
    virtual bool SetOnlineEditMode(int state);
    // x, y: the drop point on the screen.
    virtual void DropInstruction(const QString& /*instruction*/, int /*x*/, int /*y*/) {}
    virtual void InsertInstruction(const QString& /*instruction*/) {}
    virtual bool CanDropInstruction(const QString& /*instruction*/, int /*x*/, int /*y*/) { return false; }
    virtual void PrintPreview() {}
    virtual void Print() {}
    virtual bool IsEditLocked() const;
    virtual bool NeedsSave() const;
    // The protection the document is saved under; the editors hand it to their data as well.
    void SetProtection(const CProtection& protection);
    virtual bool IsCrypted() const { return false; }
    virtual void SetUnlocked(bool unlocked);
    virtual void RebuildView() {}
    virtual bool CheckProgram(int) { return true; }
    virtual bool ShowCheckResult(tagCheckResult*) { return true; }

    virtual void ApplyProtection(const CProtection& /*protection*/) {}
    // What the project-wide services ask of an open document; the editors implement what they show.
    // The variable set of a variable-file or FB-variable-table document.
    virtual CCustomVarData* GetVarData() { return nullptr; }
    // Renames every call of the unit oldName; saves what changed. True when something changed.
    virtual bool UpdateCallName(const QString& /*oldName*/, const QString& /*newName*/) { return false; }
    // Searches the program, with report each hit listed on the find page; the number of hits.
    virtual int FindInProgram(const QString& /*text*/, bool /*fromStart*/, bool /*matchCase*/,
                              bool /*wholeWord*/, bool /*report*/) {
        return 0;
    }
    // Replaces every occurrence (an undoable edit, nothing saved); the number of replacements.
    virtual int ReplaceAll(const QString& /*text*/, const QString& /*replacement*/, bool /*fromStart*/,
                           bool /*matchCase*/, bool /*wholeWord*/) {
        return 0;
    }
    // Appends an element row (monitor tables); the document is marked modified, nothing saved.
    virtual bool AddMonitorElement(const QString& /*element*/, int /*dataType*/) { return false; }
    // Shows the document's data again after a service changed it (views and the local-variable pane).
    virtual void ReloadViews();

    CLVTPane* FindLVTView() const;
    CView* FindEditView() const;
    bool IsLocked() const { return !m_bUnlocked && IsCrypted(); }
    void ApplyLockToLVTView();
    void RefreshLVTView();
    // Turns a placement check result into its message for the context (0 SFC ladder block, 1 step
    // action, 2 transition condition, 3 a unit of its own); false with outText set when refused, shown
    // in a box when show is set. The message store is not changed.
    bool ReportCheckResult(const tagCheckResult* result, bool show, int context, QString& outText) const;

private:
    int m_nFileId = -1;
    QString m_strDisplayName;
    bool m_bUnlocked = false;
    CProtection m_Protection;
};
