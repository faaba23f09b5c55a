#include "shared/ui/SingleInstance.h"

#include "platform/app/ProgramEnd.h"
#include "platform/ui/FailureReasons.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QLockFile>

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace kx::ui {

namespace {

// The system's error number for a small file made and written in folder, as
// the lock file is; 0 when it can be.
int whyNoFileIn(const QString& folder) {
    const QByteArray probe =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".kx-lock-probe-%1").arg(::getpid())));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno;
    const char bytes[64] = {};
    int error = 0;
    if (::write(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes))
        error = errno ? errno : ENOSPC;
    if (::close(fd) != 0 && error == 0) error = errno;
    ::unlink(probe.constData());
    return error;
}

QString reasonOf(int error) {
    if (const auto common = reasons::ofErrno(error)) return reasons::text(*common);
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& lockName)
    : lock_(std::make_unique<QLockFile>(QDir(folder).filePath(lockName))), folder_(folder) {
    // Never give up a live lock for its age: only a dead owner makes it stale.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (cleanup_ >= 0) app::removeCleanup(cleanup_);
}

bool SingleInstance::acquire() {
    failure_.clear();
    if (lock_->isLocked()) return true;
    if (!lock_->tryLock(0)) {
        // Only a lock file held by a live process is another run; one that
        // could not be made at all is the folder's fault.
        if (lock_->error() != QLockFile::LockFailedError) {
            const int error = whyNoFileIn(folder_);
            failure_ = QStringLiteral("下記フォルダにファイルを作成できません。") + QLatin1Char('\r') +
                       folder_ + QLatin1Char('\r') +
                       (error != 0 ? reasonOf(error)
                                   : (lock_->error() == QLockFile::PermissionError
                                          ? reasons::text(reasons::Common::NoPermission)
                                          : reasons::text(reasons::Common::DiskFull)));
        }
        return false;
    }
    if (cleanup_ < 0) cleanup_ = app::addCleanup([lock = lock_.get()] { lock->unlock(); });
    return true;
}

bool SingleInstance::held() const { return lock_->isLocked(); }

QString SingleInstance::failure() const { return failure_; }

std::unique_ptr<SingleInstance> claimSingleInstance(const QString& folder, const QString& lockName,
                                                    const QString& message) {
    auto instance = std::make_unique<SingleInstance>(folder, lockName);
    if (!instance->acquire()) {
        if (!instance->failure().isEmpty()) {
            // The program goes on as it would without the lock; what it
            // cannot write there later is told where it fails.
            showMessage(instance->failure(), Buttons::Ok, Icon::Exclamation);
            return instance;
        }
        showMessage(message, Buttons::Ok);
        app::endProgram(0);
    }
    return instance;
}

}  // namespace kx::ui
