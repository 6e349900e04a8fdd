/*
 * Parses XML held in Qt strings, finds elements by slash-separated names and turns their text into
 * strings or integers. SelectPath does the walk and FirstAtPath keeps its first result. The nodes
 * returned are handles into the document, which must outlive them.
 */
#include "dobrin/xmlpath.h"

#include <QStringList>

#include <charconv>
#include <string_view>

namespace dobrin {

bool ParseXml(const QString& text, pugi::xml_document& doc, unsigned options) {
    const QByteArray utf8 = text.toUtf8();
    // The encoding is fixed because the text was just converted; a declaration inside it may name
    // another one.
    const pugi::xml_parse_result result =
        doc.load_buffer(utf8.constData(), size_t(utf8.size()), options, pugi::encoding_utf8);
    return bool(result) && doc.document_element();
}

std::vector<pugi::xml_node> SelectPath(const pugi::xml_document& doc, const QString& path) {
    const QStringList steps = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    std::vector<pugi::xml_node> current;
    if (steps.isEmpty())
        return current;
    const pugi::xml_node root = doc.document_element();
    if (!root || steps.first() != NodeName(root))
        return current;
    current.push_back(root);
    // Each pass replaces the set with its matching children, in order: with two "a" below the root
    // holding two and one "b", "//R/a/b" gives three nodes.
    for (qsizetype i = 1; i < steps.size() && !current.empty(); ++i) {
        const QByteArray name = steps[i].toUtf8();
        std::vector<pugi::xml_node> next;
        for (const pugi::xml_node& node : current)
            for (pugi::xml_node child : node.children(name.constData()))
                next.push_back(child);
        current.swap(next);
    }
    return current;
}

pugi::xml_node FirstAtPath(const pugi::xml_document& doc, const QString& path) {
    const std::vector<pugi::xml_node> nodes = SelectPath(doc, path);
    return nodes.empty() ? pugi::xml_node() : nodes.front();
}

QString NodeName(const pugi::xml_node& node) {
    return QString::fromUtf8(node.name());
}

// Gives the first text or CDATA child only, and an empty string for a null node.
QString NodeText(const pugi::xml_node& node) {
    return QString::fromUtf8(node.child_value());
}

std::optional<long long> ToNumber(const QString& text) {
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(value) : std::nullopt;
}

// The same rule as ToNumber, read straight from the parsed text: descriptions hold thousands of
// numbers, and a string made for each one doubles the time of reading them.
std::optional<long long> ChildNumber(const pugi::xml_node& node, const char* child) {
    const pugi::xml_node c = node.child(child);
    if (!c)
        return std::nullopt;
    std::string_view text(c.child_value());
    const auto blank = [](char ch) {
        return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // from_chars takes no plus sign but toLongLong does, so one is removed: "+5" gives 5. "+-5"
    // keeps its plus and fails, as it must.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Requiring stop to reach the end refuses "12a"; a value too large for long long comes back as
    // an error.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

} // namespace dobrin
