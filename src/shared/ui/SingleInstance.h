#pragma once
// Keeps a program from running twice for one user: a lock file in the data
// folder, held while the program runs. A lock left behind by a run that
// crashed is recognised (its process is gone) and taken over. The lock is
// given up as the program's end begins, not when its process is gone: a
// program it handed over to may come back to it while it is still ending.

#include <QString>
#include <memory>

class QLockFile;

namespace kx::ui {

class SingleInstance {
public:
    // lockName is a bare file name such as "RKAMENU.LCK"; folder ends with "/".
    SingleInstance(const QString& folder, const QString& lockName);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock (or already held it); false
    // when another running process holds it or the folder cannot take the
    // file (then failure() says why).
    bool acquire();
    bool held() const;
    // Why the last acquire() could not make the lock file: the folder and the
    // system's reason ("ディスクの空き容量が足りません。", say). Empty when
    // it was made, or when another run holds it.
    QString failure() const;

private:
    std::unique_ptr<QLockFile> lock_;
    QString folder_;
    QString failure_;
    int cleanup_ = -1;
};

// What the menu and the tools say when the user starts them a second time.
inline const QString kAlreadyRunning = QStringLiteral("システムは、すでに起動されています");

// The program's one run for the user: the lock lockName in folder, held while
// the program runs. When another run holds it, shows message and ends the
// program (kx::app::endProgram), leaving that run undisturbed. A lock that
// cannot be made (a full disk, say) is no other run: the program says why
// and goes on without it.
std::unique_ptr<SingleInstance> claimSingleInstance(const QString& folder, const QString& lockName,
                                                    const QString& message);

}  // namespace kx::ui
