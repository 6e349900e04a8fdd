// Numbers read from description children follow one rule, whichever reader reads them.

#include "dobrin/xmlpath.h"

#include <gtest/gtest.h>

namespace {

// Checks that ChildNumber, reading a named child, and ToNumber, reading the same text directly,
// agree on each sample; no expected number is spelled out, so a rule changed in both still passes.
TEST(XmlPathTest, ChildNumbersReadAsTheirText) {
    const char* const texts[] = {"42",
                                 " -7\r\n",
                                 "+5",
                                 "+",
                                 "-",
                                 "++5",
                                 "+-5",
                                 "0x10",
                                 "12a",
                                 "",
                                 "  ",
                                 "9223372036854775807",
                                 "9223372036854775808",
                                 "-9223372036854775808",
                                 "1 2"};
    for (const char* text : texts) {
        pugi::xml_document doc;
        // Setting the text on the node skips the parser, which by default would drop the
        // blank-only sample and turn "\r\n" into "\n".
        doc.append_child("v").append_child(pugi::node_pcdata).set_value(text);
        pugi::xml_document outer;
        outer.append_copy(doc.document_element());
        EXPECT_EQ(dobrin::ChildNumber(outer, "v"), dobrin::ToNumber(QString::fromUtf8(text)))
            << '"' << text << '"';
    }
    // A missing child must give no value, not zero.
    pugi::xml_document doc;
    EXPECT_EQ(dobrin::ChildNumber(doc, "absent"), std::nullopt);
}

} // namespace
