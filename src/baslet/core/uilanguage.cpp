/*
 * Settles the language a program starts in and switches the process to it. LoadUiLanguage drives
 * the steps: it lists the number-named files, has ChooseUiLanguage pick one, loads that file into
 * g_language and only then applies the language. File names carry the full 32-bit number, while
 * matching and applying use its low 16 bits. The Qt translator in force is kept between calls, so
 * that the next change of language can take it out.
 */
#include "baslet/core/uilanguage.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/languageids.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

constexpr quint16 kEnglishId = 1033;

// The language part of a language id, without its country (1033 and 2057 are both English).
constexpr quint16 PrimaryLanguage(quint16 languageId) {
    // The low ten bits: 1033 is 0x409 and 2057 is 0x809, and both give 9.
    return languageId & 0x3FF;
}

// A language number of digits only, within 32 bits; 0 otherwise.
quint32 DigitsNumber(const QString& text) {
    // Ten digits are the length of the largest 32-bit value, 4294967295.
    if (text.isEmpty() || text.size() > 10)
        return 0;
    // Checked by hand because toUInt would also accept blanks around the number.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    const quint32 number = text.toUInt(&ok, 10);
    // Ten digits can still be too large: 4294967296 fails the conversion and gives 0.
    return ok ? number : 0;
}

int FindLanguage(const QList<quint32>& installed, quint32 wanted) {
    const quint16 id = quint16(wanted & 0xFFFF);
    // 0 stands for no wish and must not match anything.
    if (id == 0)
        return -1;
    // A full pass for the exact id comes first: with 1033 and 2057 installed, a wish for 2057
    // gives index 1, where a single pass by language would stop at 1033.
    for (qsizetype i = 0; i < installed.size(); ++i) {
        if (quint16(installed[i] & 0xFFFF) == id)
            return int(i);
    }
    // Another country of the same language will do: 3081 (0xC09) finds 1033.
    for (qsizetype i = 0; i < installed.size(); ++i) {
        if (PrimaryLanguage(quint16(installed[i] & 0xFFFF)) == PrimaryLanguage(id))
            return int(i);
    }
    return -1;
}

QString LanguageFolder() {
    return g_fGetConfigPath() + u"/lang"_qs;
}

} // namespace

QList<quint32> LanguageFileNumbers(const QString& folder) {
    QList<quint32> numbers;
    // By name, so that the list reads the same on every file system.
    const QFileInfoList files =
        QDir(folder).entryInfoList({u"*.lang"_qs}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        // A name that is not a number comes back as 0 and is left out.
        if (const quint32 number = DigitsNumber(file.completeBaseName()))
            numbers.append(number);
    }
    return numbers;
}

int ChooseUiLanguage(const QList<quint32>& installed, quint32 handed, quint32 stored) {
    if (installed.isEmpty())
        return -1;
    // English last, which every user of the program can be expected to read rather than whichever
    // language file comes first.
    for (const quint32 wanted : {handed, stored, quint32(UserUiLanguage()), quint32(kEnglishId)}) {
        if (const int index = FindLanguage(installed, wanted); index >= 0)
            return index;
    }
    // Not even English is installed, so the first file by name is taken.
    return 0;
}

quint32 HandedLanguage(const QString& commandText) {
    return DigitsNumber(commandText.section(u'\n', 0, 0));
}

void ApplyUiLanguage(quint16 languageId) {
    const QLocale locale(LocaleNameOfLanguage(languageId));
    QLocale::setDefault(locale);
    platform::SetLegacyCodePage(platform::CodePageForLanguage(languageId));

    // installTranslator takes no ownership, so the object has to live on after the call.
    static std::unique_ptr<QTranslator> loaded;
    // Done before the early return below, or the former language's texts would remain after a
    // change to English.
    if (loaded) {
        QCoreApplication::removeTranslator(loaded.get());
        loaded.reset();
    }
    // English is Qt's own language; its file would only repeat it.
    if (PrimaryLanguage(languageId) == PrimaryLanguage(kEnglishId) || locale.language() == QLocale::C)
        return;
    auto translator = std::make_unique<QTranslator>();
    // Kept only when both loaded and installed; otherwise the new object is destroyed here and
    // Qt's texts stay untranslated.
    if (translator->load(locale, u"qtbase"_qs, u"_"_qs, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
        loaded = std::move(translator);
}

quint32 LoadUiLanguage(quint32 handed, quint32 stored) {
    const QList<quint32> installed = LanguageFileNumbers(LanguageFolder());
    const int index = ChooseUiLanguage(installed, handed, stored);
    // The test for a negative index comes first, as it guards the list access after it.
    if (index < 0 || !g_language.LoadStringData(LanguageFolder() + u'/' + QString::number(installed[index]) +
                                                u".lang"_qs)) {
        platform::ShowMessageBox(u"Failed to load language configuration data!"_qs, platform::MB_OK);
        return 0;
    }
    // Applied after the table has loaded, so a failure leaves locale and code page as they were.
    ApplyUiLanguage(quint16(installed[index] & 0xFFFF));
    return installed[index];
}
