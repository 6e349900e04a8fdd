#pragma once

#include "baslet/widgets/dialogfont.h"

#include <QRect>
#include <QScrollArea>
#include <QSize>

class CControlFilter;

// Base of the form views and panes. A derived form builds its controls as children of GetClient() (each
// with its numeric id as objectName); the client's size at the initial update is the designed size, and
// the view scrolls while it is smaller.
class CFontFormView : public QScrollArea {
    Q_OBJECT

public:
    explicit CFontFormView(int formId, QWidget* parent = nullptr);
    ~CFontFormView() override;

    int GetFormId() const { return m_nFormId; }
    QWidget* GetClient() const { return m_pClient; }
    QWidget* GetDlgItem(int id) const;
    const QFont& GetNormalFont() const { return m_font.normal; }
    const QFont& GetBoldFont() const { return m_font.bold; }
    QSize GetDesignSize() const { return m_designSize; }

    // Runs once before the view first shows: OnUpdate, then the font on every control, its bold variant
    // and the designed size.
    virtual void OnInitialUpdate();
    // The view's own refresh from its document; the initial update runs it first.
    virtual void OnUpdate() {}

    // The client rectangle, enlarged to at least the designed size.
    void GetShowRect(QRect& rect) const;

    void setVisible(bool visible) override;

    int m_nFontInc = 0; // points added to the language table's "FontSize"

private:
    int m_nFormId;
    QWidget* m_pClient;
    CDialogFont m_font;
    QSize m_designSize;
    bool m_bInitialised = false;
};
