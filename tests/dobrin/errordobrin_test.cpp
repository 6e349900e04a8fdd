// Error description tables: message code to text.

#include "dobrin/dobrinfactory.h"
#include "dobrin/errordobrin.h"
#include "dobrintestenv.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using dobrintest::Handle;

// Codes match without regard to case or surrounding blanks, and of two entries with the same code
// the first one wins.
TEST(ErrorDobrinTest, CodesFoundWithoutCaseFirstTextKept) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("errors.xml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text begins with a byte order mark and has a comment before the root, and the reader
    // must accept both. The escaped bytes are the UTF-8 form of the two Chinese characters
    // expected below.
    file.write("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- messages -->\n"
               "<ErrorDescription>\n"
               "  <Error code=\"E1112\">%s \xE5\x8F\xAA\xE8\x83\xBD in the main program.</Error>\n"
               "  <Error code=\"e1112\">second</Error>\n"
               "  <Error code=\"\">no code</Error>\n"
               "  <Error code=\"W2001\"></Error>\n"
               "</ErrorDescription>\n");
    // Closing writes out the buffered text before the reader opens the same path.
    file.close();

    Handle<IErrorDobrin> errors(dobrin::CDobrinFactory::Instance().CreateErrorDobrin(path));
    ASSERT_TRUE(errors);
    QString text;
    ASSERT_TRUE(errors->GetErrorDescription(QStringLiteral(" e1112 "), text));
    EXPECT_EQ(text, QString::fromUtf8("%s 只能 in the main program."));
    // A code with an empty text counts as found and clears the output, unlike an unknown code,
    // which returns false and leaves the output alone.
    ASSERT_TRUE(errors->GetErrorDescription(QStringLiteral("W2001"), text));
    EXPECT_TRUE(text.isEmpty());

    text = QStringLiteral("kept");
    EXPECT_FALSE(errors->GetErrorDescription(QStringLiteral("E0001"), text));
    EXPECT_FALSE(errors->GetErrorDescription(QString(), text));
    EXPECT_EQ(text, QStringLiteral("kept"));
}

TEST(ErrorDobrinTest, UnusableTablesGiveNoReader) {
    QTemporaryDir dir;
    EXPECT_EQ(
        dobrin::CDobrinFactory::Instance().CreateErrorDobrin(dir.filePath(QStringLiteral("missing.xml"))),
        nullptr);
    // In order: an element left open, a wrong root element, an empty text and plain text that is
    // no XML.
    for (const char* text : {"<ErrorDescription><Error code=\"E1\">open", "<Modules/>", "", "not xml"})
        EXPECT_EQ(dobrin::CErrorDobrin::FromText(QString::fromUtf8(text)), nullptr) << text;
    // External entities are never fetched: the table is refused or the entity stays empty.
    const char* entity = "<!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                         "<ErrorDescription><Error code=\"E1\">&x;</Error></ErrorDescription>";
    Handle<IErrorDobrin> errors{dobrin::CErrorDobrin::FromText(QString::fromUtf8(entity))};
    QString text;
    // Both outcomes pass, a refused table and an accepted one, as long as the file's content does
    // not appear in the text.
    if (errors && errors->GetErrorDescription(QStringLiteral("E1"), text)) {
        EXPECT_FALSE(text.contains(QStringLiteral("root:")));
    }
}

} // namespace
