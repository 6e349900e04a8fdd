// The compile executer: the work runs on a pool thread; its messages are filed and WM_COMPILE_DONE posted on
// the application's thread (where the windows live) once it is done, so both arrive after Run has returned.
#include "baslet/core/errorcenter.h"
#include "compiler/build/projectcompiler.h"
#include "compiler/build/uploadrebuild.h"
#include "compiler/compilerinterfaces.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace compiler {

namespace {

class CompileExecuter final : public ICompileExecuter {
public:
    CompileExecuter(QList<tagFileProp>* files, QObject* window, EnumCmpOption option, CDataManageCenter* hub)
        : m_window(window), m_eOption(option), m_pHub(hub) {
        if (files)
            m_files = *files;
    }

    int Run() override {
        if (m_bStarted)
            return 0;
        m_bStarted = true;
        QThreadPool::globalInstance()->start(
            [files = m_files, option = m_eOption, hub = m_pHub, window = m_window] {
                auto outcome = std::make_shared<CompileOutcome>();
                if (hub)
                    *outcome =
                        option == CMP_REBUILD ? RebuildFromUpload(*hub) : CompileUnits(files, option, *hub);
                Deliver(window, option, outcome);
            });
        return 1;
    }

    int Check(const QString&, tagCheckResult*, int, int, int) override { return 0; }
    void Release() override { delete this; }

private:
    // On the application's thread: the messages, then WM_COMPILE_DONE to the window when it still exists.
    static void Deliver(const QPointer<QObject>& window, EnumCmpOption option,
                        const std::shared_ptr<CompileOutcome>& outcome) {
        QObject* context = QCoreApplication::instance();
        if (!context)
            return; // no event loop to deliver to
        QMetaObject::invokeMethod(
            context,
            [window, option, outcome] {
                for (auto& record : outcome->messages)
                    CErrorCenter::AddMessage(std::move(record));
                if (window)
                    platform::PostMessage(window.data(), WM_COMPILE_DONE, option == CMP_PROJECT ? 2 : 1,
                                          outcome->bSuccess ? 0 : 1);
            },
            Qt::QueuedConnection);
    }

    QList<tagFileProp> m_files;
    QPointer<QObject> m_window;
    EnumCmpOption m_eOption;
    CDataManageCenter* m_pHub;
    bool m_bStarted = false;
};

} // namespace

} // namespace compiler

ICompileExecuter* ICompilerCreater::CreateCompiler(QList<tagFileProp>* files, QObject* window,
                                                   EnumCmpOption option, CDataManageCenter* hub) {
    return new compiler::CompileExecuter(files, window, option, hub);
}
