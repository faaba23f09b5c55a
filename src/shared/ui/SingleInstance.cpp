#include "shared/ui/SingleInstance.h"

#include <QDir>
#include <QLockFile>

namespace kx::ui {

SingleInstance::SingleInstance(const QString& folder, const QString& lockName)
    : lock_(std::make_unique<QLockFile>(QDir(folder).filePath(lockName))) {
    // Never give up a live lock for its age: only a dead owner makes it stale.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
    if (lock_->isLocked()) return true;
    return lock_->tryLock(0);
}

bool SingleInstance::held() const { return lock_->isLocked(); }

}  // namespace kx::ui
