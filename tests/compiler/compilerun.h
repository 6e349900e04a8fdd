#pragma once
// A compile of a test project run to its end as the IDE starts it, and the receiver of its posted result.

#include "baslet/core/datamanagecenter.h"
#include "compiler/compilerinterfaces.h"
#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

// Takes the compile's completion message (and the progress of an upload).
class PostedResult : public QObject {
public:
    PostedResult() { platform::RegisterMessageReceiver(this); }
    bool event(QEvent* e) override {
        if (auto* m = platform::CPostedMessage::From(e)) {
            result = m->LParam();
            done = true;
            return true;
        }
        return QObject::event(e);
    }
    bool done = false;
    qintptr result = -1;
};

// The compile's result: 0 when it succeeded; -1 when it did not end within 30 s.
inline qintptr CompileAndWait(QList<tagFileProp>& files, EnumCmpOption option, CDataManageCenter& hub) {
    PostedResult receiver;
    ICompileExecuter* executer = ICompilerCreater().CreateCompiler(&files, &receiver, option, &hub);
    executer->Run();
    executer->Release();
    const QDeadlineTimer deadline(30000);
    while (!receiver.done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return receiver.result;
}
