/*
 * Loads model description libraries with dlopen, looks up their exports by name and hands out Qt
 * copies of the texts and pictures they return. Open works under one registry mutex and stores a
 * library only after its required exports are found. Later calls take that library's own mutex,
 * because choosing the language and reading a text must not be split.
 */
#include "dobrin/modellibrary.h"

#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>

#include <dlfcn.h>

namespace dobrin {

namespace {

QMutex g_registryLock;
// Libraries stay loaded for the life of the process once opened.
QHash<QString, std::shared_ptr<CModelLibrary>> g_registry;

QString Copy(const char16_t* text) {
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace

std::shared_ptr<CModelLibrary> CModelLibrary::Open(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Held until return, through loading and symbol lookup, so two threads opening one path cannot
    // both miss the registry and load it twice.
    QMutexLocker registryLock(&g_registryLock);
    if (auto existing = g_registry.value(absolute))
        return existing;

    if (!QFileInfo(absolute).isFile())
        return nullptr;
    // RTLD_NOW reports unresolved symbols here instead of at a later call. RTLD_LOCAL keeps the
    // exports, which have the same names in each library, from resolving symbols of libraries
    // loaded later.
    void* handle = dlopen(absolute.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    // The constructor is private, so std::make_shared could not be used here.
    std::shared_ptr<CModelLibrary> lib(new CModelLibrary);
    lib->m_path = absolute;
    lib->m_handle = handle;
    lib->m_identifier = reinterpret_cast<IdentifierFn>(dlsym(handle, "GetModuleIdentifier"));
    lib->m_hardware = reinterpret_cast<TextFn>(dlsym(handle, "ReadHardwareInfo"));
    lib->m_instruction = reinterpret_cast<TextFn>(dlsym(handle, "ReadIstructionInfo"));
    lib->m_modules = reinterpret_cast<TextFn>(dlsym(handle, "ReadSpecModalInfo"));
    lib->m_language = reinterpret_cast<LanguageFn>(dlsym(handle, "SetDescriptionLanguage"));
    lib->m_picture = reinterpret_cast<PictureFn>(dlsym(handle, "GetModelPicture"));
    if (!lib->m_identifier || !lib->m_hardware || !lib->m_instruction || !lib->m_modules || !lib->m_language)
        return nullptr; // not a model library; the destructor closes it
    g_registry.insert(absolute, lib);
    return lib;
}

CModelLibrary::~CModelLibrary() {
    if (m_handle)
        dlclose(m_handle);
}

ModelIdentity CModelLibrary::Identity() {
    QMutexLocker lock(&m_lock);
    ModelIdentity identity;
    identity.strText = Copy(m_identifier(&identity.nNumber));
    return identity;
}

std::optional<QString> CModelLibrary::Description(DescriptionKind kind, int language) {
    QMutexLocker lock(&m_lock);
    // Set anew under the same lock, so a language left by another call cannot decide this text.
    m_language(language);
    const char16_t* text = nullptr;
    switch (kind) {
    case DescriptionKind::Hardware:
        text = m_hardware();
        break;
    case DescriptionKind::Instruction:
        text = m_instruction();
        break;
    case DescriptionKind::SpecModules:
        text = m_modules();
        break;
    }
    // The library reuses its buffer on the next call: copy now.
    if (!text)
        return std::nullopt;
    return Copy(text);
}

std::optional<QByteArray> CModelLibrary::Picture(int id) {
    if (!m_picture)
        return std::nullopt;
    QMutexLocker lock(&m_lock);
    unsigned size = 0;
    const unsigned char* bytes = m_picture(id, &size);
    if (!bytes || size == 0)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size));
}

} // namespace dobrin
