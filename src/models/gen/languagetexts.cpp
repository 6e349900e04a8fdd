// Texts of the language tables, for the models whose descriptions carry display texts in place
// of keys. The tables are read once, before any description is written.

#include "modeltables.h"

#include <fstream>
#include <map>

namespace modelgen {

namespace {

std::map<int, std::map<std::string, std::string>>& Tables() {
    static std::map<int, std::map<std::string, std::string>> tables;
    return tables;
}

// A text field as the language files write it: plain, or quoted with doubled quotes inside.
std::string Unquote(const std::string& field) {
    if (field.size() < 2 || field.front() != '"' || field.back() != '"')
        return field;
    std::string out;
    for (size_t i = 1; i + 1 < field.size(); ++i) {
        out += field[i];
        if (field[i] == '"' && field[i + 1] == '"')
            ++i;
    }
    return out;
}

} // namespace

bool LoadLanguageTexts(const std::string& langDir, std::string& error) {
    for (Language lang : {kLangChinese, kLangEnglish}) {
        const std::string path = langDir + "/" + std::to_string(int(lang)) + ".lang";
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            error = "cannot read " + path;
            return false;
        }
        auto& table = Tables()[lang];
        for (std::string line; std::getline(file, line);) {
            if (line.rfind("\xEF\xBB\xBF", 0) == 0)
                line.erase(0, 3);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const size_t comma = line.find(',');
            if (comma != std::string::npos)
                table[line.substr(0, comma)] = Unquote(line.substr(comma + 1));
        }
    }
    return true;
}

std::optional<std::string> LanguageText(Language lang, const std::string& key) {
    // The Russian variant carries the English texts.
    const auto& table = Tables()[lang == kLangChinese ? kLangChinese : kLangEnglish];
    const auto it = table.find(key);
    if (it == table.end())
        return std::nullopt;
    return it->second;
}

} // namespace modelgen
