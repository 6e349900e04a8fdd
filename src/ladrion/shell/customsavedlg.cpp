#include "ladrion/shell/customsavedlg.h"

#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kProjectExtension = u".kprj"_qs;

// Whether the file can be opened for writing while nobody holds it (an IDE that has the project open keeps
// an exclusive lock on it).
bool IsFreeToWrite(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

CCustomSaveDlg::CCustomSaveDlg(const QString& folder, const QString& filter, QWidget* parent)
    : QFileDialog(parent, QString(), folder, filter) {
    setObjectName(u"CustomSaveDlg"_qs);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontUseNativeDialog, true);
    // The name check below asks about replacing, once.
    setOption(QFileDialog::DontConfirmOverwrite, true);
}

QString CCustomSaveDlg::GetPathName() const {
    return selectedFiles().value(0);
}

bool CCustomSaveDlg::CheckProjectFileName(const QString& chosen) {
    if (chosen.isEmpty())
        return false;
    QString path = chosen;
    if (!path.endsWith(kProjectExtension, Qt::CaseInsensitive))
        path += kProjectExtension;
    if (QFileInfo(path).isFile()) {
        if (!IsFreeToWrite(path)) {
            platform::MessageBoxByKey(u"210425"_qs, platform::MB_OK | platform::MB_ICONWARNING);
            return false;
        }
        return platform::MessageBoxByKey(u"210170"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
               platform::IDYES;
    }
    const QDir folder = QFileInfo(path).absoluteDir();
    if (!folder.entryList({u"*.kprj"_qs}, QDir::Files).isEmpty()) {
        platform::MessageBoxByKey(u"210338"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    return true;
}

void CCustomSaveDlg::accept() {
    const QString chosen = GetPathName();
    // A folder chosen in the list is opened as usual.
    if (QFileInfo(chosen).isDir()) {
        QFileDialog::accept();
        return;
    }
    if (CheckProjectFileName(chosen))
        QFileDialog::accept();
}
