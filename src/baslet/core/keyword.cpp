/*
 * Gathers upper-cased keywords from XML text into a set and tests words against it without regard
 * to case; repeated loads add up.
 */
#include "baslet/core/keyword.h"

#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

bool CKeyWord::LoadXMLSettingsFromBuffer(const QString& xml) {
    static const QRegularExpression separators(QStringLiteral("[\\s,;]+"));
    QSet<QString> found;
    QStringList open; // names of the open elements
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            open.append(reader.name().toString());
            break;
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters: {
            if (open.isEmpty())
                break;
            // The innermost open element decides, so text in an element nested inside Keywords is
            // not taken as part of the list.
            const QString& current = open.last();
            const QString text = reader.text().toString();
            if (current.compare(u"Keyword", Qt::CaseInsensitive) == 0) {
                if (!text.trimmed().isEmpty())
                    found.insert(text.trimmed().toUpper());
            } else if (current.compare(u"Keywords", Qt::CaseInsensitive) == 0) {
                for (const QString& w : text.split(separators, Qt::SkipEmptyParts))
                    found.insert(w.toUpper());
            }
            break;
        }
        default:
            break;
        }
    }
    // The words were collected apart from the store, as an error may show up only after many of
    // them were read.
    if (reader.hasError())
        return false;
    m_words.unite(found);
    return true;
}

bool CKeyWord::VeryfyKeyword(const QString& word) const {
    // Stored words are upper case, so the argument must be raised too.
    return !word.isEmpty() && m_words.contains(word.toUpper());
}
