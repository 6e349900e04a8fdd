/*
 * Builds an XML text in memory by appending one line at a time to a single string. The names of
 * the open elements form a stack whose depth gives the indentation and whose top names the next
 * closing tag. Attribute values and element text are escaped on the way in; element names,
 * attribute names and comments are written as given.
 */
#include "xmlwriter.h"

namespace modelgen {

namespace {
constexpr const char* kEol = "\r\n";
}

std::string XmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

XmlWriter::XmlWriter() {
    m_text = std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + kEol;
}

void XmlWriter::Indent() {
    m_text.append(m_open.size(), '\t');
}

void XmlWriter::Open(const std::string& name, const std::string& attrName, const std::string& attrValue) {
    Indent();
    m_text += "<" + name;
    if (!attrName.empty())
        m_text += " " + attrName + "=\"" + XmlEscape(attrValue) + "\"";
    m_text += std::string(">") + kEol;
    // Pushed after its line is written, so the tag stands at its parent's depth and its children
    // one tab deeper.
    m_open.push_back(name);
}

void XmlWriter::Close() {
    // Needs an open element. The name is popped before indenting, so both tags line up.
    const std::string name = m_open.back();
    m_open.pop_back();
    Indent();
    m_text += "</" + name + ">" + kEol;
}

void XmlWriter::Value(const std::string& name, const std::string& text) {
    Indent();
    m_text += "<" + name + ">" + XmlEscape(text) + "</" + name + ">" + kEol;
}

void XmlWriter::Attributed(const std::string& name, const std::string& attrName, const std::string& attrValue,
                           const std::string& text) {
    Indent();
    m_text += "<" + name + " " + attrName + "=\"" + XmlEscape(attrValue) + "\">" + XmlEscape(text) + "</" +
              name + ">" + kEol;
}

void XmlWriter::Empty(const std::string& name) {
    Indent();
    m_text += "<" + name + "/>" + kEol;
}

void XmlWriter::Register(const std::string& name, int id, int attr) {
    Open(name);
    Value("ID", id);
    Value("WRAttr", attr);
    Close();
}

void XmlWriter::Comment(const std::string& text) {
    Indent();
    // Not escaped, so the text must not contain "--".
    m_text += "<!--" + text + "-->" + kEol;
}

std::string XmlWriter::Finish() {
    while (!m_open.empty())
        Close();
    // Returns a copy; a second call finds nothing open and returns the same text.
    return m_text;
}

} // namespace modelgen
