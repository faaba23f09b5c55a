// Writes the launcher's files beside the programs, from the repository:
//   verdata.dat      "Ver " + the project's version, then the lines of the
//                    UTF-8 source, in CP932 with CR LF
//   kxsuite.png      the suite's icon, for the desktop launcher
// Usage: kx_make_launcher_files <program folder> <version> <verdata source>

#include "launcher/frame/Pictures.h"
#include "platform/io/WholeFile.h"
#include "shared/io/TextFiles.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: kx_make_launcher_files <program folder> <version> <verdata source>\n", stderr);
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]) + QStringLiteral("/");
    const QString version = QString::fromUtf8(argv[2]);
    QFile source(QFile::decodeName(argv[3]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[3]);
        return 1;
    }
    QStringList lines{QStringLiteral("Ver ") + version};
    lines += QString::fromUtf8(source.readAll()).split(QChar('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    bool unencodable = false;
    const QByteArray verdata = kx::io::cp932Lines(lines, &unencodable);
    if (unencodable) {
        std::fputs("the version text holds a character CP932 cannot hold\n", stderr);
        return 1;
    }
    QString error;
    if (!kx::io::writeWholeFile(folder + QStringLiteral("verdata.dat"), verdata, &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!kx::launcher::suiteIcon(256).save(&buffer, "PNG") ||
        !kx::io::writeWholeFile(folder + QStringLiteral("kxsuite.png"), png, &error)) {
        std::fprintf(stderr, "cannot write the icon: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
