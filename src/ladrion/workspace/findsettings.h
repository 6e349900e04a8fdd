#pragma once
// The stored choices of the find and replace sheet and of find in programs. The texts and the two match
// options are shared by both.

#include <QPoint>
#include <QString>

namespace findkey {
inline const QString kFindWhat = QStringLiteral("FindWhat");
inline const QString kReplaceWith = QStringLiteral("ReplaceWith");
inline const QString kMatchCase = QStringLiteral("bMatchCase");
inline const QString kWholeWord = QStringLiteral("bWholeWord");
inline const QString kSheetX = QStringLiteral("FindDlgPos_X");
inline const QString kSheetY = QStringLiteral("FindDlgPos_Y");
inline const QString kProgramScope = QStringLiteral("FindOption");
inline const QString kFindInIL = QStringLiteral("bFindInIL");
inline const QString kFindInLD = QStringLiteral("bFindInLD");
inline const QString kFindInSFC = QStringLiteral("bFindInSFC");
inline const QString kFindInST = QStringLiteral("bFindInST");
} // namespace findkey

// The shared texts and options; a setting that is not stored leaves its member as it is.
struct FindTexts {
    QString find;
    QString replace;
    bool matchCase = false;
    bool wholeWord = false;

    void Load();
    // The find text and the two options; the replacement only with withReplace.
    void Store(bool withReplace) const;
};

// Find in programs: scope 0 all, 1 open, 2 the current unit; the kinds searched.
struct ProgramSearchOptions {
    int scope = -1;
    bool il = true;
    bool ld = true;
    bool sfc = true;
    bool st = true;

    void Load();
    void Store() const;
};

void StoreSheetPosition(const QPoint& topLeft);

// Settings hold BOOLs as numbers.
bool LoadFlag(const QString& key, bool& flag);
void StoreFlag(const QString& key, bool flag);
