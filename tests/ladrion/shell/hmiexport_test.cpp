/*
 * Exports a project's variables to a CSV file for an HMI and checks the bytes on disk. A test
 * first queues the answers to the file chooser and the message boxes, because the export asks for
 * them while it runs, then calls ExportVarsForHMI and reads target back. The fixture's two
 * variables differ in their mark, which separates the marked-only export from the full one.
 */
#include "projectservices.h"

#include "ladrion/shell/hmiexport.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/filedialogs.h"
#include "platform/codepage.h"

#include <QFile>
#include <QRegularExpression>

namespace {

class HmiExportTest : public ProjectServicesTest {
protected:
    void SetUp() override {
        ProjectServicesTest::SetUp();
        AddVar(set, u"Level"_qs, u"INT"_qs, u"D100"_qs);
        // With m_bAttribute at 0 this variable counts as unmarked: it is written when the last
        // argument of ExportVarsForHMI is false and left out when it is true.
        AddVar(set, u"Hidden"_qs, u"INT"_qs, u"D101"_qs)->m_bAttribute = 0;
        target = dir.filePath(u"HMI.csv"_qs);
    }
    void TearDown() override {
        // The legacy code page outlives the fixture, so a test that switched to GBK would
        // otherwise change the tests after it.
        platform::SetLegacyCodePage("CP1252");
        ProjectServicesTest::TearDown();
    }
    void Choose(const QString& filter, bool accepted = true) {
        platform::PromptAnswer answer;
        answer.accepted = accepted;
        answer.text = target;
        answer.selectedFilter = filter;
        Dialogs().ExpectPrompt(answer);
    }
    // A missing file and an empty one both give an empty array, so a test that needs to know the
    // file is absent has to ask QFile::exists.
    QByteArray Bytes() const {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The lines written (UTF-8), without the time row.
    QStringList Lines() const {
        QByteArray bytes = Bytes();
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        QStringList lines = QString::fromUtf8(bytes).split(u"\r\n"_qs);
        if (lines.size() > 1)
            lines.removeAt(1);
        return lines;
    }

    CCustomVarData set;
    QString target;
};

// The file types as the chooser names them in the language loaded.
QString Utf8Filter() {
    return CsvFileFilters()[1].first;
}
QString AnsiFilter() {
    return CsvFileFilters()[0].first;
}

TEST_F(HmiExportTest, UTF8FileHoldsTheFixedHeaderThenTheVariables) {
    Choose(Utf8Filter());
    Dialogs().ExpectBox(platform::IDOK);
    ExportVarsForHMI(set, u"All"_qs, false);
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210916"_qs});
    EXPECT_EQ(Dialogs().Prompts().back().initialText, u"HMI.csv"_qs);
    const QByteArray bytes = Bytes();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 with its mark";
    const QStringList lines = Lines();
    // The file splits into eight pieces and Lines() drops the time row. Left are four head lines,
    // one of them empty, two variables and the empty piece after the last line break.
    ASSERT_EQ(lines.size(), 7) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.mid(0, 4), (QStringList{u"#变量导出文件"_qs, u"#Ladrion line.kprj-All"_qs, QString(),
                                            u"名称,数据类型,长度(BYTE),地址,读写属性"_qs}));
    EXPECT_TRUE(lines[4].startsWith(u"Level,"_qs));
    EXPECT_TRUE(lines[5].startsWith(u"Hidden,"_qs)) << "every variable without the marked-only flag";
    EXPECT_EQ(lines[6], QString());
    const QString time = QString::fromUtf8(bytes.split('\n').value(1)).trimmed();
    EXPECT_TRUE(QRegularExpression(u"^#\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"_qs).match(time).hasMatch())
        << time.toStdString();
}

TEST_F(HmiExportTest, TheLegacyPageFilterWritesThatPageOrFailsWithoutAWrongByte) {
    platform::SetLegacyCodePage("GBK");
    Choose(AnsiFilter());
    Dialogs().ExpectBox(platform::IDOK);
    ExportVarsForHMI(set, u"Marked"_qs, true);
    const QByteArray bytes = Bytes();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.startsWith(platform::ToCodePage(u"#变量导出文件"_qs, "GBK")));
    EXPECT_TRUE(bytes.contains("Level,"));
    EXPECT_FALSE(bytes.contains("Hidden")) << "only the marked variables";

    // Declining to overwrite writes nothing.
    Choose(Utf8Filter());
    Dialogs().ExpectBox(platform::IDNO);
    ExportVarsForHMI(set, u"All"_qs, false);
    EXPECT_EQ(Bytes(), bytes);
    // The header cannot be held by the Western page: the export fails and the old file stays.
    platform::SetLegacyCodePage("CP1252");
    Choose(AnsiFilter());
    // Two boxes are answered in this order: yes to overwriting, then OK on the failure message,
    // whose key 211023 is therefore the last one.
    Dialogs().ExpectBox(platform::IDYES);
    Dialogs().ExpectBox(platform::IDOK);
    ExportVarsForHMI(set, u"All"_qs, false);
    EXPECT_EQ(Dialogs().Keys().last(), u"211023"_qs);
    EXPECT_EQ(Bytes(), bytes);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(HmiExportTest, CancellingWritesNothing) {
    Choose(Utf8Filter(), false);
    ExportVarsForHMI(set, u"All"_qs, false);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
}

} // namespace
