// Clipboard and printing of the chart view.
#include "ladrion/editors/sfcview.h"

#include "ladrion/editors/sfcclipboard.h"
#include "ladrion/editors/sfcdoc.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/core/gdiitems.h"
#include "platform/messagebox.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>

#include <algorithm>

namespace {

QString ClipFormat() {
    return g_ClipboardMimeType(QString::fromLatin1(kSFCClipFormat));
}

// Logical units of the printed page: hundredths of an inch.
constexpr int kUnitsPerInch = 100;
// Used when the pooled font is absent or has its size in points, in which case pixelSize() returns
// -1.
constexpr int kPrintFontPixels = 12;

// The size is set in pixels because PrintTo gives the painter a window in hundredths of an inch:
// 12 pixels become 0.12 inch on paper at whatever resolution the printer has.
QFont PrintFont() {
    CMainFrame* frame = theApp.GetMainFrame();
    const QFont* pooled = frame ? frame->GetGDIItems().GetFont(CGDIItems::kFontNotice) : nullptr;
    QFont font = pooled ? *pooled : QFont();
    font.setPixelSize(pooled && pooled->pixelSize() > 0 ? pooled->pixelSize() : kPrintFontPixels);
    return font;
}

// Turns the printable area from device pixels into logical units, with the origin at 0,0. At 600
// dpi an area of 4800 by 6600 pixels gives 800 by 1100. The resolution is raised to at least 1 to
// keep the division valid, and multiplying first keeps the fraction of an inch.
QRect LogicalPage(const QPrinter& printer) {
    const int dpi = std::max(printer.resolution(), 1);
    const QRect paint = printer.pageLayout().paintRectPixels(dpi);
    return QRect(0, 0, paint.width() * kUnitsPerInch / dpi, paint.height() * kUnitsPerInch / dpi);
}

} // namespace

// Clipboard ----------------------------------------------------------------------------------------------

bool CSFCView::ClipboardHasChart() {
    // The clipboard may hand out no data at all, hence the null test. Paste relies on this check
    // when it reads the data without testing again.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasFormat(ClipFormat());
}

bool CSFCView::Copy() {
    if (m_selection.empty() || !g_WaitClipboardOpen(this))
        return false;
    // There is no delete for this object: setMimeData passes its ownership to the clipboard.
    auto* mime = new QMimeData;
    mime->setData(ClipFormat(), WriteSFCClipBlock(m_selection));
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

void CSFCView::Cut() {
    // Nothing is deleted unless the copy succeeded, so a busy clipboard cannot cost the person the
    // selected elements.
    if (!Copy())
        return;
    // The document works on a list of its own, so the deletion does not run over m_selection
    // itself.
    CSFCElemList doomed = m_selection;
    GetSFCDoc()->DeleteElements(doomed);
}

void CSFCView::SelectAll() {
    // The rectangle covers the whole grid in view units: with 10 columns of 80 it is 800 wide and
    // starts at the margin.
    SetSelectionRect(
        QRect(sfcgrid::kMargin, sfcgrid::kMargin, m_grid.width * m_grid.cols, m_grid.height * m_grid.rows));
    update();
}

bool CSFCView::Paste() {
    if (!g_WaitClipboardOpen(this) || !ClipboardHasChart())
        return false;
    // What was selected stops being so, and is drawn that way, whatever the paste brings.
    for (const CSFCElemPtr& elem : m_selection)
        elem->Select(false);
    m_selection.clear();
    update();
    std::optional<CSFCElemList> block =
        ReadSFCClipBlock(QGuiApplication::clipboard()->mimeData()->data(ClipFormat()));
    if (!block || block->empty())
        return false;
    CSFCElemList& list = *block;
    const CSFCElemPtr start = list.GetStartItem();
    // The start item seeds all four bounds, so they need no artificial extremes; this is possible
    // only because an empty block has returned above.
    int minRow = start->GetRow(), maxRow = minRow, minCol = start->GetCol(), maxCol = minCol;
    for (const CSFCElemPtr& elem : list) {
        minRow = std::min(minRow, elem->GetRow());
        maxRow = std::max(maxRow, elem->GetRow());
        minCol = std::min(minCol, elem->GetCol());
        maxCol = std::max(maxCol, elem->GetCol());
    }
    // The shifts are subtracted from the old cells: with the start item in row 5 and the cursor in
    // row 2 the shift is 3, and an element in row 7 goes to row 4.
    const int rowShift = start->GetRow() - m_nCursorRow;
    const int colShift = start->GetCol() - m_nCursorCol;
    // The block lands whole or not at all: its first row and column go to the cursor.
    if (m_nCursorRow + (maxRow - minRow + 1) > CSFCElemBase::GetMaxRows() ||
        maxRow - rowShift >= CSFCElemBase::GetMaxRows()) {
        ShowRefusal("210360");
        return false;
    }
    // Elements may lie to the left of the start item, so the left edge is tested too: with the
    // start item in column 4, another in column 3 and the cursor in column 0, the second would
    // land in column -1 and the paste is refused.
    if (m_nCursorCol + (maxCol - minCol + 1) > CSFCElemBase::GetMaxCols() || minCol - colShift < 0 ||
        maxCol - colShift >= CSFCElemBase::GetMaxCols()) {
        ShowRefusal("210361");
        return false;
    }
    // The elements get their final cells before their shapes are created and before the document
    // receives them.
    list.MoveAllElements(rowShift, colShift);
    list.CreateShapeItems();
    GetSFCDoc()->InsertElements(list);
    // The pasted block becomes the selection, so a following cut or copy acts on it.
    m_selection = list;
    for (const CSFCElemPtr& elem : m_selection)
        elem->Select(true);
    UpdateExtents(false);
    update();
    return true;
}

void CSFCView::ShowRefusal(const char* key) const {
    platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK | platform::MB_ICONWARNING);
}

// Printing -----------------------------------------------------------------------------------------------

bool CSFCView::PreparePrinting(QPrinter* printer) {
    // The old layout goes first, so a failed preparation leaves none behind. Callers may use
    // m_pPrint only after a true result.
    m_pPrint.reset();
    CSFCDoc* doc = GetSFCDoc();
    if (!doc || !printer || !printer->isValid())
        return false;
    m_printHeader = BuildSFCPrintHeader(*doc);
    const QFontMetrics metrics(PrintFont());
    const int lineHeight = std::max(metrics.height(), 1);
    // The rows are paginated in the area that ReserveSFCFooter returns, while PrintTo hands the
    // whole page to PrintSFCPage.
    const QRect area = ReserveSFCFooter(LogicalPage(*printer), lineHeight);
    const QSize extent(m_grid.cols * m_grid.width + 2 * sfcgrid::kMargin,
                       m_grid.rows * m_grid.height + 2 * sfcgrid::kMargin);
    m_pPrint = std::make_unique<SFCPrintLayout>(
        PaginateSFC(static_cast<int>(m_printHeader.size()), lineHeight, area,
                    QSize(m_grid.width, m_grid.height), extent, *doc->GetSFCMap()));
    if (m_pPrint->lastPage >= 1)
        printer->setFromTo(1, m_pPrint->lastPage);
    return true;
}

int CSFCView::PrintTo(QPrinter* printer) {
    // The layout is made anew for the printer actually given, because its paper and resolution
    // decide the page breaks. A result of 0 means that nothing was printed.
    if (!PreparePrinting(printer) || m_pPrint->lastPage < 1)
        return 0;
    const QRect page = LogicalPage(*printer);
    QPainter painter;
    if (!painter.begin(printer))
        return 0;
    // From here on drawing is in logical units; the painter scales the window to the viewport,
    // which is moved to the origin with its size kept.
    painter.setWindow(page);
    painter.setViewport(QRect(QPoint(0, 0), painter.viewport().size()));
    painter.setFont(PrintFont());
    int first = 1;
    int last = m_pPrint->lastPage;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::max(printer->fromPage(), 1);
        last = std::min(printer->toPage(), last);
    }
    int printed = 0;
    for (int number = first; number <= last; ++number) {
        // The painter has already opened the first sheet, so a new one is asked for only between
        // pages. The test uses the count of printed pages, not the page number, so a run that
        // begins at page 3 does not start with a blank sheet.
        if (printed > 0)
            printer->newPage();
        PrintSFCPage(painter, *m_pPrint, m_printHeader, *GetSFCDoc()->GetSFCMap(), page, number);
        ++printed;
    }
    painter.end();
    GetSFCDoc()->MarkAllChanged(true);
    return printed;
}

void CSFCView::PrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview may ask for the pages more than once, for example after a change of paper, and
    // each time PrintTo replaces the layout in m_pPrint.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintTo(target); });
    preview.exec();
}

void CSFCView::Print() {
    QPrinter printer(QPrinter::HighResolution);
    // Without a default printer the pages are laid out once one is chosen.
    if (!QPrinterInfo::defaultPrinter().isNull())
        PreparePrinting(&printer);
    // PrintTo prepares the pages again after the dialog, since the person may have chosen another
    // printer or paper there.
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(&printer);
}
