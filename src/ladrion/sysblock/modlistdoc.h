#pragma once
// The module list document: no file of its own; saving writes the rack into the system block and saves
// the system block's file.

#include "ladrion/shell/mdidocbase.h"

class CExtInfoView;
class CModListView;

class CModListDoc : public CMDIDocBase {
    Q_OBJECT
public:
    CModListDoc() = default;

    CModListView* GetModListView() const;
    CExtInfoView* GetExtInfoView() const;

    bool DoFileSave() override;
    QString GetDocName() const override;
    void DropInstruction(const QString& instruction, int x, int y) override;
    bool CanDropInstruction(const QString& instruction, int x, int y) override;
    void InsertInstruction(const QString& instruction) override;
};

// The document framework's report of a system block file that could not be written.
void ReportSysBlockSaveFailure(const QString& path);

// The document template, the two views, menu 458 and the pictures.
void RegisterModuleRack();
