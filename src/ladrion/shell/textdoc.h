#pragma once
// The base of the documents whose program is text (data block, IL, ST): it owns the text program data
// and carries the base's locking, protection, monitoring and renaming to the text editor control.

#include "ladrion/shell/mdidocbase.h"

#include <functional>
#include <memory>

class CArchive;
class CTextBaseData;
class QWidget;

class CTextDoc : public CMDIDocBase {
    Q_OBJECT
public:
    CTextDoc();
    ~CTextDoc() override;

    CTextBaseData* GetProgramData() const { return m_pProgramData.get(); }

    bool IsModified() const override;
    bool OnOpenDocument(const QString& path) override;
    bool SetMonitorMode(int state) override;
    bool SetOnlineEditMode(int state) override;
    bool IsEditLocked() const override;
    void ApplyProtection(const CProtection& protection) override;
    bool IsCrypted() const override;
    // Only an unlock counts: the program is then read again, now that it can be deciphered.
    void SetUnlocked(bool unlocked) override;

    virtual QWidget* GetTextCtrl() const { return nullptr; }
    // Renames the CALL targets of a renamed unit in this program and saves it; true when one changed.
    virtual bool UpdateCallName(const QString& /*oldName*/, const QString& /*newName*/,
                                const QString& /*path*/) {
        return false;
    }
    // Reads the program data again from the document's file; the old data stays when that fails.
    virtual void ReloadProgram() {}
    // Makes the document's empty program data.
    virtual CTextBaseData* CreateProgramData() { return nullptr; }
    // toView: the program text (or, locked, the text of "210373" read-only) into the editor control;
    // otherwise the control's text into the program data.
    virtual void UpdateTextView(bool /*toView*/, bool /*locked*/) {}
    virtual void SetReadOnly(bool /*readOnly*/) {}
    virtual bool IsTextModified() const { return true; }

protected:
    // The derived document's new program data (owned from now on).
    void SetProgramData(std::unique_ptr<CTextBaseData> data);
    // Reads the document's file again into new program data with the current password; false, the program
    // data kept, when it cannot be read.
    bool ReadProgramAgain();
    // Renames the calls (rename, on the program data) and saves the unit to path: an open text is taken
    // from the editor first and shown again after. A protected unit is written only once it was unlocked
    // since the project was opened; otherwise it stays unchanged and the general page names it. True when
    // a call was renamed.
    bool RenameCallsAndSave(const QString& oldName, const QString& path, const std::function<bool()>& rename);
    // The local-variable pane shows the unit's table and its protection.
    void ShowInLVTPane();
    // Stores the program: the editor's text first (not a protected unit's notice), then the program data;
    // the unit's cross-reference is dropped.
    void StoreProgram(CArchive& ar);

private:
    std::unique_ptr<CTextBaseData> m_pProgramData;
};
