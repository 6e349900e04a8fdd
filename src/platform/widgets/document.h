#pragma once
// A document holds the data of one window and knows its file: path, title, modified flag, its views.
// It is owned by its child frame and created by its template (doctemplate.h). Derived documents store
// and load their body in Serialize, or replace the open and save steps as a whole.

#include "platform/widgets/cmdtarget.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class CArchive;
class CDocTemplate;
class CMDIChildFrame;
class CView;

class CDocument : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    CDocument();
    ~CDocument() override;

    CDocTemplate* GetDocTemplate() const { return m_pTemplate; }
    // The frame that owns the document, or null before it has one.
    CMDIChildFrame* GetFrame() const;

    const QString& GetTitle() const { return m_title; }
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return m_path; }
    // addToRecent is for derived documents that keep a recent-file list; the base keeps none.
    virtual void SetPathName(const QString& path, bool addToRecent = true);

    virtual bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool modified = true);

    // A new empty document: contents deleted, no path, unmodified.
    virtual bool OnNewDocument();
    // Reads the file through an archive into Serialize; false (contents deleted) on any failure.
    virtual bool OnOpenDocument(const QString& path);
    // Writes Serialize through an archive to the file (atomically: a failed save keeps the old file).
    virtual bool OnSaveDocument(const QString& path);
    // Called before the frame closes; the contents are deleted.
    virtual void OnCloseDocument();
    virtual void DeleteContents() {}
    virtual void Serialize(CArchive& ar);

    // Before the document's frame closes: the base saves a modified document under its path. Derived
    // documents ask the user first.
    virtual bool SaveModified();
    virtual bool CanCloseFrame(CMDIChildFrame* frame);
    // Saves under the own path (DoSave with replace).
    virtual bool DoFileSave();
    // Saves under path; an empty path asks for one with the template's filter. replace: the document
    // takes the path it was saved under.
    virtual bool DoSave(const QString& path, bool replace = true);

    // The document's views in the order they were added.
    QList<CView*> GetViews() const;
    void AddView(CView* view);
    void RemoveView(CView* view);
    // Tells every view but sender that the document changed.
    void UpdateAllViews(CView* sender, qint64 hint = 0, QObject* hintObject = nullptr);

signals:
    void titleChanged(const QString& title);
    void modifiedChanged(bool modified);

private:
    friend class CDocTemplate;
    friend class CDocManager;

    CDocTemplate* m_pTemplate = nullptr;
    QString m_title;
    QString m_path;
    bool m_bModified = false;
    QList<QPointer<CView>> m_views;
};
