#pragma once
// A small file system filled to its last byte, mounted over a folder for the
// lifetime of the object: a data folder on a full disk. Mounting needs the
// right to (root); where it cannot be done, skipReason() says why and the
// test skips with it. The mount is made, where the system lets it, in a
// mount namespace of this process and the programs it starts.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace kx::test {

class FullDisk {
public:
    explicit FullDisk(const QString& folder) : folder_(QDir(folder).absolutePath()) {
        static const bool ownNamespace =
            ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
        (void)ownNamespace;
        QDir().mkpath(folder_);
        const QByteArray path = QFile::encodeName(folder_);
        if (::mount("kx-full", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=128k,mode=0755") != 0) {
            skip_ = QStringLiteral("cannot mount a small file system on %1: %2")
                        .arg(folder_, QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted_ = true;
    }
    ~FullDisk() {
        if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    QString skipReason() const { return skip_; }

    // Takes every byte left, after the files a test puts there first.
    void fill() {
        const QByteArray path = QFile::encodeName(folder_ + QStringLiteral("/filler"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        const QByteArray block(4096, 'x');
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        const char one = 'x';
        while (::write(fd, &one, 1) > 0) {
        }
        ::close(fd);
    }

private:
    QString folder_;
    QString skip_;
    bool mounted_ = false;
};

}  // namespace kx::test
