/*
 * Turns a Markdown guide and the instruction data of the model libraries into linked HTML pages,
 * returned as strings. GuideFromMarkdown cuts the text at its headings and renders each section
 * through a QTextDocument. AddModelInstructions runs once per model on the same catalogue, which
 * merges the models. InstructionPages then writes one page per group, and ContentsPage comes last
 * because it links the pages of both parts.
 */
#include "ladrion/manual/manualpages.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/dobrininterfaces.h"
#include "platform/formatter.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>

#include <algorithm>

namespace {

const QString kContentsPage = QStringLiteral("index.html");
const QString kImageFolder = QStringLiteral("images/");
// A zero-width space carries each anchor name: the HTML writer gives one name per fragment.
const QChar kAnchorCarrier(0x200B);
constexpr int kPictureWidth = 640;

// Captions and texts of the descriptions, and the manual's own words, by language key.
QString Text(const QString& keyOrText) {
    // An empty text skips the lookup and stays empty, which InstructionHtml relies on to drop
    // missing names and descriptions.
    return keyOrText.isEmpty() ? keyOrText : g_language.GetString(keyOrText, 1);
}

QString Slug(const QString& heading) {
    QString slug = heading.toLower();
    // A whole run of other characters becomes one hyphen, and the loops below strip hyphens at the
    // ends: "Force & write!" gives "force-write". Letters outside a to z count as other characters
    // too.
    slug.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
    while (slug.startsWith(u'-'))
        slug.remove(0, 1);
    while (slug.endsWith(u'-'))
        slug.chop(1);
    return slug;
}

QString Page(const QString& title, const QString& body) {
    // The title is escaped here, but the body must already be HTML. Both go through a single arg
    // call, so a "%1" or "%2" inside the title is not taken for a placeholder.
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title></head>\n"
                          "<body>\n%2</body></html>\n")
        .arg(title.toHtmlEscaped(), body);
}

QString ContentsLink() {
    return QStringLiteral("<p><a href=\"%1\">%2</a></p>\n")
        .arg(kContentsPage, Text(u"3962201"_qs).toHtmlEscaped());
}

// The image of a block, or null when the block shows no picture.
QTextFragment ImageFragment(const QTextBlock& block) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            return it.fragment();
    }
    return {};
}

void InsertAnchor(const QTextBlock& block, const QString& name) {
    // A cursor made from a block stands at its start, so the anchor comes before the block's text.
    QTextCursor cursor(block);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorNames({name});
    cursor.insertText(QString(kAnchorCarrier), format);
}

// One section of the guide as a page: pictures moved under images/ and anchored on the block before them.
ManualPage SectionPage(const QString& title, const QString& markdown, const QDir& pictureFolder,
                       QStringList& pictures) {
    QTextDocument document;
    document.setMarkdown(markdown);
    // The anchors are collected here and inserted after the walk, so that no text shifts while
    // blocks and image positions are in use.
    std::vector<std::pair<QTextBlock, QString>> anchors;
    QTextBlock previous;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextFragment image = ImageFragment(block);
        if (image.isValid()) {
            QTextImageFormat format = image.charFormat().toImageFormat();
            const QString source = format.name();
            // The list is shared by all sections of the guide, so a picture used in two of them is
            // listed once, under the path the Markdown gives.
            if (!pictures.contains(source))
                pictures << source;
            // Only the file name survives: "docs/img/grid.png" becomes "images/grid.png". Pictures
            // from different folders therefore need different file names.
            format.setName(kImageFolder + QFileInfo(source).fileName());
            // The viewer shows a wide picture scaled down to the guide's width.
            const QSize size = QImageReader(pictureFolder.filePath(source)).size();
            // The size is invalid, with a width of -1, when the picture cannot be read. Such a
            // picture fails this test and gets no explicit size, like a narrow one.
            if (size.width() > kPictureWidth) {
                format.setWidth(kPictureWidth);
                // Multiplying before dividing keeps the integer arithmetic exact enough: 1280 by
                // 720 becomes 640 wide and 720 * 640 / 1280 = 360 high.
                format.setHeight(size.height() * kPictureWidth / size.width());
            }
            // Selects just the picture's fragment and gives it the new format. The text and the
            // number of blocks stay as they are, so the walk can go on.
            QTextCursor cursor(&document);
            cursor.setPosition(image.position());
            cursor.setPosition(image.position() + image.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
            // A picture in the first block has nothing before it and is anchored on its own block.
            // Only the last suffix is cut from the name: "grid.view.png" gives "grid.view".
            anchors.emplace_back(previous.isValid() ? previous : block, QFileInfo(source).completeBaseName());
        }
        previous = block;
    }
    // Inserting in front of a block leaves the blocks after it where they are: the last first.
    for (auto it = anchors.rbegin(); it != anchors.rend(); ++it)
        InsertAnchor(it->first, it->second);
    // The section text starts with its heading, so this anchor lands at the top of the page. It
    // goes in last and so precedes a picture anchor in the same block.
    InsertAnchor(document.begin(), Slug(title));
    document.setMetaInformation(QTextDocument::DocumentTitle, title);
    // toHtml writes a complete document, so this page does not pass through Page. The contents
    // link gets in by way of the replaced body tag instead.
    QString html = document.toHtml();
    // The writer's font would fix the viewer's: the page takes the viewer's own.
    html.replace(QRegularExpression(QStringLiteral("<body[^>]*>")), u"<body>\n"_qs + ContentsLink());
    return {Slug(title) + u".html"_qs, title, html};
}

// A lookup that fails leaves its field empty, and InstructionHtml copes with that: the heading
// falls back to the stored name and the description paragraph is left out.
ManualInstruction Describe(const QString& name, IInstructionDobrin& dobrin) {
    ManualInstruction instruction{name, {}, {}, {}, {}, {}};
    if (tagInstructionInfo info; dobrin.GetInstructionInfo(name, info))
        instruction.written = WrittenName(info);
    QString description;
    if (dobrin.GetDescription(name, description, 0))
        instruction.description = Text(description);
    const QString path = InstructionOperandPath(name);
    QStringList descriptions, names;
    QList<quint32> dataTypes, directions;
    dobrin.GetOperandTexts(path, descriptions, names);
    dobrin.GetOperandTypes(path, dataTypes, directions);
    // The names decide how many operands there are. With three names and two descriptions, the
    // third operand gets an empty description; a missing direction reads as input, since only 1
    // means output.
    for (qsizetype i = 0; i < names.size(); ++i) {
        instruction.operands.push_back({Text(names[i]),
                                        i < descriptions.size() ? Text(descriptions[i]) : QString(),
                                        i < directions.size() && directions[i] == 1});
    }
    return instruction;
}

// Searches all groups, not just the current one. The pointer leads into the catalogue's vectors
// and is good only until one of them grows.
ManualInstruction* FindInstruction(InstructionCatalogue& catalogue, const QString& name) {
    for (ManualGroup& group : catalogue) {
        for (ManualInstruction& instruction : group.instructions) {
            if (instruction.name == name)
                return &instruction;
        }
    }
    return nullptr;
}

// Numbers follow the order of the catalogue, starting at 1: index 0 gives "instructions-1.html".
QString GroupPageName(size_t index) {
    return QStringLiteral("instructions-%1.html").arg(index + 1);
}

QString InstructionHtml(const ManualInstruction& instruction) {
    const QString& heading = instruction.written.isEmpty() ? instruction.name : instruction.written;
    QString html = QStringLiteral("<h3><a name=\"%1\"></a>%2</h3>\n")
                       .arg(instruction.name.toHtmlEscaped(), heading.toHtmlEscaped());
    if (!instruction.description.isEmpty())
        html += u"<p>"_qs + instruction.description.toHtmlEscaped() + u"</p>\n"_qs;
    if (!instruction.operands.empty()) {
        html += u"<ul>\n"_qs;
        for (const ManualOperand& operand : instruction.operands) {
            // The line grows outwards from the direction word: a name is put in front and pushes
            // the word into brackets, then the description follows after a colon. Without a name
            // the direction word stands alone.
            QString line = Text(operand.output ? u"3962211"_qs : u"3962210"_qs).toHtmlEscaped();
            if (!operand.name.isEmpty())
                line = u"<b>"_qs + operand.name.toHtmlEscaped() + u"</b> ("_qs + line + u')';
            if (!operand.description.isEmpty())
                line += u": "_qs + operand.description.toHtmlEscaped();
            html += u"<li>"_qs + line + u"</li>\n"_qs;
        }
        html += u"</ul>\n"_qs;
    }
    // An empty simulator text prints the fallback sentence, so AddSimulatorTexts has to run before
    // the pages are written.
    html += u"<p><b>"_qs + Text(u"3990000"_qs).toHtmlEscaped() + u"</b> "_qs +
            (instruction.simulator.isEmpty() ? Text(u"3990001"_qs) : instruction.simulator).toHtmlEscaped() +
            u"</p>\n"_qs;
    return html + u"<p><i>"_qs + Text(u"3962209"_qs).toHtmlEscaped() + u"</i> "_qs +
           instruction.models.join(u", "_qs).toHtmlEscaped() + u"</p>\n"_qs;
}

} // namespace

ManualGuide GuideFromMarkdown(const QString& markdown, const QDir& pictureFolder) {
    ManualGuide guide;
    // Sections start at level-two and level-three headings; indented code never starts with "#".
    const QRegularExpression heading(QStringLiteral("^(#{1,3}) +(.+?) *$"),
                                     QRegularExpression::MultilineOption);
    QString introduction;
    QString sectionTitle;
    qsizetype sectionStart = -1;
    // Closes the text from sectionStart up to end. While no section heading has been met it
    // belongs to the introduction, afterwards it becomes a page.
    const auto closeSection = [&](qsizetype end) {
        const QString text = markdown.mid(sectionStart, end - sectionStart);
        if (sectionTitle.isEmpty())
            introduction += text;
        else
            guide.pages.push_back(SectionPage(sectionTitle, text, pictureFolder, guide.pictures));
    };
    sectionStart = 0;
    for (auto it = heading.globalMatch(markdown); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // A level-one heading does not cut the text. "# A", "## B", "### C" give the title A and
        // two separate pages, B and C; later level-one headings stay in the section around them.
        if (match.capturedLength(1) == 1) {
            if (guide.title.isEmpty())
                guide.title = match.captured(2);
            continue;
        }
        // The old section must be closed before the title and start are overwritten, because
        // closeSection reads both.
        closeSection(match.capturedStart());
        sectionTitle = match.captured(2);
        sectionStart = match.capturedStart();
    }
    // No heading follows the last section, so it is closed at the end of the text.
    closeSection(markdown.size());
    // The title line goes, because ContentsPage writes the title as its own heading.
    introduction.remove(QRegularExpression(QStringLiteral("^# .*$"), QRegularExpression::MultilineOption));
    QTextDocument intro;
    intro.setMarkdown(introduction);
    const QString body = intro.toHtml();
    // Only the inside of the body is kept, as it is embedded in another page. It spans several
    // lines, hence the dot has to match line breaks.
    const QRegularExpression inner(QStringLiteral("<body[^>]*>(.*)</body>"),
                                   QRegularExpression::DotMatchesEverythingOption);
    guide.introduction = inner.match(body).captured(1);
    return guide;
}

void AddModelInstructions(InstructionCatalogue& catalogue, const QString& model, IInstructionDobrin& dobrin) {
    const QString groupPath = QString::fromUtf16(kInstructTypePath);
    QStringList types, captions;
    dobrin.GetInstructTypes(groupPath, types, captions);
    // Types and captions pair up by index, so the shorter list sets the limit. A type that is not
    // a number converts to 0 and is skipped as well.
    for (qsizetype i = 0; i < std::min(types.size(), captions.size()); ++i) {
        // Group 0 lists every application instruction again.
        if (types[i].toInt() == 0)
            continue;
        const QString caption = Text(captions[i]);
        // Groups are matched by the caption shown, not by type number, so models that number a
        // group differently still share it.
        auto group = std::find_if(catalogue.begin(), catalogue.end(),
                                  [&](const ManualGroup& g) { return g.caption == caption; });
        if (group == catalogue.end())
            group = catalogue.insert(catalogue.end(), ManualGroup{caption, {}});
        QStringList names;
        QList<int> images;
        dobrin.GetInstructions(groupPath, types[i], names, 0, images, 0);
        for (const QString& name : std::as_const(names)) {
            // An instruction already known from another group or an earlier model is not described
            // again; it only gains this model's name.
            ManualInstruction* known = FindInstruction(catalogue, name);
            if (!known) {
                group->instructions.push_back(Describe(name, dobrin));
                // Taken after push_back, which may move the elements, and used before the next
                // one.
                known = &group->instructions.back();
            }
            if (!known->models.contains(model))
                known->models << model;
        }
    }
    // A group whose instructions were all known elsewhere stays empty and is dropped, so that it
    // gets no page.
    std::erase_if(catalogue, [](const ManualGroup& g) { return g.instructions.empty(); });
}

std::vector<ManualPage> InstructionPages(const InstructionCatalogue& catalogue) {
    std::vector<ManualPage> pages;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const ManualGroup& group = catalogue[i];
        QString body = ContentsLink() + u"<h2>"_qs + group.caption.toHtmlEscaped() + u"</h2>\n"_qs;
        for (const ManualInstruction& instruction : group.instructions)
            body += InstructionHtml(instruction);
        const QString title = platform::FormatText(Text(u"3962208"_qs), group.caption);
        pages.push_back({GroupPageName(i), title, Page(title, body)});
    }
    return pages;
}

ManualPage ContentsPage(const ManualGuide& guide, const std::vector<ManualPage>& instructionPages) {
    // The introduction goes in unescaped because it is HTML already, whereas the title and
    // captions are plain text and are escaped.
    QString body = u"<h1><a name=\"contents\"></a>"_qs + guide.title.toHtmlEscaped() + u"</h1>\n"_qs +
                   guide.introduction + u"<h2>"_qs + Text(u"3962206"_qs).toHtmlEscaped() +
                   u"</h2>\n<ul>\n"_qs;
    const auto link = [](const ManualPage& page) {
        return QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
            .arg(page.fileName, page.title.toHtmlEscaped());
    };
    for (const ManualPage& page : guide.pages)
        body += link(page);
    body += u"</ul>\n<h2>"_qs + Text(u"3962207"_qs).toHtmlEscaped() + u"</h2>\n<ul>\n"_qs;
    for (const ManualPage& page : instructionPages)
        body += link(page);
    body += u"</ul>\n"_qs;
    return {kContentsPage, guide.title, Page(guide.title, body)};
}
