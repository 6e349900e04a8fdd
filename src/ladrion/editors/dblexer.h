#pragma once
// The syntax settings of the data-block editor: its word delimiters (whole-word finds and replaces, word
// selection) and its colours: plain text, "//" comments in dark green, and invalid lines in white on the
// error colour behind a red "!" in the selection margin.

#include <QChar>
#include <QColor>

class CZQMTextCtrl;

namespace dblexer {

inline const QColor kCommentColour = QColor(0, 100, 0);
inline const QColor kErrorLineColour = QColor(221, 0, 111);
inline const QColor kErrorSignColour = QColor(255, 0, 0);

// Blank, tab, line feed and , . / ? < > ; : " ' { [ } ] ~ ` % ^ & * ( ) - + = !
bool IsDelimiter(QChar c);

// The styles, the word characters and the error markers' looks on the control, for a default style
// already set up.
void Apply(CZQMTextCtrl* ctrl);

} // namespace dblexer
