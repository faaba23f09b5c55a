#pragma once
// The whole of a build step that makes files with the engine: each maker
// writes its file into the folder given as the step's only argument.

#include "platform/office/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace kx::office {

// A file's name in the folder, and what writes it to the path given.
using FileMaker = std::pair<QString, std::function<Status(const QString& path)>>;

// Runs the makers in order until one fails; the engine is ended either way.
// Returns the step's exit status.
inline int runFileMakers(int argc, char** argv, const std::vector<FileMaker>& makers) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    Status st;
    for (const auto& [name, make] : makers) {
        // Made anew: a file an older build left passes on nothing (its permissions).
        QFile::remove(dir.filePath(name));
        st = make(dir.filePath(name));
        if (!st) break;
    }
    Session::instance().shutdown();
    if (!st) {
        std::fprintf(stderr, "%s\n", st.error.toUtf8().constData());
        return 1;
    }
    return 0;
}

}  // namespace kx::office
