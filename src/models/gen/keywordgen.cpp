// Build tool: writes the IDE's IL keyword settings (XmlSetting resource 292) from the instruction
// tables, so that every mnemonic of every model is a keyword.
//
//   keywordgen <output file>

#include "modeltables.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: keywordgen <output file>\n");
        return 2;
    }
    std::set<std::string> words;
    for (const std::string& name : modelgen::InstructionNames())
        words.insert(name);
    std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<XmlSetting>\n  <Keywords>";
    size_t column = 0;
    for (const std::string& word : words) {
        if (column == 0)
            xml += "\n    ";
        xml += word + ' ';
        column = (column + 1) % 16;
    }
    xml += "\n  </Keywords>\n</XmlSetting>\n";
    std::ofstream file(argv[1], std::ios::binary);
    file << xml;
    if (!file) {
        std::fprintf(stderr, "keywordgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
