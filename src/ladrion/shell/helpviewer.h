#pragma once
// The manual's viewer: one window of the session with the page, its contents, back and forward. It opens
// over the window that asked for help, so that a modal dialog's help can be read and scrolled.

#include <QUrl>
#include <QWidget>

class QTextBrowser;

class CHelpViewer : public QWidget {
    Q_OBJECT
public:
    // The viewer that is open, or null.
    static CHelpViewer* Current();
    // Shows the page (a local file, with the topic as fragment) and raises the viewer; contents is the
    // page its Contents button opens.
    static CHelpViewer* ShowPage(const QUrl& page, const QUrl& contents);

    QTextBrowser* Browser() const { return m_pBrowser; }

private:
    explicit CHelpViewer(QWidget* parent);
    void UpdateTitle();

    QTextBrowser* m_pBrowser;
    QUrl m_contents;
};
