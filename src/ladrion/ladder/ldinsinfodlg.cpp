/*
 * Paints a tip for one instruction on a canvas that covers the whole client. SetData only stores
 * the per-operand lists, LayoutTexts turns them into four text lines and a size, and PaintTip
 * draws from those lines and from the stored lists together. LayoutTexts must therefore run after
 * every SetData, as painting does not rebuild the lines. The current operand is counted from 1
 * while the lists start at 0, so lookups subtract one. SelectOperand repeats the layout itself.
 */
#include "ladrion/ladder/ldinsinfodlg.h"

#include "baslet/widgets/ldpopup.h"
#include "ladrion/ladder/kindnames.h"
#include "ladrion/ladder/ldcheckreport.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The static control the pop-up paints on.
class CInfoCanvas : public QWidget {
public:
    CInfoCanvas(const CLDInsInfoDlg* owner, QWidget* parent) : QWidget(parent), m_pOwner(owner) {}

protected:
    // The new pixmap has undefined content; PaintTip's background fill covers all of it first. The
    // memory painter must end before the pixmap is drawn, as it is still being painted on until
    // then.
    void paintEvent(QPaintEvent*) override {
        // Painted whole into one image and copied at once, so moving the bold operand does not flicker.
        QPixmap image(size());
        QPainter memory(&image);
        m_pOwner->PaintTip(memory, size());
        memory.end();
        QPainter(this).drawPixmap(0, 0, image);
    }

private:
    const CLDInsInfoDlg* m_pOwner;
};

} // namespace

const QColor CLDInsInfoDlg::kBackground(240, 240, 240);
const QColor CLDInsInfoDlg::kTypeColour(0, 0, 255);

// The layout has no margins, so the coordinates in PaintTip are those of the client area.
CLDInsInfoDlg::CLDInsInfoDlg(QObject* view, QWidget* parent) : CScrollDialog(IDD, parent), m_pView(view) {
    m_bScroll = false;
    ldpopup::MakeInactivePopup(this);
    m_pCanvas = new CInfoCanvas(this, GetClient());
    m_pCanvas->setObjectName(QString::number(IDC_CANVAS));
    auto* layout = new QVBoxLayout(GetClient());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pCanvas);
    GetClient()->resize(340, 63);
}

bool CLDInsInfoDlg::OnInitDialog() {
    if (!CScrollDialog::OnInitDialog())
        return false;
    // The name of kind 0 comes from the language table and is set only while it is still empty.
    if (GetKindName(0).isEmpty())
        SetConstantKindName(g_language.GetString(QStringLiteral("210569"), 1));
    return true;
}

// The lists run in parallel, one entry per operand. Nothing is laid out or repainted here, so
// GetLines still gives the previous texts until LayoutTexts runs.
void CLDInsInfoDlg::SetData(const QString& name, const QString& title, const QList<quint32>& masks,
                            const QList<quint32>& dataTypes, const QStringList& descriptions,
                            int currentIndex, const QStringList& names, const QStringList& typeNames) {
    m_strName = name;
    m_strTitle = title;
    m_masks = masks;
    m_dataTypes = dataTypes;
    m_descriptions = descriptions;
    m_nCurrent = currentIndex;
    m_names = names;
    m_typeNames = typeNames;
}

// Takes an index from 0 but hands the number from 1 to OperandLabel. A list that is too short
// yields an empty string through value() instead of an assertion.
QString CLDInsInfoDlg::GetOperandLabel(int index) const {
    return OperandLabel(m_names.value(index), m_descriptions.value(index), index + 1);
}

// The first operand of ASC is shown as STRING whatever data type was stored for it. Otherwise an
// index outside the lists gives type 0 and an empty type name.
QString CLDInsInfoDlg::GetTypeWord() const {
    if (m_nCurrent == 1 && m_strName.compare(u"ASC", Qt::CaseInsensitive) == 0)
        return QStringLiteral("STRING");
    return DataTypeWord(m_dataTypes.value(m_nCurrent - 1), m_typeNames.value(m_nCurrent - 1));
}

// Two operands have fixed texts that bypass their masks: the first of ASC and the third of MODRW.
// The range check comes before the mask is read with [], which, unlike value(), does not tolerate
// a bad index.
QString CLDInsInfoDlg::GetKindsPart() const {
    if (m_nCurrent == 1 && m_strName.compare(u"ASC", Qt::CaseInsensitive) == 0)
        return QStringLiteral("STRING");
    if (m_nCurrent == 3 && m_strName.compare(u"MODRW", Qt::CaseInsensitive) == 0)
        return QStringLiteral("1|2|3|4|5|6|15|16");
    if (m_nCurrent < 1 || m_masks.size() < m_nCurrent)
        return {};
    return KindListText(m_masks[m_nCurrent - 1], SupportsVariables());
}

// The operand count is taken from the data types. With the second of three operands current, the
// first line ends in [2/3].
void CLDInsInfoDlg::LayoutTexts(int& width, int& height) {
    const qsizetype count = m_dataTypes.size();
    QString syntax = m_strName;
    for (qsizetype i = 0; i < count; ++i)
        syntax += QStringLiteral(" [") + GetOperandLabel(static_cast<int>(i)) + u']';
    // An operand without a description (a contact's, a coil's) shows its label there.
    QString description = m_descriptions.value(m_nCurrent - 1);
    if (description.isEmpty())
        description = GetOperandLabel(m_nCurrent - 1);
    description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lines = {QStringLiteral("%1[%2/%3]").arg(m_strTitle).arg(m_nCurrent).arg(count), syntax, description,
               GetTypeWord() + u' ' + GetKindsPart()};

    const QFontMetrics bold(BoldFont());
    const auto breaks = static_cast<int>(description.count(u'\n'));
    // One row each for title, syntax and type, one for the description and one more per line break
    // in it. With a bold height of 15 and one break this gives (1 + 4) * 20 + 5 = 105.
    height = (breaks + 4) * (bold.height() + 5) + 5;
    int widest = 0;
    // Everything is measured in bold, although most of it is painted in normal weight, so moving
    // the bold operand needs no other measure. A syntax line beyond kMaxWidth is shortened by
    // GetSyntaxParts when painting.
    for (const QString& line : std::as_const(m_lines)) {
        for (const QString& part : line.split(u'\n'))
            widest = std::max(widest, bold.horizontalAdvance(part));
    }
    width = std::min(widest + 15, kMaxWidth);
}

bool CLDInsInfoDlg::SelectOperand(const QString& name, int index) {
    if (name.compare(m_strName, Qt::CaseInsensitive) != 0)
        return false;
    // An unchanged operand counts as success and skips the layout and the repaint.
    if (index == m_nCurrent)
        return true;
    if (index <= 0 || index > m_descriptions.size())
        return false;
    m_nCurrent = index;
    int width = 0;
    int height = 0;
    LayoutTexts(width, height);
    // The limits are lifted first, because a fixed size set earlier would clamp the new width. The
    // top left corner stays where it is.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setGeometry(QRect(geometry().topLeft(), QSize(width, geometry().height())));
    // Asked for explicitly, since an unchanged width would cause no repaint and leave the old
    // operand in bold.
    m_pCanvas->update();
    return true;
}

QFont CLDInsInfoDlg::BoldFont() const {
    QFont bold = GetNormalFont();
    bold.setWeight(QFont::Bold);
    return bold;
}

// Where the operand labels begin: the margin of 5 plus the name and a blank in normal weight.
// Painting and shortening both use it, so they agree on the room left.
int CLDInsInfoDlg::LabelsLeft() const {
    return 5 + QFontMetrics(GetNormalFont()).horizontalAdvance(m_strName + u' ');
}

SyntaxParts CLDInsInfoDlg::GetSyntaxParts(int clientWidth) const {
    QStringList labels;
    for (qsizetype i = 0; i < m_dataTypes.size(); ++i)
        labels << GetOperandLabel(static_cast<int>(i));
    const QFontMetrics normal(GetNormalFont());
    const QFontMetrics bold(BoldFont());
    return ElideSyntax(labels, m_nCurrent, clientWidth - LabelsLeft(), [&](const QString& text, bool isBold) {
        return (isBold ? bold : normal).horizontalAdvance(text);
    });
}

void CLDInsInfoDlg::PaintTip(QPainter& painter, const QSize& client) const {
    painter.fillRect(QRect(QPoint(0, 0), client), kBackground);
    painter.setPen(Qt::black);
    // Outlined past the right and bottom edges: only the left and top lines show.
    painter.drawRect(QRect(0, 0, client.width() + 2, client.height() + 2));
    const QFont normal = GetNormalFont();
    const QFont bold = BoldFont();
    const QFontMetrics metrics(normal);
    const int h = metrics.boundingRect(QStringLiteral("TEXT")).height();
    // drawText expects the baseline, so the ascent is added to make y the top of the row. The
    // returned x lets runs of different fonts follow each other.
    const auto write = [&](int x, int y, const QString& text, const QFont& font) {
        painter.setFont(font);
        const QFontMetrics fm(font);
        painter.drawText(x, y + fm.ascent(), text);
        return x + fm.horizontalAdvance(text);
    };
    // Without a layout only the background and the frame are painted.
    if (m_lines.size() < 4)
        return;
    write(5, 5, m_lines[0], normal);

    int y = h + 10;
    write(5, y, m_strName + u' ', normal);
    // The syntax is painted from its parts and not from m_lines[1], since the current operand
    // needs its own font and the rest may be shortened.
    const SyntaxParts parts = GetSyntaxParts(client.width());
    int x = write(LabelsLeft(), y, parts.before, normal);
    x = write(x, y, parts.current, bold);
    write(x, y, parts.after, normal);

    const QStringList description = m_lines[2].split(u'\n');
    for (qsizetype i = 0; i < description.size(); ++i) {
        y += h + 5;
        write(5, y, description[i], i == 0 ? bold : normal);
    }
    y += h + 5;
    const QString typeWord = GetTypeWord() + u' ';
    painter.setPen(kTypeColour);
    x = write(5, y, typeWord, bold);
    painter.setPen(Qt::black);
    // Cuts the type word off the laid out line by length, which fits only while the line was built
    // for the same operand and data.
    write(x, y, m_lines[3].mid(typeWord.size()), normal);
}

void CLDInsInfoDlg::OnActivate(bool active) {
    // Stored before the report, so a receiver that asks IsActive gets the new state.
    m_bActive = active;
    ldpopup::ReportActivation(m_pView);
}

void CLDInsInfoDlg::changeEvent(QEvent* event) {
    CScrollDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange)
        OnActivate(isActiveWindow());
}
