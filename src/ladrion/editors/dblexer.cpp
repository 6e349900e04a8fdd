/*
 * Defines which characters separate words and gives the editor control its matching word set,
 * colours and error markers. Word characters are derived from the delimiter test, so editor
 * selection and whole-word checks agree.
 */
#include "ladrion/editors/dblexer.h"

#include "ladrion/editors/illine.h"
#include "ladrion/editors/zqmtextctrl.h"

#include <QByteArray>

#include <cstring>

namespace dblexer {

namespace {

constexpr char kDelimiters[] = " \t\n,./?<>;:\"'{[}]~`%^&*()-+=!";

} // namespace

bool IsDelimiter(QChar c) {
    const char16_t code = c.unicode();
    // strchr also finds the terminating zero, so character 0 is excluded first. The limit of 128
    // keeps the narrowing to char from turning another character into a delimiter.
    return code != 0 && code < 128 && std::strchr(kDelimiters, char(code)) != nullptr;
}

void Apply(CZQMTextCtrl* ctrl) {
    // Every printable character that is no delimiter belongs to a word.
    QByteArray wordChars;
    for (char c = 0x21; c < 0x7F; ++c) {
        if (!IsDelimiter(QChar::fromLatin1(c)))
            wordChars.append(c);
    }
    ctrl->SendScintilla(QsciScintillaBase::SCI_SETWORDCHARS, 0UL, wordChars.constData());

    ctrl->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, IL_STYLE_COMMENT, kCommentColour);
    ctrl->SendScintilla(QsciScintillaBase::SCI_STYLESETFORE, IL_STYLE_ERROR, QColor(Qt::white));
    ctrl->SendScintilla(QsciScintillaBase::SCI_STYLESETBACK, IL_STYLE_ERROR, kErrorLineColour);

    ctrl->Send(QsciScintillaBase::SCI_MARKERDEFINE, CZQMTextCtrl::MARKER_ERROR,
               QsciScintillaBase::SC_MARK_BACKGROUND);
    ctrl->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, CZQMTextCtrl::MARKER_ERROR, kErrorLineColour);
    // Scintilla draws the character added to SC_MARK_CHARACTER as the marker's symbol.
    ctrl->Send(QsciScintillaBase::SCI_MARKERDEFINE, CZQMTextCtrl::MARKER_ERROR_SIGN,
               QsciScintillaBase::SC_MARK_CHARACTER + '!');
    ctrl->SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, CZQMTextCtrl::MARKER_ERROR_SIGN,
                        kErrorSignColour);
}

} // namespace dblexer
