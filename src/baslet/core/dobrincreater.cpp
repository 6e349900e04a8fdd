/*
 * Forwards each creator call to one process-wide factory, which Factory() picks anew every time:
 * the installed one if there is one, else the one from the model database library, loaded on first
 * need. The creator objects hold no state; the choice lives in the globals below, shared under one
 * mutex. Without a factory the calls return 0 or null and leave the out-values untouched.
 */
#include "baslet/core/dobrininterfaces.h"

#include <QMutex>
#include <QMutexLocker>

#include <dlfcn.h>

namespace {

// Held during the load too, so two first callers cannot both run it; released before the chosen
// factory is called.
QMutex g_factoryLock;
IDobrinFactory* g_installed = nullptr;
IDobrinFactory* g_loaded = nullptr;
bool g_loadTried = false;

// dlopen from Baslet itself so that Baslet's run path ($ORIGIN) finds the library beside it.
IDobrinFactory* LoadLibraryFactory() {
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    void* handle = dlopen(kDobrinLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    auto fn = reinterpret_cast<DobrinFactoryFn>(dlsym(handle, kDobrinFactorySymbol));
    if (!fn)
        return nullptr;
    // The library stays loaded for the life of the process: its objects may outlive any creator.
    return fn();
}

} // namespace

// Leaves g_loaded alone, so passing null later falls back to a library already bound without
// loading it again.
void IDobrinCreater::SetFactory(IDobrinFactory* factory) {
    QMutexLocker lock(&g_factoryLock);
    g_installed = factory;
}

IDobrinFactory* IDobrinCreater::Factory() {
    QMutexLocker lock(&g_factoryLock);
    if (g_installed)
        return g_installed;
    if (!g_loadTried) {
        // Set before the attempt, so a failed load is remembered as null and not retried.
        g_loadTried = true;
        g_loaded = LoadLibraryFactory();
    }
    return g_loaded;
}

int IDobrinCreater::SupportedQuery(const QString& configPath, QList<tagZqmLib>& libs) {
    IDobrinFactory* f = Factory();
    return f ? f->SupportedQuery(configPath, libs) : 0;
}

int IDobrinCreater::GetModuleInfo(tagZqmLib& lib) {
    IDobrinFactory* f = Factory();
    return f ? f->GetModuleInfo(lib) : 0;
}

int IDobrinCreater::SupportXml() {
    IDobrinFactory* f = Factory();
    return f ? f->SupportXml() : 0;
}

// Check the result before using the pointers: with no factory, both keep what the caller put
// there.
int IDobrinCreater::CreateZQMDobrin(const QString& libraryPath, IHardwareDobrin** hardware,
                                    IInstructionDobrin** instruction) {
    IDobrinFactory* f = Factory();
    return f ? f->CreateZQMDobrin(libraryPath, hardware, instruction) : 0;
}

ISpecModalDobrin* IDobrinCreater::CreateSpecModalDobrin(const QString& libraryPath) {
    IDobrinFactory* f = Factory();
    return f ? f->CreateSpecModalDobrin(libraryPath) : nullptr;
}

IProjectDobrin* IDobrinCreater::CreateProjectDobrin(const QString& text, int nFlag) {
    IDobrinFactory* f = Factory();
    return f ? f->CreateProjectDobrin(text, nFlag) : nullptr;
}

IEsiDobrin* IDobrinCreater::CreateEsiDobrin(const QString& path) {
    IDobrinFactory* f = Factory();
    return f ? f->CreateEsiDobrin(path) : nullptr;
}

IEthercatDobrin* IDobrinCreater::CreateEthercatDobrin(const QString& path) {
    IDobrinFactory* f = Factory();
    return f ? f->CreateEthercatDobrin(path) : nullptr;
}

IErrorDobrin* IDobrinCreater::CreateErrorDobrin(const QString& path) {
    IDobrinFactory* f = Factory();
    return f ? f->CreateErrorDobrin(path) : nullptr;
}

IFerrowDobrin* IDobrinCreater::CreateFerrowDobrin(const QString& table) {
    IDobrinFactory* f = Factory();
    return f ? f->CreateFerrowDobrin(table) : nullptr;
}

// Also 0 when the factory keeps the default implementation of this query.
int IDobrinCreater::GetModelPicture(const QString& libraryPath, int id, QByteArray& bytes) {
    IDobrinFactory* f = Factory();
    return f ? f->GetModelPicture(libraryPath, id, bytes) : 0;
}
