#pragma once
// Printing of a text component's program: header pages with the unit's header lines, then the component's
// text page by page from below the last header line, each page with a rule at the top and its number at the
// foot ("210252"). Shared by the text views.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CZQMTextCtrl;
class QPainter;
class QPrinter;
class QRect;
class QWidget;

class CTextPrintJob {
public:
    // Margins of a printed page, printer device units.
    static constexpr int kPrintMargin = 200;

    CTextPrintJob(CZQMTextCtrl* ctrl, QStringList headerLines);

    // Paginates on the printer, then prints every page; false without a usable printer.
    bool PrintTo(QPrinter* printer);
    // The text position each page starts at (a header-only page repeats the first start).
    const QList<int>& GetPageStarts() const { return m_pageStarts; }
    int GetHeaderPageCount() const { return m_nHeaderPages; }

    // The print preview and the print command of a view: print calls the job on the printer chosen.
    static void Preview(QWidget* parent, const std::function<bool(QPrinter*)>& print);
    static void PrintWithDialog(QWidget* parent, const std::function<bool(QPrinter*)>& print);
    // The header block of a program unit: project, unit name, its author (when asked), the local table
    // between rules and the heading of the program text.
    static QStringList ProgramHeader(int fileId, const QStringList& localTable, bool withAuthor);

private:
    void PaginateHeaderLines(QPainter& painter, const QRect& page);
    int PrintPage(QPainter& painter, const QRect& page, int pageNumber, int start, bool drawing);

    CZQMTextCtrl* m_pCtrl;
    QStringList m_headerLines;
    QList<int> m_pageStarts;
    int m_nTotalLength = 0;
    int m_nLineHeight = 0;
    int m_nLinesPerPage = 1;
    int m_nHeaderPages = 0;
    int m_nCodeTop = 0; // where the text starts on the last header page
};
