#pragma once
// The project's data block: owns its data-block program data and exchanges the text, the bookmarks and
// the error marks with the data-block editor. The text is locked while the frame runs an operation, while
// monitoring and while editing online.

#include "ladrion/editors/zqmtextdoc.h"

class CDBData;
class CDBView;

class CDBDoc : public CZQMTextDoc {
    Q_OBJECT
public:
    // Marker kinds as the data block stores them; the line colour goes with the error mark and is not stored.
    static constexpr int kBookmarkKind = 1;
    static constexpr int kErrorKind = 0x10000;

    CDBDoc();

    CDBData* GetDBData() const;
    CDBView* GetDBView() const;

    void Serialize(CArchive& ar) override;
    // Any zoom level gives the editor's zoom font.
    void SetZoom(int percent) override;
    bool IsEditLocked() const override;

    CTextBaseData* CreateProgramData() override;
    // toView: the data's text and markers into the editor, not modified; otherwise the editor's text and
    // markers into the data, and the editor's save point set.
    void UpdateTextView(bool toView, bool locked) override;
};

// Registers the data-block document and editor under the data block's template.
void RegisterDBEditor();
