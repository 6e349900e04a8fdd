/*
 * Checks how the HTML manual is made from a Markdown guide and an instruction catalogue, and what
 * the built manual holds. The first two tests build pages in memory from a small sample text and a
 * small catalogue, and load the language table first because fixed words of the pages come from
 * it. The last two read the instruction pages lying beside the test program and compare them with
 * the expected headings and with the simulator's instruction table. Anchor names tie the parts
 * together: the tests find a section, picture or instruction by its anchor and check the text that
 * follows.
 */
#include "ladrion/manual/manualpages.h"

#include "widgettest.h"

#include "baslet/core/csvdatamanager.h"
#include "simulator/instructions/instructiontable.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The sample holds the awkward cases: an indented line that starts with a hash sign, headings of
// two levels that both open a page, an ampersand in a heading, and one picture used in two
// sections.
const QString kReadme = uR"(# Tool

The tool does things.

    # an indented line, not a heading

## First steps

Open the `main` window:

![The window](docs/shots/main-window.png)

![A detail](docs/shots/detail.png)

### Going on & further

Text of the second section.

![The window again](docs/shots/main-window.png)
)"_qs;

// The manual's own words come from the built English language table.
void LoadLanguage() {
    // applicationDirPath needs an application object, so this comes before the path is built.
    widgettest::EnsureApp();
    // A failed ASSERT leaves just this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(
        g_language.LoadStringData(QCoreApplication::applicationDirPath() + u"/Config/lang/1033.lang"_qs));
}

// The anchor names of a page in their order.
QStringList Anchors(const QString& html) {
    QStringList names;
    // The raw string needs the delimiter x because the pattern itself contains a closing
    // parenthesis followed by a quote, which would end a plain one.
    for (const auto& match : QRegularExpression(uR"x(<a name="([^"]+)")x"_qs).globalMatch(html))
        names << match.captured(1);
    return names;
}

TEST(ManualPagesTest, TheGuideSplitsAtSectionsAndAnchorsTheTextBeforeEachPicture) {
    LoadLanguage();
    // A wide picture and a small one.
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkpath(folder.filePath(u"docs/shots"_qs)));
    // The pixels are left unset, as the checks below depend on the sizes of the pictures and not
    // on their content.
    ASSERT_TRUE(
        QImage(1000, 500, QImage::Format_RGB32).save(folder.filePath(u"docs/shots/main-window.png"_qs)));
    ASSERT_TRUE(QImage(100, 50, QImage::Format_RGB32).save(folder.filePath(u"docs/shots/detail.png"_qs)));
    const ManualGuide guide = GuideFromMarkdown(kReadme, QDir(folder.path()));
    EXPECT_EQ(guide.title, u"Tool"_qs);
    EXPECT_TRUE(guide.introduction.contains(u"The tool does things."_qs));
    EXPECT_TRUE(guide.introduction.contains(u"# an indented line"_qs));
    // The top heading becomes the guide's title and must not appear a second time as a heading in
    // the introduction.
    EXPECT_FALSE(guide.introduction.contains(u">Tool<"_qs));
    ASSERT_EQ(guide.pages.size(), 2u);
    // File names come from the headings in lower case with hyphens. The ampersand and the spaces
    // around it shrink to a single hyphen, giving "going-on-further".
    EXPECT_EQ(guide.pages[0].fileName, u"first-steps.html"_qs);
    EXPECT_EQ(guide.pages[1].fileName, u"going-on-further.html"_qs);
    EXPECT_EQ(guide.pages[1].title, u"Going on & further"_qs);
    // The main window is shown in both sections but listed once, in order of first use.
    EXPECT_EQ(guide.pictures, (QStringList{u"docs/shots/main-window.png"_qs, u"docs/shots/detail.png"_qs}));

    const QString& first = guide.pages[0].html;
    // The heading, then the text before the first picture, then that picture before the second.
    EXPECT_EQ(Anchors(first), (QStringList{u"first-steps"_qs, u"main-window"_qs, u"detail"_qs}));
    // The anchor stands before the paragraph that leads to the picture, so a link to it lands on
    // the explanation and not below it.
    EXPECT_LT(first.indexOf(u"main-window"_qs), first.indexOf(u"Open the"_qs));
    // The 1000 by 500 picture is reduced to a width of 640, and its height follows in proportion:
    // 500 * 640 / 1000 = 320. The picture 100 wide gets no width attribute.
    const QRegularExpression wide(uR"x(<img src="images/main-window.png"[^>]* width="640" height="320")x"_qs);
    EXPECT_TRUE(wide.match(first).hasMatch()) << first.toStdString();
    const QRegularExpression small(uR"x(<img src="images/detail.png"[^>]*>)x"_qs);
    EXPECT_TRUE(small.match(first).hasMatch());
    EXPECT_FALSE(small.match(first).captured().contains(u"width"_qs));
    // Picture paths are rewritten from the source folder to images/, so no trace of the old folder
    // may remain in the page.
    EXPECT_FALSE(first.contains(u"docs/shots"_qs));
    EXPECT_TRUE(first.contains(uR"(href="index.html")"_qs));
    EXPECT_TRUE(first.contains(u"<title>First steps</title>"_qs));
    // Anchors count per page: the second page gets its own "main-window" although the first page
    // has one too.
    EXPECT_EQ(Anchors(guide.pages[1].html), (QStringList{u"going-on-further"_qs, u"main-window"_qs}));
}

TEST(ManualPagesTest, TheContentsLinkEveryPageAndTheReferenceAnchorsEachInstructionOnce) {
    LoadLanguage();
    const ManualGuide guide = GuideFromMarkdown(kReadme, QDir());
    // The angle brackets in the group name test the escaping. MOV has neither a title nor a text
    // for S, so empty fields have to pass as well; the flag true marks D as an output.
    const InstructionCatalogue catalogue = {
        {u"basic <instructions>"_qs,
         {{u"LD"_qs,
           u"Start of logic"_qs,
           {{u"S"_qs, u"the contact"_qs, false}},
           {u"A1"_qs, u"B2"_qs},
           {},
           {}}}},
        {u"data"_qs,
         {{u"MOV"_qs, {}, {{u"S"_qs, {}, false}, {u"D"_qs, u"the target"_qs, true}}, {u"A1"_qs}, {}, {}}}},
    };
    // AddSimulatorTexts changes the catalogue it is given, so it works on a copy.
    InstructionCatalogue described = catalogue;
    // LD gets a text with markup characters that must come out escaped. MOV gets an empty string,
    // which the page turns into the "Not run yet" sentence.
    AddSimulatorTexts(described,
                      [](const QString& name) { return name == u"LD"_qs ? u"Loads <it>."_qs : QString(); });
    const std::vector<ManualPage> reference = InstructionPages(described);
    ASSERT_EQ(reference.size(), 2u);
    EXPECT_TRUE(reference[0].html.contains(u"<p><b>In the simulator:</b> Loads &lt;it&gt;.</p>"_qs));
    EXPECT_TRUE(reference[1].html.contains(u"<p><b>In the simulator:</b> Not run yet"_qs));
    EXPECT_EQ(Anchors(reference[0].html), QStringList{u"LD"_qs});
    EXPECT_TRUE(reference[0].html.contains(u"basic &lt;instructions&gt;"_qs));
    EXPECT_TRUE(reference[0].html.contains(u"A1, B2"_qs));
    EXPECT_TRUE(reference[1].html.contains(u"<b>D</b> (output): the target"_qs));
    EXPECT_EQ(reference[1].title, u"Instructions: data"_qs);

    const ManualPage contents = ContentsPage(guide, reference);
    EXPECT_EQ(contents.fileName, u"index.html"_qs);
    EXPECT_TRUE(contents.html.contains(u"<h2>Instruction reference</h2>"_qs));
    // The links are compared with the file names the pages themselves carry, so contents and pages
    // cannot drift apart unnoticed.
    for (const ManualPage& page : guide.pages)
        EXPECT_TRUE(contents.html.contains(u"href=\""_qs + page.fileName + u'"'))
            << page.fileName.toStdString();
    for (const ManualPage& page : reference)
        EXPECT_TRUE(contents.html.contains(u"href=\""_qs + page.fileName + u'"'))
            << page.fileName.toStdString();
}

// The instruction reference of the build, all its pages.
QString BuiltReference() {
    // If the folder or its pages are absent the result is an empty string, which the callers
    // reject before they search it.
    const QDir help(QCoreApplication::applicationDirPath() + u"/Config/Help"_qs);
    QString pages;
    for (const QString& name : help.entryList({u"instructions-*.html"_qs}, QDir::Files)) {
        QFile file(help.filePath(name));
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a string.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        pages += QString::fromUtf8(file.readAll());
    }
    return pages;
}

// A comparison is headed as a program writes it; its anchor keeps the stored name the links use.
TEST(ManualPagesTest, TheBuiltReferenceHeadsEachComparisonAsAProgramWritesIt) {
    const QString pages = BuiltReference();
    ASSERT_FALSE(pages.isEmpty());
    // The digits at the end of a stored name stand for the comparison: 0 is =, 1 is <, 2 is >, 10
    // is <=, 12 is <> and 20 is >=. The written forms are HTML-escaped because they are compared
    // with page source.
    const struct {
        const char16_t* stored;
        const char16_t* written;
    } cases[] = {{u"LD0", u"LD="},         {u"LDD2", u"LDD&gt;"},   {u"ANDZ20", u"ANDZ&gt;="},
                 {u"OR12", u"OR&lt;&gt;"}, {u"LDR10", u"LDR&lt;="}, {u"ANDDZ1", u"ANDDZ&lt;"}};
    for (const auto& c : cases) {
        // The closing quote is part of the search text, so a name such as LD1 cannot match the
        // anchor of LD10.
        const QString anchor = u"<a name=\""_qs + QString::fromUtf16(c.stored) + u"\">"_qs;
        const qsizetype at = pages.indexOf(anchor);
        ASSERT_GE(at, 0) << QString::fromUtf16(c.stored).toStdString();
        // The heading is cut from the anchor up to its closing tag, so the written name has to be
        // the last thing in it.
        const qsizetype end = pages.indexOf(u"</h3>"_qs, at);
        EXPECT_TRUE(pages.mid(at, end - at).endsWith(QString::fromUtf16(c.written)))
            << pages.mid(at, end - at).toStdString();
    }
    // No heading is a stored comparison name.
    static const QRegularExpression stored(uR"(</a>(LD|AND|OR)(D|R|Z|DZ)?(0|1|2|10|12|20)</h3>)"_qs);
    EXPECT_FALSE(stored.match(pages).hasMatch()) << stored.match(pages).captured().toStdString();
}

// The manual of the build takes each instruction's paragraph from the simulator's table.
TEST(ManualPagesTest, TheBuiltReferenceSaysWhatTheSimulatorDoesWithEachInstruction) {
    const QString pages = BuiltReference();
    ASSERT_FALSE(pages.isEmpty());
    for (const Sim::InstructionDef& def : Sim::Instructions()) {
        const QString name = QString::fromStdString(def.name);
        const qsizetype at = pages.indexOf(u"<a name=\""_qs + name + u"\">"_qs);
        if (at < 0)
            continue; // the engine's own, such as END, which the tool box does not list
        // The search takes the first paragraph after the anchor. If an instruction had none, this
        // would find that of a later one, and the comparison of the texts below has to show it.
        const qsizetype paragraph = pages.indexOf(u"In the simulator:</b> "_qs, at);
        ASSERT_GE(paragraph, 0) << def.name;
        EXPECT_TRUE(pages.mid(paragraph).startsWith(u"In the simulator:</b> "_qs +
                                                    QString::fromStdString(def.text).toHtmlEscaped()))
            << def.name;
    }
}

} // namespace
