#pragma once
// Two-column key and text tables (the language table, the editor style table) and the CSV files every
// program reads and writes.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One CSV row: its cells in order.
struct tagCsvData {
    QStringList arrData;

    bool operator==(const tagCsvData&) const = default;
};

class CCsvDataManager {
public:
    // Reads a CSV file into rows. UTF-8 when the file begins with EF BB BF (skipped), else the legacy code
    // page. 1 when at least one row was read; 0 (rows empty) for a missing, unreadable or empty file.
    static int LoadData(QList<tagCsvData>& rows, const QString& path);
    // Reads and decodes the whole file; 1 when that gives a non-empty text.
    static int LoadData(QString& text, const QString& path);
    // Writes the rows: cells joined by ",", a cell holding a comma, a quote or a line break quoted with its
    // quotes doubled and its line breaks as they are, rows ending CR LF. ansi 0: UTF-8 behind EF BB BF;
    // non-zero: legacy code page, no mark. With exact, a character the legacy page cannot hold fails the save
    // (0, nothing written) instead of being written as "?".
    static int SaveData(const QList<tagCsvData>& rows, const QString& path, int ansi, int exact = 0);
    // Writes the text with every line feed stored as CR LF, creating the missing folders of the path.
    static int SaveData(const QString& text, const QString& path, int ansi, int exact = 0);
    // The rows of CSV text as LoadData reads them from a file.
    static QList<tagCsvData> ParseText(const QString& text);
    // One row as SaveData writes it, without its line end.
    static QString RowText(const QStringList& cells);

    // Empties the table and loads the two-column file; 1 when the file gave at least one row.
    int LoadStringData(const QString& path);
    // Writes the table as two-column rows, UTF-8 with its mark, in key order.
    int SaveStringData(const QString& path) const;
    // The text of the key (exact match); a missing key or an empty text gives "" or, with fallback set,
    // the key itself.
    QString GetString(const QString& key, int fallback = 0) const;
    void SetString(const QString& key, const QString& text);
    // Replaces this table's entries by those of the other table.
    void SetStringRes(const CCsvDataManager& other);
    int GetCount() const { return int(m_mapStrings.size()); }

    // The prompt text of a command: the default text, else the command's string resource, translated as a
    // key; split at the first line feed, else at the two characters backslash and n. part non-zero gives
    // what is before the break, 0 what is after it; without a break the whole text.
    QString LoadToolTip(unsigned commandId, int part, const QString& defaultText = QString()) const;
    // Where command string resources come from (the programs register their string table); none by default.
    static void SetStringResourceSource(std::function<QString(unsigned commandId)> source);

private:
    QHash<QString, QString> m_mapStrings;
};

// The process-wide language table.
extern CCsvDataManager g_language;
