#include "dobrin/dobrinfactory.h"

#include "dobrin/descriptionstore.h"
#include "dobrin/errordobrin.h"
#include "dobrin/esidobrin.h"
#include "dobrin/ethercatdobrin.h"
#include "dobrin/extmoduledobrin.h"
#include "dobrin/ferrowdobrin.h"
#include "dobrin/hardwaredobrin.h"
#include "dobrin/instructiondobrin.h"
#include "dobrin/modelkeys.h"
#include "dobrin/modellibrary.h"
#include "dobrin/projectdobrin.h"
#include "platform/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <atomic>

namespace dobrin {

namespace {

std::atomic<int> g_language{0}; // 0: follow the setting

// "MR935;\r\nSeries_MR900;" -> fields without their ";" terminators.
QStringList IdentifierFields(const QString& text) {
    QStringList fields;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString field = line.trimmed();
        if (field.endsWith(QLatin1Char(';')))
            field.chop(1);
        if (!field.isEmpty())
            fields << field;
    }
    return fields;
}

bool FillModel(tagZqmLib& lib) {
    const std::shared_ptr<CModelLibrary> model = CModelLibrary::Open(lib.strLibPath);
    if (!model)
        return false;
    const ModelIdentity identity = model->Identity();
    const QStringList fields = IdentifierFields(identity.strText);
    if (fields.isEmpty())
        return false;
    lib.dwModelCode = quint32(identity.nNumber);
    lib.strLibPath = model->Path();
    lib.strNameKey = fields.first();
    lib.strSeriesKey = FamilyKey(fields.last());
    lib.strDescKey = DescriptionKey(fields.first());
    lib.strHardwareFile = QFileInfo(model->Path()).fileName();
    return true;
}

} // namespace

CDobrinFactory& CDobrinFactory::Instance() {
    static CDobrinFactory factory;
    return factory;
}

void CDobrinFactory::SetLanguage(int language) {
    g_language = language;
}

int CDobrinFactory::Language() {
    if (const int language = g_language)
        return language;
    // Without a stored choice the program's language, which it sets as the default locale.
    const int fallback = QLocale().language() == QLocale::Chinese ? 2052 : 1033;
    return int(
        platform::Settings().ReadDword(QStringLiteral("Settings"), QStringLiteral("Language"), fallback));
}

int CDobrinFactory::SupportedQuery(const QString& configPath, QList<tagZqmLib>& libs) {
    libs.clear();
    const QFileInfoList files =
        QDir(configPath).entryInfoList({QStringLiteral("*.so")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        tagZqmLib lib;
        lib.strLibPath = file.absoluteFilePath();
        if (FillModel(lib)) // other libraries of the folder (the wizard plug-ins) are no models
            libs.append(lib);
    }
    return 1;
}

int CDobrinFactory::GetModuleInfo(tagZqmLib& lib) {
    tagZqmLib filled = lib;
    if (!FillModel(filled))
        return 0;
    const QString displayName = lib.strDisplayName;
    lib = filled;
    lib.strDisplayName = displayName;
    return 1;
}

int CDobrinFactory::SupportXml() {
    return 1;
}

int CDobrinFactory::CreateZQMDobrin(const QString& libraryPath, IHardwareDobrin** hardware,
                                    IInstructionDobrin** instruction) {
    if (!hardware || !instruction)
        return 0;
    const int language = Language();
    auto hw = CDescriptionStore::Hardware(libraryPath, language);
    auto ins = hw ? CDescriptionStore::Instruction(libraryPath, language) : nullptr;
    if (!hw || !ins)
        return 0;
    *hardware = new CHardwareDobrin(std::move(hw));
    *instruction = new CInstructionDobrin(std::move(ins));
    return 1;
}

ISpecModalDobrin* CDobrinFactory::CreateSpecModalDobrin(const QString& libraryPath) {
    auto desc = CDescriptionStore::SpecModules(libraryPath, Language());
    return desc ? new CSpecModalDobrin(std::move(desc)) : nullptr;
}

IProjectDobrin* CDobrinFactory::CreateProjectDobrin(const QString& text, int nFlag) {
    return CProjectDobrin::Create(text, nFlag);
}

IEsiDobrin* CDobrinFactory::CreateEsiDobrin(const QString& path) {
    return CEsiDobrin::Open(path);
}

IEthercatDobrin* CDobrinFactory::CreateEthercatDobrin(const QString& path) {
    return CEthercatDobrin::Open(path);
}

IErrorDobrin* CDobrinFactory::CreateErrorDobrin(const QString& path) {
    return CErrorDobrin::Open(path);
}

int CDobrinFactory::GetModelPicture(const QString& libraryPath, int id, QByteArray& bytes) {
    const std::shared_ptr<CModelLibrary> model = CModelLibrary::Open(libraryPath);
    const std::optional<QByteArray> picture = model ? model->Picture(id) : std::nullopt;
    if (!picture)
        return 0;
    bytes = *picture;
    return 1;
}

IFerrowDobrin* CDobrinFactory::CreateFerrowDobrin(const QString& table) {
    return CFerrowDobrin::Create(table);
}

IHardwareDobrin* CDobrinFactory::CreateHardwareFromText(const QString& text) {
    auto desc = CHardwareDescription::Parse(text);
    return desc ? new CHardwareDobrin(std::move(desc)) : nullptr;
}

} // namespace dobrin

extern "C" __attribute__((visibility("default"))) IDobrinFactory* DobrinFactoryInstance() {
    return &dobrin::CDobrinFactory::Instance();
}
