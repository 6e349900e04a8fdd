#pragma once

#include "baslet/core/dobrininterfaces.h"

namespace dobrin {

// The model database: finds the model libraries of the Config folder and makes the query
// interfaces from their descriptions.
class CDobrinFactory final : public IDobrinFactory {
public:
    static CDobrinFactory& Instance();

    // The description language: a Windows language id. Without an override it follows the
    // IDE's language setting (Settings\Language), else the default locale's: 2052 when Chinese, else 1033.
    static void SetLanguage(int language);
    static int Language();

    int SupportedQuery(const QString& configPath, QList<tagZqmLib>& libs) override;
    int GetModuleInfo(tagZqmLib& lib) override;
    int SupportXml() override;
    int CreateZQMDobrin(const QString& libraryPath, IHardwareDobrin** hardware,
                        IInstructionDobrin** instruction) override;
    ISpecModalDobrin* CreateSpecModalDobrin(const QString& libraryPath) override;
    IProjectDobrin* CreateProjectDobrin(const QString& text, int nFlag) override;
    IEsiDobrin* CreateEsiDobrin(const QString& path) override;
    IEthercatDobrin* CreateEthercatDobrin(const QString& path) override;
    IErrorDobrin* CreateErrorDobrin(const QString& path) override;
    int GetModelPicture(const QString& libraryPath, int id, QByteArray& bytes) override;
    IFerrowDobrin* CreateFerrowDobrin(const QString& table) override;

    // Hardware queries straight from a description text (custom models of tests).
    static IHardwareDobrin* CreateHardwareFromText(const QString& text);

private:
    CDobrinFactory() = default;
};

} // namespace dobrin
