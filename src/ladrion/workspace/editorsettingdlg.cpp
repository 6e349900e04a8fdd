/*
 * Lets the user set the font, colours and bold marks of the editor's text and saves them to the
 * user's configuration file. The constructor reads the values from m_styleTable, the handlers
 * write each change back to it as text, and accept saves that table. The registered dialog entry
 * passes the table on to the application's configuration only after a successful save.
 */
#include "ladrion/workspace/editorsettingdlg.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/filehelpers.h"
#include "baslet/core/languagetext.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <cerrno>
#include <cstdlib>

namespace {

// Ties a colour's table key to its button, label, caption key and the value used when the table
// has none. Red is the lowest byte, so 0xFF0000 is blue and 0x008CFF is orange (red 255, green
// 140, blue 0).
struct ColourRow {
    const char* key;
    int button;
    int label;
    const char* text;
    std::uint32_t fallback; // 0x00BBGGRR
};
constexpr ColourRow kColours[CEditorSettingDlg::kColourCount] = {
    {"ST_COLOR_KEYWORD", 2141, 2388, "542", 0xFF0000},
    {"ST_COLOR_ELEM", 2142, 2389, "543", 0x008CFF},
    {"ST_COLOR_VAR", 2143, 2390, "544", 0x008CFF},
    {"ST_COLOR_FUN", 2144, 2391, "545", 0x2A2AA5},
    {"ST_COLOR_PARAM", 2145, 2392, "546", 0x0B86B8},
    {"ST_COLOR_OPERATOR", 2146, 2393, "547", 0xFF0000},
    {"ST_COLOR_STRING", 2147, 2394, "548", 0x808080},
    {"ST_COLOR_MONITOR", 2148, 2395, "549", 0xFFBF00},
    {"ST_COLOR_VAL", 2149, 2396, "550", 0x008CFF},
    {"ST_COLOR_REMARK", 2150, 2397, "551", 0x008000},
    {"ST_COLOR_MONITOR_FOCUS", 2151, 2398, "552", 0xFF901E},
};
// Paired by index with the first rows of kColours, so the two arrays must keep the same order
// there; the box for entry i has the id kFirstBoldBox + i.
constexpr const char* kBoldKeys[CEditorSettingDlg::kBoldCount] = {"ST_BOLD_KEYWORD", "ST_BOLD_ELEM",
                                                                  "ST_BOLD_VAR", "ST_BOLD_FUN"};
constexpr int kFirstBoldBox = 2154;
constexpr int kFontButton = 2153;
const QString kFontKey = QStringLiteral("ST_FONT");

// Packs red into the low byte: red 255, green 140, blue 0 gives 0x008CFF. Transparency is dropped.
std::uint32_t ToColorRef(const QColor& colour) {
    return std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 |
           std::uint32_t(colour.blue()) << 16;
}

} // namespace

// Reads hexadecimal after a "0x" in either case and decimal otherwise: "0x0000FF" and "255" both
// give 255. Reading stops at the first character that is no digit of the base, and text without a
// leading number gives 0.
std::uint32_t ParseColorText(const QString& text) {
    const QByteArray upper = text.toUpper().toLatin1();
    const bool hex = upper.startsWith("0X");
    // strtoull sets errno on overflow but does not reset it on success, so an old ERANGE would be
    // taken for an overflow here.
    errno = 0;
    const unsigned long long value = std::strtoull(upper.constData() + (hex ? 2 : 0), nullptr, hex ? 16 : 10);
    // An unsigned long of the original is 32 bits: a larger number saturates as its conversion did.
    return errno == ERANGE || value > 0xFFFFFFFFULL ? 0xFFFFFFFFU : std::uint32_t(value);
}

// Pads to six digits, so 0x8CFF becomes "0x008CFF"; a longer number is not cut. ParseColorText
// reads the result back to the same value.
QString FormatColorText(std::uint32_t colorRef) {
    return u"0x"_qs + QString::number(colorRef, 16).toUpper().rightJustified(6, u'0');
}

CEditorSettingDlg::CEditorSettingDlg(const CCsvDataManager& styleTable, QWidget* parent) : QDialog(parent) {
    m_styleTable.SetStringRes(styleTable);
    setObjectName(u"618"_qs);
    setWindowTitle(Text("541"));
    auto* grid = new QGridLayout(this);

    m_strFont = m_styleTable.GetString(kFontKey);
    if (m_strFont.isEmpty())
        m_strFont = kDefaultFont;
    grid->addWidget(WithControlId(new QLabel(Text("553"), this), 2399), 0, 0);
    m_pFontButton = WithControlId(new QPushButton(m_strFont, this), kFontButton);
    grid->addWidget(m_pFontButton, 0, 1, 1, 2);
    connect(m_pFontButton, &QPushButton::clicked, this, &CEditorSettingDlg::OnFontButton);

    for (int i = 0; i < kColourCount; ++i) {
        const ColourRow& row = kColours[i];
        const QString stored = m_styleTable.GetString(QString::fromLatin1(row.key));
        // A fallback is shown but not written to the table, so a colour the user leaves alone
        // stays unset in the saved data.
        m_colours[size_t(i)] = stored.isEmpty() ? row.fallback : ParseColorText(stored);
        grid->addWidget(WithControlId(new QLabel(Text(row.text), this), row.label), i + 1, 0);
        m_colourButtons[size_t(i)] = WithControlId(new QPushButton(this), row.button);
        grid->addWidget(m_colourButtons[size_t(i)], i + 1, 1);
        connect(m_colourButtons[size_t(i)], &QPushButton::clicked, this, [this, i] { OnColourButton(i); });
        ShowColour(i);
    }
    // The first four colours (keyword, element, variable, function) may also be bold.
    for (int i = 0; i < kBoldCount; ++i) {
        // Only the exact text "1" means bold; a missing entry or any other text leaves the box
        // clear.
        m_bold[size_t(i)] = m_styleTable.GetString(QString::fromLatin1(kBoldKeys[i])) == u"1";
        m_boldBoxes[size_t(i)] = WithControlId(new QCheckBox(Text("554"), this), kFirstBoldBox + i);
        m_boldBoxes[size_t(i)]->setChecked(m_bold[size_t(i)]);
        grid->addWidget(m_boldBoxes[size_t(i)], i + 1, 2);
        connect(m_boldBoxes[size_t(i)], &QCheckBox::clicked, this, [this, i] { OnBoldBox(i); });
    }

    auto* buttons = new QDialogButtonBox(this);
    WithControlId(buttons->addButton(Text("62"), QDialogButtonBox::AcceptRole), 1);
    WithControlId(buttons->addButton(Text("63"), QDialogButtonBox::RejectRole), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CEditorSettingDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CEditorSettingDlg::reject);
    grid->addWidget(buttons, kColourCount + 1, 0, 1, 3);
}

// Paints the button from m_colours, so a caller must store the new colour first. The icon size is
// set to the pixmap's, as the default size would shrink the swatch.
void CEditorSettingDlg::ShowColour(int index) {
    QPushButton* button = m_colourButtons[size_t(index)];
    const QColor colour = g_ColorRefToColour(m_colours[size_t(index)]);
    QPixmap face(40, 14);
    face.fill(colour);
    button->setIcon(face);
    button->setIconSize(face.size());
    button->setProperty("faceColour", colour);
}

// A cancelled prompt changes nothing. Otherwise the array, the button and the table are updated
// together: pure red is held as 0x0000FF and stored as "0x0000FF".
void CEditorSettingDlg::OnColourButton(int index) {
    const std::optional<QColor> chosen =
        platform::PromptColour(windowTitle(), g_ColorRefToColour(m_colours[size_t(index)]));
    if (!chosen)
        return;
    m_colours[size_t(index)] = ToColorRef(*chosen);
    ShowColour(index);
    m_styleTable.SetString(QString::fromLatin1(kColours[index].key),
                           FormatColorText(m_colours[size_t(index)]));
}

void CEditorSettingDlg::OnFontButton() {
    const std::optional<QString> face = platform::PromptFontFace(windowTitle(), m_strFont);
    // An empty face name is treated like a cancelled prompt, so the font entry is not overwritten
    // with nothing.
    if (!face || face->isEmpty())
        return;
    m_strFont = *face;
    m_pFontButton->setText(m_strFont);
    m_styleTable.SetString(kFontKey, m_strFont);
}

void CEditorSettingDlg::OnBoldBox(int index) {
    m_bold[size_t(index)] = m_boldBoxes[size_t(index)]->isChecked();
    m_styleTable.SetString(QString::fromLatin1(kBoldKeys[index]), m_bold[size_t(index)] ? u"1"_qs : u"0"_qs);
}

// The folder is created first, since it may not exist before the first save. If saving fails, the
// message names the path and the dialog stays open with the changes still in m_styleTable.
void CEditorSettingDlg::accept() {
    const QString path = g_fGetUserConfigDataPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!m_styleTable.SaveStringData(path)) {
        platform::MessageBoxByKey(u"219002"_qs, platform::MB_OK | platform::MB_ICONERROR, path);
        return;
    }
    QDialog::accept();
}

// The configuration table is touched only after exec returns Accepted, which accept allows only
// once the file is written. Cancelling therefore leaves both the file and the running settings as
// they were.
void RegisterEditorSettingDialog() {
    RegisterDialog(dialogkey::kEditorSettings, [](DialogArgs& args) {
        CEditorSettingDlg dialog(theApp.GetConfigTable(), args.parent);
        if (dialog.exec() != QDialog::Accepted)
            return platform::IDCANCEL;
        theApp.GetConfigTable().SetStringRes(dialog.GetStyleTable());
        return platform::IDOK;
    });
}
