#include "shared/ui/SingleInstance.h"

#include "platform/app/ProgramEnd.h"
#include "platform/ui/MessageBox.h"

#include <QDir>
#include <QLockFile>

namespace kx::ui {

SingleInstance::SingleInstance(const QString& folder, const QString& lockName)
    : lock_(std::make_unique<QLockFile>(QDir(folder).filePath(lockName))) {
    // Never give up a live lock for its age: only a dead owner makes it stale.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() {
    if (cleanup_ >= 0) app::removeCleanup(cleanup_);
}

bool SingleInstance::acquire() {
    if (lock_->isLocked()) return true;
    if (!lock_->tryLock(0)) return false;
    if (cleanup_ < 0) cleanup_ = app::addCleanup([lock = lock_.get()] { lock->unlock(); });
    return true;
}

bool SingleInstance::held() const { return lock_->isLocked(); }

std::unique_ptr<SingleInstance> claimSingleInstance(const QString& folder, const QString& lockName,
                                                    const QString& message) {
    auto instance = std::make_unique<SingleInstance>(folder, lockName);
    if (!instance->acquire()) {
        showMessage(message, Buttons::Ok);
        app::endProgram(0);
    }
    return instance;
}

}  // namespace kx::ui
