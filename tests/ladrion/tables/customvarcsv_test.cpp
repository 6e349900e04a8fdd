// "Var.csv": what the export writes (member rows from the set, also when the table is folded, the
// attribute as a ninth field), the code pages of the two filters, and the import with its refusals.
#include "customvartestsupport.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/projcenter.h"
#include "baslet/widgets/filedialogs.h"

#include <QDir>
#include <QFile>

namespace {

// Sends the table through its CSV export and import and checks both the files and the variable
// set. Export and Import queue the answers for the file prompt and the boxes before they run the
// command, because the dialogs open while it executes. Read parses a file back into fields, Write
// makes input by hand for the refusals, and Fill supplies one structure and one plain variable.
// The set is what counts in the end, since folding changes only what the grid shows.
class CustomVarCsvTest : public CustomVarFixture {
protected:
    QString Path(const QString& name) { return QDir(Folder().SubFolder(u"csv"_qs)).filePath(name); }

    void Export(const QString& path, const QString& filter = CsvFileFilters()[1].first) {
        Dialogs().ExpectPrompt({true, path, {}, filter});
        // An existing file brings a question before the closing message, so the two answers are
        // queued in that order.
        if (QFile::exists(path))
            Dialogs().ExpectBox(platform::IDYES); // replace it
        Dialogs().ExpectBox(platform::IDOK);
        view->ExecuteCommand(C::ID_EXPORT);
    }
    void Import(const QString& path) {
        Dialogs().ExpectPrompt({true, path, {}, {}});
        // One OK serves both outcomes, the success message and the refusal.
        Dialogs().ExpectBox(platform::IDOK);
        view->ExecuteCommand(C::ID_IMPORT);
    }
    static QList<QStringList> Read(const QString& path) {
        QList<tagCsvData> rows;
        EXPECT_TRUE(CCsvDataManager::LoadData(rows, path));
        QList<QStringList> lines;
        for (const tagCsvData& row : rows)
            lines << row.arrData;
        return lines;
    }
    static void Write(const QString& path, const QStringList& lines) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Lines end in CR LF and the text is UTF-8 without a byte order mark.
        file.write((lines.join(u"\r\n"_qs) + u"\r\n"_qs).toUtf8());
    }

    // Ax (Axis, D100, attribute cleared, a member's value, comment and new value), Level (INT, retained).
    void Fill() {
        AddVar(u"Ax"_qs, u"Axis"_qs);
        AddVar(u"Level"_qs, u"INT"_qs);
        Type(1, C::COL_ADDRESS, u"D100"_qs);
        Type(1, C::COL_ATTRIBUTE, g_language.GetString(u"67"_qs));
        Type(2, C::COL_INIT, u"12"_qs);
        Type(2, C::COL_COMMENT, u"rpm, set"_qs);
        Type(2, C::COL_NEW, u"30"_qs);
        // Level is in row 10 because the eight members of Ax fill rows 2 to 9.
        Type(10, C::COL_RETAIN, g_language.GetString(u"211035"_qs));
    }
};

TEST_F(CustomVarCsvTest, ExportWritesMemberRowsFromTheSetFoldedOrNot) {
    ASSERT_NE(NewTable(), nullptr);
    Fill();
    for (const int fold : {0, 1}) {
        SetFold(fold);
        // The reload applies the fold setting to the grid before the export, so the second pass
        // runs with the members folded.
        view->Reload();
        const QString path = Path(QString::number(fold) + u".csv"_qs);
        Export(path);
        const QList<QStringList> lines = Read(path);
        ASSERT_EQ(lines.size(), 11) << fold; // header, Ax and its eight member rows, Level
        EXPECT_EQ(lines[0].size(), 9);
        // The initial value of a structure as a whole is written as three dots; the values
        // themselves are in its member rows.
        EXPECT_EQ(lines[1], (QStringList{u"1"_qs, u"Ax"_qs, u"Axis"_qs, u"..."_qs, u"Not Hold"_qs, u"D100"_qs,
                                         QString(), QString(), u"No"_qs}));
        // A member row has no number, gives the full name and ends after the eighth field, as the
        // attribute belongs to the variable. The comma in the comment does not split the field.
        EXPECT_EQ(lines[2], (QStringList{QString(), u"Ax.speed"_qs, u"INT"_qs, u"12"_qs, QString(), QString(),
                                         u"rpm, set"_qs, u"30"_qs}));
        EXPECT_EQ(lines[4][1], u"Ax.flags[0]"_qs);
        EXPECT_EQ(lines[8][1], u"Ax.in.a"_qs);
        EXPECT_EQ(lines[10], (QStringList{u"2"_qs, u"Level"_qs, u"INT"_qs, u"0"_qs, u"Hold"_qs, QString(),
                                          QString(), QString(), u"Yes"_qs}));
    }
    // Each pass writes a file of its own, so no question about replacing comes up.
    EXPECT_EQ(Boxes(), (QStringList{u"210916"_qs, u"210916"_qs}));
}

TEST_F(CustomVarCsvTest, ExportThenImportRestoresVariablesAndMembers) {
    ASSERT_NE(NewTable(), nullptr);
    Fill();
    for (const int fold : {0, 1}) {
        SetFold(fold);
        view->Reload();
        // Both passes use the same name, which makes the second export ask whether to replace the
        // file.
        const QString path = Path(u"round.csv"_qs);
        Export(path);
        // With the set emptied, whatever the checks below find must have come from the file.
        Set()->Release();
        view->Reload();
        Import(path);
        ASSERT_EQ(Names(), (QStringList{u"Ax"_qs, u"Level"_qs})) << fold;
        const CVarItem* ax = Set()->GetAt(0);
        EXPECT_EQ(ax->m_strAddress, u"D100"_qs);
        EXPECT_EQ(ax->m_bAttribute, 0);
        // Imported variables count as new.
        EXPECT_EQ(ax->m_bNew, 1);
        EXPECT_EQ(Set()->GetAt(1)->m_bRetain, 1);
        EXPECT_EQ(Set()->GetAt(1)->m_bAttribute, 1);
        const CVarItem* speed = ax->FindSub(u"Ax.speed"_qs);
        ASSERT_NE(speed, nullptr);
        EXPECT_EQ(speed->GetInitValStr(), u"12"_qs);
        EXPECT_EQ(speed->GetRemark(), u"rpm, set"_qs);
        EXPECT_EQ(speed->m_strNewValue, u"30"_qs);
    }
    // The filter keeps the export and import messages and leaves out the replace question of the
    // second pass.
    EXPECT_EQ(Boxes().filter(u"2109"_qs),
              (QStringList{u"210916"_qs, u"210917"_qs, u"210916"_qs, u"210917"_qs}));
    EXPECT_TRUE(Modified());
}

TEST_F(CustomVarCsvTest, TheFiltersChooseTheCodePage) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Temp"_qs, u"INT"_qs);
    // The accented letter tells the code pages apart: two bytes, C3 A9, in UTF-8 and the single
    // byte E9 in the ANSI file.
    Type(1, C::COL_COMMENT, u"caf\u00E9"_qs);
    const QString utf8 = Path(u"utf8.csv"_qs);
    const QString ansi = Path(u"ansi.csv"_qs);
    Export(utf8, CsvFileFilters()[1].first);
    Export(ansi, CsvFileFilters()[0].first);
    QFile u(utf8), a(ansi);
    ASSERT_TRUE(u.open(QIODevice::ReadOnly));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QByteArray utfBytes = u.readAll();
    const QByteArray ansiBytes = a.readAll();
    EXPECT_TRUE(utfBytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(utfBytes.contains("caf\xC3\xA9"));
    EXPECT_FALSE(ansiBytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(ansiBytes.contains("caf\xE9"));
    EXPECT_TRUE(ansiBytes.endsWith("\r\n"));
}

TEST_F(CustomVarCsvTest, ImportDropsWhatTheTableCannotHold) {
    ASSERT_NE(NewTable(), nullptr);
    AddVar(u"Keep"_qs, u"INT"_qs);
    // Another variable file's name is a global name this table must not take.
    const std::uint32_t other =
        theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, false, 0, {});
    tagFileProp entry;
    // The properties supply the path of the new file. Taken exists only in the local set until
    // SaveFile writes it there.
    ASSERT_TRUE(theApp.GetProjCenter()->GetFileProp(other, entry));
    CCustomVarData elsewhere;
    elsewhere.AddVar(u"Taken"_qs);
    ASSERT_EQ(elsewhere.SaveFile(entry.strPath), 1);

    // Nothing usable, or no file: the table stays.
    const QString empty = Path(u"empty.csv"_qs);
    // The first row has an element, D10, where the name belongs, and the second ends after three
    // fields, so neither gives a variable.
    Write(empty, {u"No.,Name,Type"_qs, u"1,D10,INT,0,Hold,,x,"_qs, u"2,Short,INT"_qs});
    Import(empty);
    // This file was never written; it ends in the same message as the file without usable rows.
    Import(Path(u"missing.csv"_qs));
    EXPECT_EQ(Names(), QStringList{u"Keep"_qs});
    EXPECT_EQ(Boxes(), (QStringList{u"211024"_qs, u"211024"_qs}));

    const QString path = Path(u"mixed.csv"_qs);
    // Taken is refused for its name and takes its member row with it, and Ghost has a type that
    // does not exist. Ax is kept, its member speed gets 7 and 9, and the row for the unknown
    // member nothing is dropped. Lamp and Level are kept with what fits them.
    Write(path,
          {u"No.,Name,Type,Init,Hold,Address,Comment,New,Attribute"_qs, u"1,Taken,INT,0,Hold,,,,Yes"_qs,
           u",Taken.speed,INT,5,,,c,,"_qs, u"2,Ghost,Missing,,Hold,,,,"_qs,
           u"3,Ax,Axis,,Not Hold,D100,,,No"_qs, u",Ax.speed,INT,7,,,fast,9"_qs, u",Ax.nothing,INT,7,,,x,"_qs,
           u"4,Lamp,BOOL,ON,Hold,D100,,,"_qs, u"5,Level,INT,3,Hold,d20,,,"_qs});
    Import(path);
    // Keep is gone: an import that finds usable rows replaces the table's content.
    EXPECT_EQ(Names(), (QStringList{u"Ax"_qs, u"Lamp"_qs, u"Level"_qs}));
    EXPECT_EQ(Set()->GetAt(0)->FindSub(u"Ax.speed"_qs)->GetInitValStr(), u"7"_qs);
    EXPECT_EQ(Set()->GetAt(0)->FindSub(u"Ax.speed"_qs)->m_strNewValue, u"9"_qs);
    EXPECT_EQ(Set()->GetAt(0)->m_bAttribute, 0);
    // A word address for a BOOL is refused; the variable stays without it.
    EXPECT_EQ(Set()->GetAt(1)->m_strAddress, QString());
    EXPECT_EQ(Set()->GetAt(1)->GetInitValStr(), u"ON"_qs);
    // The lower-case d20 of the file is stored in capitals.
    EXPECT_EQ(Set()->GetAt(2)->m_strAddress, u"D20"_qs);
    // The row says Hold, but Level also has an address, and a variable with an address is not
    // retained.
    EXPECT_EQ(Set()->GetAt(2)->m_bRetain, 0);
    EXPECT_EQ(Boxes().back(), u"210917"_qs);
    Dialogs().ExpectBox(platform::IDNO); // the project's new file is not kept
}

} // namespace
