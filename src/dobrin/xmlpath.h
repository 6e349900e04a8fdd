#pragma once
// Small helpers over pugixml for the description readers: documents from text, element paths of
// the form "//ROOT/a/b", and values read by child name.

#include <QString>

#include <pugixml.hpp>

#include <optional>
#include <vector>

namespace dobrin {

// Parses XML text. pugixml resolves no external entity and reads no DTD; comments, the
// declaration and processing instructions are skipped unless the options keep them. False on malformed text.
bool ParseXml(const QString& text, pugi::xml_document& doc, unsigned options = pugi::parse_default);

// Elements named by a path of element names from the root: "//INSTRUCTION_DESC/INSTRUCTION/MOV".
// Every step matches all children of that name; an empty result when any step matches nothing
// or the first step does not name the root.
std::vector<pugi::xml_node> SelectPath(const pugi::xml_document& doc, const QString& path);
pugi::xml_node FirstAtPath(const pugi::xml_document& doc, const QString& path);

QString NodeName(const pugi::xml_node& node);
QString NodeText(const pugi::xml_node& node);
// The child's text as a decimal integer; nullopt when the child is absent or not a number.
std::optional<long long> ChildNumber(const pugi::xml_node& node, const char* child);
std::optional<long long> ToNumber(const QString& text);

} // namespace dobrin
