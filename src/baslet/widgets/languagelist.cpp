/*
 * Rebuilds a combo box from the numbered language files in the configuration folder, keeping each
 * number as item data.
 */
#include "baslet/widgets/languagelist.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "platform/formatter.h"

#include <QComboBox>
#include <QDir>

void FillLanguageList(QComboBox* combo, quint32 selected) {
    combo->clear();
    int chosen = 0;
    // Names sort as text, so "10.lang" comes before "9.lang".
    const QFileInfoList files =
        QDir(g_fGetConfigPath() + u"/lang"_qs).entryInfoList({u"*.lang"_qs}, QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        bool numbered = false;
        // The whole base name must be a decimal number; other files are skipped.
        const quint32 language = file.completeBaseName().toUInt(&numbered);
        if (!numbered)
            continue;
        const QString key = platform::FormatText(QStringLiteral("LANGUAGE_%u"), language);
        combo->addItem(g_language.GetString(key, 1), language);
        if (language == selected)
            chosen = combo->count() - 1;
    }
    // An empty list gets no selection.
    combo->setCurrentIndex(combo->count() > 0 ? chosen : -1);
}
