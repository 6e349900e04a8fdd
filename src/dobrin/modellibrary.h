#pragma once
// One model description library, loaded once per path and kept for the life of the process. Calls into a
// library are serialised: its exports share one held text.

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

namespace dobrin {

enum class DescriptionKind { Hardware, Instruction, SpecModules };

struct ModelIdentity {
    int nNumber = 0;
    QString strText; // the identifier text; empty when the library has none
};

class CModelLibrary {
public:
    // The library at path (made absolute), or null when it cannot be loaded or lacks the exports.
    static std::shared_ptr<CModelLibrary> Open(const QString& path);

    const QString& Path() const { return m_path; }
    ModelIdentity Identity();
    // The description text in a language (fallback as the library's own), or nullopt when the
    // library has no such resource.
    std::optional<QString> Description(DescriptionKind kind, int language);
    // The bytes of a picture resource (the homing methods' PNGs, 1016 to 1024); nullopt when the library
    // has no such picture or no picture export.
    std::optional<QByteArray> Picture(int id);

    ~CModelLibrary();

private:
    CModelLibrary() = default;

    using IdentifierFn = const char16_t* (*)(int*);
    using TextFn = const char16_t* (*)();
    using LanguageFn = void (*)(int);
    using PictureFn = const unsigned char* (*)(int, unsigned*);

    QString m_path;
    void* m_handle = nullptr;
    IdentifierFn m_identifier = nullptr;
    TextFn m_hardware = nullptr;
    TextFn m_instruction = nullptr;
    TextFn m_modules = nullptr;
    LanguageFn m_language = nullptr;
    PictureFn m_picture = nullptr; // optional
    QMutex m_lock;
};

} // namespace dobrin
