// The ST view's set-up: the component, its lexer and what an identifier names, the styles, margins,
// markers and indicators from the settings table.
#include "ladrion/editors/stview.h"

#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stlexer.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/workspace/editorsettingdlg.h"

#include "baslet/core/castnode.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/operand.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/elements/varitem.h"
#include "platform/widgets/mdichildframe.h"

#include <QFontInfo>
#include <QVBoxLayout>

namespace {

using Sci = QsciScintillaBase;

// These colours do not come from the settings table. They use the same byte order as the table
// below, so 0x0000FF is red.
constexpr long kDefaultFore = 0x212121;
constexpr long kInvalidFore = 0x0000FF;
constexpr long kLineNumberFore = 0x333333;
constexpr long kCaretLineBack = 0xF0F0F0;
constexpr long kFolderFore = 0xFFFFFF;
constexpr long kFolderBack = 0xA0A0A0;
constexpr int kFontSize = 12;
// 0xFF0000 (blue) at alpha 42 over white.
constexpr long kChangedBack = 0xFFD5D5;

// One settings key with the colour used when the table holds no text for it.
struct ColourSetting {
    const char* key;
    long colour;
};
// The colours of the settings table with their defaults (COLORREF, 0x00BBGGRR).
constexpr ColourSetting kColours[] = {
    {"ST_COLOR_KEYWORD", 0xFF0000}, {"ST_COLOR_OPERATOR", 0xFF0000}, {"ST_COLOR_FUN", 0x2A2AA5},
    {"ST_COLOR_PARAM", 0x0B86B8},   {"ST_COLOR_ELEM", 0x008CFF},     {"ST_COLOR_VAR", 0x008CFF},
    {"ST_COLOR_VAL", 0xD30094},     {"ST_COLOR_MONITOR", 0xFFBF00},  {"ST_COLOR_MONITOR_FOCUS", 0xFF901E},
    {"ST_COLOR_STRING", 0x808080},  {"ST_COLOR_REMARK", 0x008000},
};

// The settings as read at one moment. ApplyStyleSettings reads them afresh on each call, so
// changes in the table show after the next call.
struct StyleSettings {
    QString font = CEditorSettingDlg::kDefaultFont;
    QHash<QString, long> colours;
    bool boldVar = false;
    bool boldElem = false;
    bool boldKeyword = false;
    bool boldFun = false;

    // A key missing from kColours gives 0, which is black, so a new colour must be added there
    // before it is asked for here.
    long Colour(const char* key) const { return colours.value(QString::fromLatin1(key)); }
};

StyleSettings ReadSettings(const CCsvDataManager& table) {
    StyleSettings settings;
    const QString font = table.GetString(u"ST_FONT"_qs);
    if (!font.isEmpty())
        settings.font = font;
    for (const ColourSetting& colour : kColours) {
        const QString key = QString::fromLatin1(colour.key);
        const QString text = table.GetString(key);
        // The default replaces empty text only; other text goes to ParseColorText as it is.
        settings.colours[key] = text.isEmpty() ? colour.colour : long(ParseColorText(text));
    }
    // Bold needs exactly the text "1"; an empty or different entry leaves it off.
    auto bold = [&table](const char16_t* key) { return table.GetString(QString::fromUtf16(key)) == u"1"; };
    settings.boldVar = bold(u"ST_BOLD_VAR");
    settings.boldElem = bold(u"ST_BOLD_ELEM");
    settings.boldKeyword = bold(u"ST_BOLD_KEYWORD");
    settings.boldFun = bold(u"ST_BOLD_FUN");
    return settings;
}

// The face the component draws with: the named one, or a monospace face where the machine lacks it.
QByteArray ResolvedFont(const QString& name) {
    QFont font(name);
    font.setStyleHint(QFont::TypeWriter);
    // QFontInfo gives the family that was really matched, not the one asked for, and the style
    // hint above steers that match when the name is not installed.
    return QFontInfo(font).family().toUtf8();
}

// The word's code from what the operand check makes of it; unknown is the code of an operand it does not
// find.
int OperandCode(tagOperand& operand, const CCustomVarData* verifier, const CCustomVarData* fbData,
                int unknown) {
    // Results other than the three named here count as a variable error. The caller chooses the
    // code for "not found", since the same outcome can still mean an element address.
    switch (CCustomVarData::GetOperandData(operand, verifier, fbData)) {
    case OPERAND_NONE:
        return unknown;
    case OPERAND_RESOLVED:
        return CSTLexer::CODE_GLOBAL;
    case OPERAND_LOCAL_FORM:
        return CSTLexer::CODE_LOCAL;
    default:
        return CSTLexer::CODE_VAR_ERROR;
    }
}

} // namespace

// The component and the lexer must exist before SetupComponent, which links them and applies the
// settings. Focus given to the view passes on to the component.
CSTView::CSTView()
    : m_pCtrl(new CZQMTextCtrl(this)), m_pLexer(new CSTLexer(this)),
      m_pMonitorMap(std::make_unique<CSoftAddrMap>()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pCtrl);
    setFocusProxy(m_pCtrl);
    // With this policy Qt leaves the context menu event to the parent widget, here the view.
    m_pCtrl->setContextMenuPolicy(Qt::NoContextMenu);
    m_pCtrl->installEventFilter(this);
    SetupComponent();
    ConnectNotifications();
    RegisterCommands();
    SetupKeyBindings();
}

// Members are destroyed after this body has run, so the map is still there to free its elements.
CSTView::~CSTView() {
    if (m_pMonitorMap)
        m_pMonitorMap->FreeAllElements();
}

CSTDoc* CSTView::GetSTDoc() const {
    // Null when the document is missing or of another class, so callers check the result before
    // use.
    return qobject_cast<CSTDoc*>(GetDocument());
}

bool CSTView::IsEditLocked() const {
    // The document's lock decides when there is one; the component's read-only flag is merely the
    // fallback.
    if (const CSTDoc* doc = GetSTDoc())
        return doc->IsEditLocked();
    return m_pCtrl->isReadOnly();
}

bool CSTView::IsCrypted() const {
    const CSTDoc* doc = GetSTDoc();
    return doc && doc->IsLocked();
}

void CSTView::SetupComponent() {
    // The lexer is attached before the settings are applied, because attaching a QScintilla lexer
    // brings styles of its own that ApplyStyleSettings must replace.
    m_pCtrl->setLexer(m_pLexer);
    // The lexer asks the view what a word names, since the answer depends on the unit's variables,
    // which the view reaches through its document.
    m_pLexer->SetClassifier([this](const QString& word) { return ClassifyWord(word); });
    ApplyStyleSettings(false);
    // Scintilla reports just the kinds of change in this mask. A handler that needs another kind,
    // such as a style or marker change, must have its flag added here.
    m_pCtrl->SetModEventMask(Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT | Sci::SC_MOD_BEFOREINSERT |
                             Sci::SC_MOD_INSERTCHECK | Sci::SC_PERFORMED_UNDO | Sci::SC_LASTSTEPINUNDOREDO);
    // This governs line ends typed from now on and does not convert those already in the text.
    m_pCtrl->Send(Sci::SCI_SETEOLMODE, Sci::SC_EOL_CRLF);
    // Word characters: a local name with its "#", a member path and an indexed name are single words.
    m_strDefaultWordChars = QByteArray(256, '\0');
    // Scintilla returns the number of characters it wrote, and the buffer is cut to that. There
    // are 256 byte values, so 256 bytes suffice.
    m_strDefaultWordChars.truncate(
        int(m_pCtrl->SendScintilla(Sci::SCI_GETWORDCHARS, 0UL, m_strDefaultWordChars.data())));
    // The defaults must be read before this call: afterwards the component would report the added
    // characters too, and a search could no longer go back to the plain set.
    SetWordCharsForSearch(false);
    m_defaultWhitespace = QByteArray(256, '\0');
    m_defaultWhitespace.truncate(
        int(m_pCtrl->SendScintilla(Sci::SCI_GETWHITESPACECHARS, 0UL, m_defaultWhitespace.data())));
    const QByteArray whitespace = m_defaultWhitespace + ",;()";
    m_pCtrl->SendScintilla(Sci::SCI_SETWHITESPACECHARS, 0UL, whitespace.constData());
    m_pCtrl->Send(Sci::SCI_AUTOCSETIGNORECASE, 1);
    m_pCtrl->Send(Sci::SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR, Sci::SC_CASEINSENSITIVEBEHAVIOUR_IGNORECASE);
    // Entries are separated by the character with code 1, so they may contain spaces. Code that
    // builds a completion list must join it with the same character.
    m_pCtrl->Send(Sci::SCI_AUTOCSETSEPARATOR, 1);
    // The list stays open when nothing matches, a single match is offered and not inserted by
    // itself, and moving back to the start position does not close it.
    m_pCtrl->Send(Sci::SCI_AUTOCSETAUTOHIDE, 0);
    m_pCtrl->Send(Sci::SCI_AUTOCSETCHOOSESINGLE, 0);
    m_pCtrl->Send(Sci::SCI_AUTOCSETCANCELATSTART, 0);
    // The component sorts the list itself, so it can be passed in any order.
    m_pCtrl->Send(Sci::SCI_AUTOCSETORDER, Sci::SC_ORDER_PERFORMSORT);
    m_pCtrl->Send(Sci::SCI_SETSCROLLWIDTHTRACKING, 1);
    // Milliseconds the mouse must rest before a hover is reported.
    m_pCtrl->Send(Sci::SCI_SETMOUSEDWELLTIME, 250);
}

// While editing, "#Motor.Speed" is one word. With the default set, used for searching, "Speed" is
// a word of its own and a whole-word search can find it.
void CSTView::SetWordCharsForSearch(bool search) {
    const QByteArray chars = search ? m_strDefaultWordChars : m_strDefaultWordChars + ".#[]";
    m_pCtrl->SendScintilla(Sci::SCI_SETWORDCHARS, 0UL, chars.constData());
}

CCsvDataManager& CSTView::SettingsTable() {
    return theApp.GetConfigTable();
}

void CSTView::ApplyStyleSettings(bool recolour) {
    const StyleSettings settings = ReadSettings(SettingsTable());
    // Turns off the component's built-in context menu.
    m_pCtrl->Send(Sci::SCI_USEPOPUP, 0);
    m_pCtrl->Send(Sci::SCI_SETCARETWIDTH, 2);
    m_pCtrl->Send(Sci::SCI_SETTABWIDTH, 4);
    const QByteArray font = ResolvedFont(settings.font);
    m_pCtrl->SendScintilla(Sci::SCI_STYLESETFONT, uintptr_t(Sci::STYLE_DEFAULT), font.constData());
    m_pCtrl->Send(Sci::SCI_STYLESETSIZE, Sci::STYLE_DEFAULT, kFontSize);
    m_pCtrl->Send(Sci::SCI_STYLESETFORE, Sci::STYLE_DEFAULT, kDefaultFore);
    m_pCtrl->Send(Sci::SCI_STYLESETBACK, Sci::STYLE_DEFAULT, 0xFFFFFF);
    m_pCtrl->Send(Sci::SCI_STYLESETBOLD, Sci::STYLE_DEFAULT, 0);
    // Copies the default style into the other styles and overwrites what they had. The font and
    // size must therefore be set before it, and the colours of single styles after it.
    m_pCtrl->Send(Sci::SCI_STYLECLEARALL);
    struct Row {
        int style;
        long fore;
        bool bold;
        bool upper;
    };
    // The upper flag changes how a word is drawn and not the text itself, so code that reads such
    // a word gets it as typed.
    const Row rows[] = {
        {CSTLexer::STYLE_DEFAULT, kDefaultFore, false, false},
        {CSTLexer::STYLE_BLOCK_COMMENT, settings.Colour("ST_COLOR_REMARK"), false, false},
        {CSTLexer::STYLE_LINE_COMMENT, settings.Colour("ST_COLOR_REMARK"), false, false},
        {CSTLexer::STYLE_INTEGER, settings.Colour("ST_COLOR_VAL"), false, false},
        {CSTLexer::STYLE_REAL, settings.Colour("ST_COLOR_VAL"), false, false},
        {CSTLexer::STYLE_BASED, settings.Colour("ST_COLOR_VAL"), false, false},
        {CSTLexer::STYLE_TYPED, settings.Colour("ST_COLOR_VAL"), false, false},
        {CSTLexer::STYLE_KEYWORD, settings.Colour("ST_COLOR_KEYWORD"), settings.boldKeyword, true},
        {CSTLexer::STYLE_STRING, settings.Colour("ST_COLOR_STRING"), false, false},
        {CSTLexer::STYLE_WSTRING, settings.Colour("ST_COLOR_STRING"), false, false},
        {CSTLexer::STYLE_OPERATOR, settings.Colour("ST_COLOR_OPERATOR"), false, false},
        {CSTLexer::STYLE_CALL_OPERAND, kDefaultFore, false, false},
        {CSTLexer::STYLE_ELEMENT, settings.Colour("ST_COLOR_ELEM"), settings.boldElem, true},
        {CSTLexer::STYLE_INVALID, kInvalidFore, false, false},
        {CSTLexer::STYLE_VAR_ERROR, settings.Colour("ST_COLOR_VAR"), settings.boldVar, false},
        {CSTLexer::STYLE_VARIABLE, settings.Colour("ST_COLOR_VAR"), settings.boldVar, false},
        {CSTLexer::STYLE_FUNCTION, settings.Colour("ST_COLOR_FUN"), settings.boldFun, false},
        {CSTLexer::STYLE_PARAMETER, settings.Colour("ST_COLOR_PARAM"), false, false},
        {CSTLexer::STYLE_INSTANCE, settings.Colour("ST_COLOR_FUN"), settings.boldFun, false},
    };
    for (const Row& row : rows) {
        m_pCtrl->Send(Sci::SCI_STYLESETFORE, row.style, row.fore);
        m_pCtrl->Send(Sci::SCI_STYLESETBOLD, row.style, row.bold ? 1 : 0);
        m_pCtrl->Send(Sci::SCI_STYLESETCASE, row.style, row.upper ? Sci::SC_CASE_UPPER : Sci::SC_CASE_MIXED);
    }
    // Set after the general reset above, which would otherwise have replaced it with the default
    // text colour.
    m_pCtrl->Send(Sci::SCI_STYLESETFORE, Sci::STYLE_LINENUMBER, kLineNumberFore);
    m_pCtrl->Send(Sci::SCI_SETCARETLINEVISIBLE, 1);
    // Keeps the caret line marked while the component lacks the focus.
    m_pCtrl->Send(Sci::SCI_SETCARETLINEVISIBLEALWAYS, 1);
    m_pCtrl->Send(Sci::SCI_SETCARETLINEBACK, kCaretLineBack);

    m_pCtrl->Send(Sci::SCI_MARKERDEFINE, MARKER_BOOKMARK, Sci::SC_MARK_CIRCLE);
    // In this byte order 0xFFFF00 is cyan, not yellow.
    m_pCtrl->Send(Sci::SCI_MARKERSETFORE, MARKER_BOOKMARK, 0xFFFF00);
    m_pCtrl->Send(Sci::SCI_MARKERSETBACK, MARKER_BOOKMARK, 0xFFFF00);
    // The component draws a margin rectangle opaque: the blue at alpha 42 is blended over white here.
    m_pCtrl->Send(Sci::SCI_MARKERDEFINE, MARKER_CHANGED, Sci::SC_MARK_FULLRECT);
    // The blend leaves blue at 255 and gives red and green 255 - 42 = 213, which is 0xD5. A change
    // of the alpha means working out this colour again.
    m_pCtrl->Send(Sci::SCI_MARKERSETBACK, MARKER_CHANGED, kChangedBack);
    m_pCtrl->Send(Sci::SCI_MARKERSETALPHA, MARKER_CHANGED, 42);
    // Scintilla picks among these seven markers by a line's place in the fold tree, so each needs
    // a symbol and the same two colours.
    const std::pair<int, int> folders[] = {
        {Sci::SC_MARKNUM_FOLDEREND, Sci::SC_MARK_BOXPLUSCONNECTED},
        {Sci::SC_MARKNUM_FOLDEROPENMID, Sci::SC_MARK_BOXMINUSCONNECTED},
        {Sci::SC_MARKNUM_FOLDERMIDTAIL, Sci::SC_MARK_TCORNERCURVE},
        {Sci::SC_MARKNUM_FOLDERTAIL, Sci::SC_MARK_LCORNERCURVE},
        {Sci::SC_MARKNUM_FOLDERSUB, Sci::SC_MARK_VLINE},
        {Sci::SC_MARKNUM_FOLDER, Sci::SC_MARK_BOXPLUS},
        {Sci::SC_MARKNUM_FOLDEROPEN, Sci::SC_MARK_BOXMINUS},
    };
    for (const auto& [marker, symbol] : folders) {
        m_pCtrl->Send(Sci::SCI_MARKERDEFINE, marker, symbol);
        m_pCtrl->Send(Sci::SCI_MARKERSETFORE, marker, kFolderFore);
        m_pCtrl->Send(Sci::SCI_MARKERSETBACK, marker, kFolderBack);
    }
    m_pCtrl->Send(Sci::SCI_SETMARGINTYPEN, MARGIN_NUMBERS, Sci::SC_MARGIN_NUMBER);
    m_pCtrl->Send(Sci::SCI_SETMARGINTYPEN, MARGIN_SYMBOLS, Sci::SC_MARGIN_SYMBOL);
    // A marker whose bit is in no margin's mask colours the background of its line instead, so a
    // new marker for this margin must be added to the mask.
    m_pCtrl->Send(Sci::SCI_SETMARGINMASKN, MARGIN_SYMBOLS, (1 << MARKER_BOOKMARK) | (1 << MARKER_CHANGED));
    m_pCtrl->Send(Sci::SCI_SETMARGINSENSITIVEN, MARGIN_SYMBOLS, 1);
    m_pCtrl->Send(Sci::SCI_SETMARGINTYPEN, MARGIN_FOLD, Sci::SC_MARGIN_SYMBOL);
    m_pCtrl->Send(Sci::SCI_SETMARGINMASKN, MARGIN_FOLD, long(Sci::SC_MASK_FOLDERS));
    m_pCtrl->Send(Sci::SCI_SETMARGINSENSITIVEN, MARGIN_FOLD, 1);
    // The component does not fold by itself on a click. The margin is made sensitive above so that
    // clicks are reported and can be handled outside it.
    m_pCtrl->Send(Sci::SCI_SETAUTOMATICFOLD, 0);

    m_pCtrl->Send(Sci::SCI_INDICSETSTYLE, INDICATOR_MONITOR, Sci::INDIC_ROUNDBOX);
    m_pCtrl->Send(Sci::SCI_INDICSETFORE, INDICATOR_MONITOR, settings.Colour("ST_COLOR_MONITOR"));
    // The box is filled at about half strength, 127 of 255, so the text stays readable, while its
    // outline is opaque.
    m_pCtrl->Send(Sci::SCI_INDICSETALPHA, INDICATOR_MONITOR, 127);
    m_pCtrl->Send(Sci::SCI_INDICSETOUTLINEALPHA, INDICATOR_MONITOR, 255);
    m_pCtrl->Send(Sci::SCI_INDICSETHOVERSTYLE, INDICATOR_MONITOR, Sci::INDIC_ROUNDBOX);
    m_pCtrl->Send(Sci::SCI_INDICSETHOVERFORE, INDICATOR_MONITOR, settings.Colour("ST_COLOR_MONITOR_FOCUS"));
    // Draws nothing: it marks ranges of text that code can query later.
    m_pCtrl->Send(Sci::SCI_INDICSETSTYLE, INDICATOR_CALL, Sci::INDIC_HIDDEN);
    // Margin widths are measured in the current font, so this has to follow the style settings.
    UpdateMargins();
    // Restyles the whole text, which also classifies its words again.
    if (recolour)
        m_pCtrl->Send(Sci::SCI_COLOURISE, 0, -1);
}

void CSTView::UpdateMargins() {
    // Both symbol margins are as wide as a line is high, which keeps their symbols square at
    // whatever font size.
    const int height = int(m_pCtrl->Send(Sci::SCI_TEXTHEIGHT, 0));
    m_pCtrl->Send(Sci::SCI_SETMARGINWIDTHN, MARGIN_SYMBOLS, height);
    m_pCtrl->Send(Sci::SCI_SETMARGINWIDTHN, MARGIN_FOLD, height);
    UpdateLineNumberMargin();
}

// The margin fits the highest line number: with 1250 lines the width of "1250" is measured, 6
// pixels are added and 4 is kept as the digit count. With line numbers off the width is 0, which
// hides the margin, but the digit count is still updated.
void CSTView::UpdateLineNumberMargin() {
    const bool on = CZQMTextCtrl::LineNumbersOn();
    const QByteArray count = QByteArray::number(m_pCtrl->LineCount());
    m_nLastDigits = int(count.size());
    const int width = on ? int(m_pCtrl->SendScintilla(Sci::SCI_TEXTWIDTH, uintptr_t(Sci::STYLE_LINENUMBER),
                                                      count.constData())) +
                               6
                         : 0;
    m_pCtrl->Send(Sci::SCI_SETMARGINWIDTHN, MARGIN_NUMBERS, width);
}

// Gives the lexer the code for one word. The tests run in a fixed order and the first match wins,
// so a variable named like a keyword or an instruction is coloured as that keyword or instruction.
// It runs for words during styling, so its cost is felt there.
int CSTView::ClassifyWord(const QString& word) {
    const QString text = QString(word).remove(u'\r').remove(u'\n').trimmed();
    if (text.isEmpty())
        return CSTLexer::CODE_UNKNOWN;
    if (CASTNode::IsKeyWord(text))
        return CSTLexer::CODE_KEYWORD;
    if (GetSTInstructionNames().contains(text, Qt::CaseInsensitive))
        return CSTLexer::CODE_INSTRUCTION;
    // Comes before the symbols and the verifier data are read below, so that both are taken after
    // the rebuild.
    RebuildVarVerifierData(false);
    CSTDoc* doc = GetSTDoc();
    CLVTList* lvt = doc ? doc->GetLVTList() : nullptr;
    const int kind = lvt ? lvt->m_nPOUType : 0;
    const bool fbUnit = kind == 4 || kind == 5;
    // A bit mask of the symbols this kind of unit may use. Kinds 4 and 5 accept bit 4, kind 2
    // accepts bits 2 and 4, and the rest, including 0 for no table, accept all three. A symbol
    // with mask 1 is thus skipped in kind 2, as 1 & 6 is 0.
    const int allowed = fbUnit ? 4 : kind == 2 ? 6 : 7;
    for (const auto& [mask, name] : GetVerifierSymbols()) {
        // A match on the name alone is not enough: a symbol barred by the mask is passed over, and
        // the word goes on to the later tests.
        if ((mask & allowed) && name.compare(text, Qt::CaseInsensitive) == 0)
            return CSTLexer::CODE_UNIT_ITEM |
                   (mask & VERIFIER_SYMBOL_FB_INSTANCE ? CSTLexer::kInstanceFlag : 0);
    }
    // Stays null outside kinds 4 and 5, and that choice decides below how a name with "#" is
    // looked up.
    CCustomVarData* fbData = fbUnit && lvt ? lvt->GetVarData() : nullptr;
    // In kind 4 the unit's own variables can be instances too. One that does not support type 1 is
    // left to the operand check at the end.
    if (kind == 4 && fbData) {
        const CVarItem* item = fbData->FindVarByName(text);
        if (item && item->SupportType(1))
            return CSTLexer::CODE_UNIT_ITEM | CSTLexer::kInstanceFlag;
    }
    CDataManageCenter* hub = theApp.GetDataCenter();
    CCustomVarData* verifier = hub ? hub->GetVarVerifierData() : nullptr;
    tagOperand operand;
    operand.m_strText = text;
    // Without "#", a name in the global table wins over the operand check. If that check finds
    // nothing, the word may still have the form of an element address.
    if (!text.startsWith(u'#')) {
        QString address;
        if (hub && hub->GetGVTList() && hub->GetGVTList()->FindAddressByName(text, address))
            return CSTLexer::CODE_GLOBAL;
        return OperandCode(operand, verifier, fbData,
                           g_IsElemAddress(text, 0) ? CSTLexer::CODE_ELEMENT : CSTLexer::CODE_UNKNOWN);
    }
    // With no variable set to check against, the unit's table alone decides, and a missing table
    // leaves the word unknown.
    if (!fbData) {
        QString address;
        return lvt && lvt->FindAddressByName(text, address) ? CSTLexer::CODE_LOCAL : CSTLexer::CODE_UNKNOWN;
    }
    // A name with "#" is not tested as an element address, so one that is not found stays unknown.
    return OperandCode(operand, verifier, fbData, CSTLexer::CODE_UNKNOWN);
}

void CSTView::OnInitialUpdate() {
    // The constructor measured the margins while the component was still empty; the line count,
    // and with it the number margin, may differ now.
    UpdateMargins();
    CView::OnInitialUpdate();
}

void CSTView::OnActivateView(bool activated) {
    if (activated) {
        if (CMainFrame* frame = theApp.GetMainFrame())
            frame->UpdateInstructionBar(false);
        // Identifiers are classified again when next painted: variables may have changed meanwhile.
        m_pCtrl->Send(Sci::SCI_STARTSTYLING, 0, 0);
        PostWatchListChanged();
    }
    CView::OnActivateView(activated);
    // The panes are filled after the base class has handled the activation, and are left alone
    // when the view loses it.
    if (activated)
        m_pCtrl->ShowStatusPanes(GetParentFrame());
}

// Passes through the ladder document's notification, so both editors announce monitor changes in
// the same way.
void CSTView::PostWatchListChanged() {
    CLDDoc::PostMonitorChanged();
}
