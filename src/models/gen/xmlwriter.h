#pragma once
// Minimal writer of the description texts: UTF-8, CR LF line ends, tab indentation.

#include <string>
#include <utility>
#include <vector>

namespace modelgen {

class XmlWriter {
public:
    XmlWriter();

    void Open(const std::string& name, const std::string& attrName = {}, const std::string& attrValue = {});
    void Close();
    void Value(const std::string& name, const std::string& text);
    void Value(const std::string& name, long long number) { Value(name, std::to_string(number)); }
    void Empty(const std::string& name);
    // <name attrName="attrValue">text</name>
    void Attributed(const std::string& name, const std::string& attrName, const std::string& attrValue,
                    const std::string& text);
    // A register reference: <name><ID>id</ID><WRAttr>attr</WRAttr></name>
    void Register(const std::string& name, int id, int attr);
    void Comment(const std::string& text);

    std::string Finish();

private:
    void Indent();
    std::string m_text;
    std::vector<std::string> m_open;
};

std::string XmlEscape(const std::string& text);

} // namespace modelgen
