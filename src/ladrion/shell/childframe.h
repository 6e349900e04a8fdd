#pragma once
// The MDI child frame of every IDE document. The template's view class decides the panes: a program
// editor gets the local-variable pane above it, the CANopen network three panes side by side, the usage
// table the cross reference below it, the module list of some models an information pane below it. The
// frame answers the main frame's questions about the active child and keeps the data hub's current
// local variable table in step with the active program editor.

#include "platform/widgets/mdichildframe.h"

#include <QList>
#include <QString>

class CLVTList;
class CMDIDocBase;
class QSplitter;

// Document kind of a frame without a known editor.
inline constexpr int kNoDocumentKind = 9;
// Document kind of a ladder editor.
inline constexpr int kLadderDocumentKind = 1;

class CChildFrame : public CMDIChildFrame {
    Q_OBJECT
public:
    CChildFrame();

    bool OnCreateClient(const CCreateContext& context) override;
    // Every child opens maximised, whatever the caller asks.
    void ActivateFrame(ShowCommand showCommand = ShowNormal) override;
    void OnMDIActivate(bool activating) override;

    // The template index of the active document's first view of a known editor class; 9 without a
    // document or such a view.
    int GetDocumentKind() const;
    int GetFileId() const;
    CLVTList* GetLVTList() const;
    CMDIDocBase* GetDocument() const;
    void ActivateEditView();
    // 0 without a document; a modified document is saved under its own path.
    bool SaveIfModified();
    QString GetDocPathName() const;
    // The status prompt of a command, from the main frame.
    static QString GetMessageString(int commandId);

    // The widths the CANopen panes start with: 6, 18 and 8 thirty-seconds of the client, each rounded down.
    static QList<int> CanopenPaneWidths(int clientWidth);
    // The splitter of a split layout, null for a single view.
    QSplitter* GetSplitter() const { return m_pSplitter; }

private:
    bool CreateProgramEditor(const CCreateContext& context);
    QSplitter* CreateSplitter(Qt::Orientation orientation);

    QSplitter* m_pSplitter = nullptr;
};

// The frame that shows the file id, or null.
CChildFrame* FindFileFrame(int fileId);
