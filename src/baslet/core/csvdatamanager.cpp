#include "baslet/core/csvdatamanager.h"

#include "baslet/core/codepagehelpers.h"
#include "baslet/core/filehelpers.h"
#include "platform/codepage.h"
#include "platform/fileutil.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

CCsvDataManager g_language;

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

std::function<QString(unsigned)>& StringResourceSource() {
    static std::function<QString(unsigned)> source;
    return source;
}

// Reads the whole file and decodes it; false when it is missing or cannot be read.
// A file that begins with the UTF-8 mark is UTF-8 whatever its length, so that a file holding only the
// mark reads as empty rather than as three legacy characters.
bool ReadDecoded(const QString& path, QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    text = bytes.startsWith(kUtf8Bom) ? g_UTF8ToWide(bytes.mid(3), -1, kCodePageUtf8)
                                      : g_UTF8ToWide(bytes, -1, kCodePageAnsi);
    return true;
}

// Splits CSV text into rows. Outside quotes CR LF, a lone LF and a lone CR end a row; inside quotes every
// character is the cell's, a CR among them. A quote toggles quoting and a doubled quote inside quotes is one
// quote. Rows without any character are dropped.
QList<tagCsvData> ParseRows(const QString& text) {
    QList<tagCsvData> rows;
    QStringList cells;
    QString cell;
    bool quoted = false;
    bool rowHasText = false;
    auto endRow = [&] {
        if (rowHasText) {
            cells.append(cell);
            rows.append(tagCsvData{cells});
        }
        cells.clear();
        cell.clear();
        rowHasText = false;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    cell.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell.append(c);
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            rowHasText = true;
        } else if (c == u',') {
            cells.append(cell);
            cell.clear();
            rowHasText = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            endRow();
        } else {
            cell.append(c);
            rowHasText = true;
        }
    }
    endRow();
    return rows;
}

// The cell as a CSV field appended to text: quoted, with its quotes doubled, when it holds a comma, a
// quote or a line break.
void AppendCell(QString& text, const QString& cell) {
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') && !cell.contains(u'\r')) {
        text += cell;
        return;
    }
    text += u'"';
    for (qsizetype from = 0;;) {
        const qsizetype quote = cell.indexOf(u'"', from);
        text += QStringView(cell).mid(from, quote < 0 ? cell.size() - from : quote + 1 - from);
        if (quote < 0)
            break;
        text += u'"';
        from = quote + 1;
    }
    text += u'"';
}

void AppendRow(QString& text, const QStringList& cells) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            text += u',';
        AppendCell(text, cells[i]);
    }
}

// Every LF not already preceded by CR becomes CR LF, as a text-mode file writes it; the runs between
// line ends are copied whole, and a text without a bare LF is kept as it is.
QString ToCrLf(const QString& text) {
    qsizetype bare = text.indexOf(u'\n');
    while (bare > 0 && text[bare - 1] == u'\r')
        bare = text.indexOf(u'\n', bare + 1);
    if (bare < 0)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 16);
    qsizetype from = 0;
    for (qsizetype lf = text.indexOf(u'\n'); lf >= 0; lf = text.indexOf(u'\n', lf + 1)) {
        out += QStringView(text).mid(from, lf - from);
        out += (lf > 0 && text[lf - 1] == u'\r') ? QStringView(u"\n") : QStringView(u"\r\n");
        from = lf + 1;
    }
    out += QStringView(text).mid(from);
    return out;
}

// Writes the text as it is: its line ends are CR LF already.
int SaveText(const QString& crlf, const QString& path, int ansi, int exact) {
    if (path.isEmpty())
        return 0;
    QByteArray bytes;
    if (!ansi)
        bytes = kUtf8Bom + g_WideToUTF8(crlf, -1, kCodePageUtf8);
    else if (!exact)
        bytes = g_WideToUTF8(crlf, -1, kCodePageAnsi);
    else if (!platform::ToCodePageExact(crlf, platform::LegacyCodePage(), bytes))
        return 0;
    if (!g_fCreateAllDir(QFileInfo(path).absolutePath()))
        return 0;
    // Written beside the target and renamed over it, so a failed write keeps the old file.
    return platform::SaveFileAtomic(path, bytes) ? 1 : 0;
}

} // namespace

int CCsvDataManager::LoadData(QList<tagCsvData>& rows, const QString& path) {
    rows.clear();
    QString text;
    if (!ReadDecoded(path, text))
        return 0;
    rows = ParseRows(text);
    return rows.isEmpty() ? 0 : 1;
}

int CCsvDataManager::LoadData(QString& text, const QString& path) {
    QString decoded;
    if (!ReadDecoded(path, decoded) || decoded.isEmpty())
        return 0;
    text = decoded;
    return 1;
}

int CCsvDataManager::SaveData(const QList<tagCsvData>& rows, const QString& path, int ansi, int exact) {
    qsizetype size = 0;
    for (const tagCsvData& row : rows) {
        for (const QString& cell : row.arrData)
            size += cell.size() + 1;
        size += 2;
    }
    QString text;
    text.reserve(size + size / 16);
    for (const tagCsvData& row : rows) {
        AppendRow(text, row.arrData);
        text += u"\r\n";
    }
    // The line breaks inside quoted cells are written as they are, so that they read back unchanged.
    return SaveText(text, path, ansi, exact);
}

QList<tagCsvData> CCsvDataManager::ParseText(const QString& text) {
    return ParseRows(text);
}

QString CCsvDataManager::RowText(const QStringList& cells) {
    QString text;
    AppendRow(text, cells);
    return text;
}

int CCsvDataManager::SaveData(const QString& text, const QString& path, int ansi, int exact) {
    return SaveText(ToCrLf(text), path, ansi, exact);
}

int CCsvDataManager::LoadStringData(const QString& path) {
    m_mapStrings.clear();
    QList<tagCsvData> rows;
    if (!LoadData(rows, path))
        return 0;
    m_mapStrings.reserve(rows.size());
    for (const tagCsvData& row : rows) {
        if (row.arrData.size() >= 2 && !row.arrData[0].isEmpty())
            m_mapStrings.insert(row.arrData[0], row.arrData[1]);
    }
    return 1;
}

int CCsvDataManager::SaveStringData(const QString& path) const {
    QStringList keys = m_mapStrings.keys();
    std::sort(keys.begin(), keys.end());
    QList<tagCsvData> rows;
    rows.reserve(keys.size());
    for (const QString& key : keys)
        rows.append(tagCsvData{{key, m_mapStrings.value(key)}});
    return SaveData(rows, path, 0);
}

QString CCsvDataManager::GetString(const QString& key, int fallback) const {
    const QString text = m_mapStrings.value(key);
    if (text.isEmpty())
        return fallback ? key : QString();
    return text;
}

void CCsvDataManager::SetString(const QString& key, const QString& text) {
    m_mapStrings.insert(key, text);
}

void CCsvDataManager::SetStringRes(const CCsvDataManager& other) {
    m_mapStrings = other.m_mapStrings;
}

void CCsvDataManager::SetStringResourceSource(std::function<QString(unsigned)> source) {
    StringResourceSource() = std::move(source);
}

QString CCsvDataManager::LoadToolTip(unsigned commandId, int part, const QString& defaultText) const {
    QString text = defaultText;
    if (text.isEmpty() && StringResourceSource())
        text = StringResourceSource()(commandId);
    if (text.isEmpty())
        return {};
    text = GetString(text, 1);
    qsizetype at = text.indexOf(u'\n');
    qsizetype width = 1;
    if (at < 0) {
        at = text.indexOf(u"\\n");
        width = 2;
    }
    if (at < 0)
        return text;
    return part ? text.left(at) : text.mid(at + width);
}
