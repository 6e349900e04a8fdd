#pragma once
// A document template ties a kind of document to its view class and frame: (index, document factory,
// view class name, resource id, template strings). The application registers its templates with the
// document manager (docmanager.h); opening a file through a template creates the frame, its views and
// the document together, and drops all three when the load fails.
//
//   GetDocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
//       1, 130, u"\nLD\nLD\nLD(*.ld)\n.ld\nLadrion.Document\nLD"_s, [] { return new CLDDoc; }, u"CLDView"_s,
//       [] { return new CChildFrame; }));

#include <QString>

#include <functional>

class CDocument;
class CMDIChildFrame;

// What a frame needs to build its client area.
struct CCreateContext {
    CDocument* document = nullptr;
    QString viewClass;
    class CDocTemplate* docTemplate = nullptr;
};

class CDocTemplate {
public:
    using DocumentFactory = std::function<CDocument*()>;
    using FrameFactory = std::function<CMDIChildFrame*()>;

    // The fields of the template strings, separated by '\n'.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    // Without a frame factory the frames are plain CMDIChildFrame.
    CDocTemplate(int index, int resourceId, QString strings, DocumentFactory documentFactory,
                 QString viewClass, FrameFactory frameFactory = {});
    virtual ~CDocTemplate() = default;
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    int GetIndex() const { return m_nIndex; }
    int GetResourceId() const { return m_nResourceId; }
    const QString& GetViewClass() const { return m_viewClass; }
    // One field of the template strings; empty when it is missing.
    QString GetDocString(DocStringIndex index) const;

    // An empty path makes a new document (OnNewDocument), any other opens the file (OnOpenDocument).
    // The frame goes into the document manager's MDI area and, when visible, is shown and activated.
    // Null, with nothing left behind, when the document, its frame or the load fails.
    virtual CDocument* OpenDocumentFile(const QString& path, bool visible = true);

    CDocument* CreateNewDocument();
    // The frame, owning the document, with its client area built for it; null (frame and document
    // dropped) when the client area cannot be built.
    CMDIChildFrame* CreateNewFrame(CDocument* document);
    // Tells the views of the frame that the document is loaded and shows the frame when visible.
    void InitialUpdateFrame(CMDIChildFrame* frame, CDocument* document, bool visible = true);

private:
    int m_nIndex;
    int m_nResourceId;
    QString m_strings;
    DocumentFactory m_documentFactory;
    QString m_viewClass;
    FrameFactory m_frameFactory;
};
