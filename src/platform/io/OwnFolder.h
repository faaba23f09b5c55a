#pragma once
// Temporary folders of the program's own (a work folder, a save folder beside
// the user's file, an engine's profile) that a program killed outright cannot
// remove itself. Each folder is locked for as long as its maker lives, and the
// next folder made after the same pattern removes those whose maker is gone.

#include <QString>

#include <functional>

namespace kx::io {

class OwnFolder {
public:
    // A new folder named after the pattern (a path whose name ends in
    // "XXXXXX", which becomes random characters); the folders of the same
    // pattern that their makers left behind are removed first, each after
    // leftBehind(path) when given.
    explicit OwnFolder(const QString& pattern, const std::function<void(const QString&)>& leftBehind = {});
    // Removes the folder with everything in it.
    ~OwnFolder();
    OwnFolder(OwnFolder&& other) noexcept;
    OwnFolder& operator=(OwnFolder&&) = delete;
    OwnFolder(const OwnFolder&) = delete;
    OwnFolder& operator=(const OwnFolder&) = delete;

    // A work folder of the program's own in the temporary folder, named
    // "kx-work-<program>-XXXXXX".
    static OwnFolder work();

    bool isValid() const { return fd_ >= 0; }
    // Why the folder could not be made (the system's text).
    QString errorString() const { return error_; }
    QString path() const { return path_; }
    QString filePath(const QString& name) const { return path_ + QLatin1Char('/') + name; }

private:
    QString path_;
    QString error_;
    int fd_ = -1;
};

// Removes the folders of the pattern that their makers left behind, each
// after leftBehind(path) when given: only this user's folders whose names
// are the pattern's with six characters for the X's, and only those no
// living program holds locked.
void removeLeftFolders(const QString& pattern, const std::function<void(const QString&)>& leftBehind = {});

// True while the program that made the folder (an OwnFolder) lives; false
// when it is gone, or the folder is.
bool heldByItsMaker(const QString& path);

}  // namespace kx::io
