#include "dobrin/descriptionstore.h"

#include "dobrin/modellibrary.h"
#include "dobrin/xmlpath.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <functional>

namespace dobrin {

namespace {

QMutex g_lock;
QHash<QString, std::shared_ptr<const void>> g_cache;

// The cached description for (path, kind, language), parsed on first use by parse; null when the
// library or its text is missing or the text does not parse (not cached, so a later call retries).
template <typename T>
std::shared_ptr<const T> Cached(const QString& libraryPath, DescriptionKind kind, int language,
                                const std::function<std::shared_ptr<const T>(const QString&)>& parse) {
    const QString path = QFileInfo(libraryPath).absoluteFilePath();
    const QString key =
        path + QLatin1Char('|') + QString::number(int(kind)) + QLatin1Char('|') + QString::number(language);
    {
        QMutexLocker lock(&g_lock);
        if (auto hit = g_cache.value(key))
            return std::static_pointer_cast<const T>(hit);
    }
    const std::shared_ptr<CModelLibrary> lib = CModelLibrary::Open(path);
    if (!lib)
        return nullptr;
    const std::optional<QString> text = lib->Description(kind, language);
    std::shared_ptr<const T> parsed = text ? parse(*text) : parse(QString());
    if (!parsed)
        return nullptr;
    QMutexLocker lock(&g_lock);
    g_cache.insert(key, parsed);
    return parsed;
}

} // namespace

std::shared_ptr<const CHardwareDescription> CDescriptionStore::Hardware(const QString& libraryPath,
                                                                        int language) {
    return Cached<CHardwareDescription>(
        libraryPath, DescriptionKind::Hardware, language,
        [](const QString& text) { return text.isEmpty() ? nullptr : CHardwareDescription::Parse(text); });
}

std::shared_ptr<const CInstructionDescription> CDescriptionStore::Instruction(const QString& libraryPath,
                                                                              int language) {
    return Cached<CInstructionDescription>(
        libraryPath, DescriptionKind::Instruction, language,
        [](const QString& text) { return CInstructionDescription::Parse(text); });
}

std::shared_ptr<const CSpecModuleDescription> CDescriptionStore::SpecModules(const QString& libraryPath,
                                                                             int language) {
    return Cached<CSpecModuleDescription>(
        libraryPath, DescriptionKind::SpecModules, language,
        [](const QString& text) { return text.isEmpty() ? nullptr : CSpecModuleDescription::Parse(text); });
}

} // namespace dobrin
