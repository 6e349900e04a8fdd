#pragma once
// A group box that draws itself: a rounded frame whose line hides behind the title (frame style), or a
// filled rounded title bar over a filled body (window style); colours, font and title alignment are set
// one by one, each change repainting the box.

#include <QColor>
#include <QFont>
#include <QGroupBox>

class CXPGroupBox : public QGroupBox {
    Q_OBJECT
public:
    enum BoxStyle { STYLE_FRAME = 0, STYLE_WINDOW = 1 };
    enum Align { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2 };

    explicit CXPGroupBox(QWidget* parent = nullptr);

    CXPGroupBox& SetBorderColor(const QColor& colour);
    CXPGroupBox& SetCatptionTextColor(const QColor& colour);
    CXPGroupBox& SetBackgroundColor(const QColor& title, const QColor& body);
    CXPGroupBox& SetBackgroundColor(const QColor& colour);
    CXPGroupBox& SetXPGroupStyle(int style);
    // Kept with one blank before and after the text.
    CXPGroupBox& SetText(const QString& text);
    CXPGroupBox& SetFontBold(bool bold);
    CXPGroupBox& SetFontName(const QString& face);
    CXPGroupBox& SetFontUnderline(bool underline);
    CXPGroupBox& SetFontItalic(bool italic);
    CXPGroupBox& SetFontSize(int points);
    CXPGroupBox& SetFont(const QFont& font);
    // 1 centre, 2 right, anything else left.
    CXPGroupBox& SetAlignment(int alignment);

    const QString& GetText() const { return m_title; }
    int GetXPGroupStyle() const { return m_nStyle; }
    const QColor& GetBorderColor() const { return m_border; }
    const QColor& GetTitleBackground() const { return m_titleBackground; }
    // Where the title is drawn for the current font and text.
    QRect TitleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CXPGroupBox& Changed();

    QString m_title;
    QFont m_font;
    QColor m_border;
    QColor m_titleBackground;
    QColor m_bodyBackground;
    QColor m_titleText;
    int m_nStyle = STYLE_FRAME;
    int m_nAlign = ALIGN_LEFT;
};
