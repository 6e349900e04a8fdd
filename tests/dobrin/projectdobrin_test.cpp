// The project document: built by paths, written as text, read back field for field.

#include "baslet/core/projectrecords.h"
#include "dobrintestenv.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace dobrintest;

// With flag 0 the text is parsed as the document itself, and with flag 1 it is taken as the path
// of a file to load. An empty text with flag 0 gives a blank document that has no root yet.
// Failure shows as a handle that tests false, so callers check it before use.
Handle<IProjectDobrin> Create(const QString& text, int flag) {
    return Handle<IProjectDobrin>(dobrin::CDobrinFactory::Instance().CreateProjectDobrin(text, flag));
}

// The round trip calls this twice, once for the record it writes and once as the base of what it
// expects, so the values must stay constant between calls.
tagFileProp SampleFile() {
    tagFileProp f;
    f.dwFileId = 17;
    f.dwType = FILE_TYPE_ST;
    f.dwCategory = FILE_CATEGORY_FB;
    // The angle brackets, ampersand and quotes must be escaped in the written text and restored on
    // reading. The folders in front are there to be cut off when the record is stored.
    f.strPath = QStringLiteral("/home/u/proj/POUS/Motor <1> & \"fast\".ld");
    f.strName = QString::fromUtf8("电机控制");
    f.strAuthor = QStringLiteral("Ada");
    f.strCreateTime = QStringLiteral("2026-01-02 03:04:05");
    f.strModifyTime = QStringLiteral("2026-02-03 04:05:06");
    // A line break survives in element text, but an XML parser would turn a raw one in an
    // attribute into a space.
    f.strDescription = QStringLiteral("line one\nline two");
    f.nNumber = -1;
    f.dwProtect = FILE_PROTECT_PASSWORD;
    // Note 3 stands in both lists and note 9 only in the current one, so mixing up or merging the
    // two lists on the way through the text would show.
    f.lstSavedNotes = {{3, QStringLiteral("saved note")}};
    f.lstCurrentNotes = {{3, QStringLiteral("saved note")}, {9, QStringLiteral("new note")}};
    f.dwLibrary = 1;
    f.dwFolderId = 4;
    f.bRemoved = true;
    return f;
}

// Builds a document call by call, turns it into text, parses that text into a second document and
// compares the two. Order matters while building: the root must exist before a path such as
// //project can find a parent.
TEST(ProjectDobrinTest, DocumentRoundTripKeepsEveryField) {
    Handle<IProjectDobrin> doc = Create(QString(), 0);
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->AddProcessingInstruction(QStringLiteral("xml"),
                                              QStringLiteral("version='1.0' encoding='UTF-16'")));
    // An empty parent path creates the root element; the later calls name their parent by path.
    ASSERT_TRUE(doc->SetStringValue(QStringLiteral("project"), QString(), QString()));
    EXPECT_FALSE(doc->SetStringValue(QStringLiteral("second"), QString(), QString())); // one root only
    ASSERT_TRUE(
        doc->SetAttribute(QStringLiteral("//project"), QStringLiteral("id"), QStringLiteral("cGFzcw==")));
    ASSERT_TRUE(doc->SetIntValue(QStringLiteral("Version"), 305, QStringLiteral("//project")));
    ASSERT_TRUE(doc->SetStringValue(QStringLiteral("ProjectDesc"), QStringLiteral("a < b"),
                                    QStringLiteral("//project")));
    // Writing takes the path of the parent, while reading below takes the path of the file
    // elements themselves. The second, default record checks that unset fields come back as
    // defaults and not as failures.
    ASSERT_TRUE(doc->SetFileList({SampleFile(), tagFileProp{}}, QStringLiteral("//project")));
    ASSERT_TRUE(doc->SetFolderData({{0, 4, QStringLiteral("Motion")}}, QStringLiteral("//project")));
    // A parent path that matches no element makes the call fail, and so does a name with a space,
    // which XML does not allow for an element.
    EXPECT_FALSE(doc->SetIntValue(QStringLiteral("X"), 1, QStringLiteral("//nothing")));
    EXPECT_FALSE(doc->SetStringValue(QStringLiteral("bad name"), QString(), QStringLiteral("//project")));

    QString text;
    ASSERT_TRUE(doc->GetXmlText(text));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version='1.0' encoding='UTF-16'?>")));

    // The declaration names UTF-16, yet the text is already decoded into a QString, so the
    // declared encoding must not hinder parsing it again.
    Handle<IProjectDobrin> read = Create(text, 0);
    ASSERT_TRUE(read);
    int version = 0;
    ASSERT_TRUE(read->GetIntValue(QStringLiteral("//project/Version"), version));
    EXPECT_EQ(version, 305);
    QString value;
    ASSERT_TRUE(read->GetStringValue(QStringLiteral("//project/ProjectDesc"), value));
    EXPECT_EQ(value, QStringLiteral("a < b"));
    ASSERT_TRUE(read->GetAttribute(QStringLiteral("//project"), QStringLiteral("id"), value));
    EXPECT_EQ(value, QStringLiteral("cGFzcw=="));

    QList<tagFileProp> files;
    ASSERT_TRUE(read->GetFileList(files, QStringLiteral("//project/file")));
    ASSERT_EQ(files.size(), 2);
    tagFileProp expected = SampleFile();
    expected.strPath = QStringLiteral("Motor <1> & \"fast\".ld"); // stored as the bare file name
    EXPECT_EQ(files[0], expected);
    EXPECT_EQ(files[1], tagFileProp{});

    QList<tagTreeFolder> folders;
    ASSERT_TRUE(read->GetFolderData(folders, QStringLiteral("//project/Folder")));
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders[0].strName, QStringLiteral("Motion"));
    EXPECT_EQ(folders[0].dwFolderId, 4u);
}

// Getters report a missing or unusable value by returning false and leave the caller's variable as
// it was, so callers can preset a default.
TEST(ProjectDobrinTest, MissingAndMalformedValues) {
    Handle<IProjectDobrin> doc =
        Create(QStringLiteral("<project><Version>abc</Version><file><FileId>x</FileId></file>"
                              "<Folder><FolderId>1</FolderId></Folder></project>"),
               0);
    ASSERT_TRUE(doc);
    QString text = QStringLiteral("kept");
    EXPECT_FALSE(doc->GetStringValue(QStringLiteral("//project/CamCaption"), text));
    EXPECT_EQ(text, QStringLiteral("kept"));
    // The same element reads well as text and fails only as a number, since abc has no integer
    // value.
    ASSERT_TRUE(doc->GetStringValue(QStringLiteral("//project/Version"), text));
    EXPECT_EQ(text, QStringLiteral("abc"));
    int number = 7;
    EXPECT_FALSE(doc->GetIntValue(QStringLiteral("//project/Version"), number));
    EXPECT_EQ(number, 7);
    // No password: the attribute is absent, which reads as an empty text.
    ASSERT_TRUE(doc->GetAttribute(QStringLiteral("//project"), QStringLiteral("id"), text));
    EXPECT_TRUE(text.isEmpty());
    // A missing attribute on an existing element succeeds with an empty text, but a missing
    // element is a failure.
    EXPECT_FALSE(doc->GetAttribute(QStringLiteral("//other"), QStringLiteral("id"), text));

    // Starting with one entry tells the outcomes apart: a size of 2 would mean the bad record was
    // appended, 0 that the list was cleared.
    QList<tagFileProp> files = {SampleFile()};
    EXPECT_FALSE(doc->GetFileList(files, QStringLiteral("//project/file")));
    EXPECT_EQ(files.size(), 1); // nothing appended on failure
    QList<tagTreeFolder> folders;
    // A folder without a name is still accepted, unlike a file whose id is not a number.
    ASSERT_TRUE(doc->GetFolderData(folders, QStringLiteral("//project/Folder")));
    EXPECT_EQ(folders.size(), 1);

    // Text that is not well-formed gives no document at all, not a partly filled one.
    EXPECT_FALSE(Create(QStringLiteral("<project><unclosed></project>"), 0));
    EXPECT_FALSE(Create(QStringLiteral("not xml"), 0));
}

TEST(ProjectDobrinTest, ACommentInsideAValueReadsTheSameAfterWriting) {
    // The comment splits the id's text: read before and after a save, the file table must agree.
    const auto files = [](const QString& text) {
        // A text that fails to parse also yields an empty list here, so equal sizes alone could
        // hide two failures; the final check for 2 entries rules that out.
        Handle<IProjectDobrin> doc = Create(text, 0);
        QList<tagFileProp> read;
        if (doc)
            doc->GetFileList(read, QStringLiteral("//project/file"));
        return read;
    };
    // If saving dropped the comment and joined the pieces around it, the first id would become
    // "1?", which is no number, and the saved table would no longer read like the original. The
    // second id has a processing instruction behind its digit instead.
    const QString text = QStringLiteral("<project><file><FileId>1<!-- c -->?</FileId><Name>MAIN</Name></file>"
                                        "<file><FileId>2<?pi x?></FileId></file></project>");
    Handle<IProjectDobrin> doc = Create(text, 0);
    ASSERT_TRUE(doc);
    QString written;
    doc->GetXmlText(written);
    EXPECT_EQ(files(written).size(), files(text).size());
    EXPECT_EQ(files(text).size(), 2);
}

TEST(ProjectDobrinTest, OldProjectFileReadFromDisk) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("old.kprj"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // UTF-16 little-endian with its mark, as the old projects were written.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><project><ZQMModal>PX1</ZQMModal></project>");
    // The length is given explicitly because these are two raw bytes, not text to be encoded.
    file.write("\xFF\xFE", 2);
    // utf16() returns the code units in the byte order of the host, which agrees with the FF FE
    // mark on little-endian machines. Each unit takes two bytes, hence the doubled size.
    file.write(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
    // Closing flushes the buffered bytes, so the document loaded next from the same path sees the
    // whole file.
    file.close();

    Handle<IProjectDobrin> doc = Create(path, 1);
    ASSERT_TRUE(doc);
    QString model;
    ASSERT_TRUE(doc->GetStringValue(QStringLiteral("//project/ZQMModal"), model));
    EXPECT_EQ(model, QStringLiteral("PX1"));
    EXPECT_FALSE(Create(dir.filePath(QStringLiteral("missing.kprj")), 1));
}

} // namespace
