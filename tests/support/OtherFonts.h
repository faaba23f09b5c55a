#pragma once
// Another machine's fonts. What the engine shows depends on the fonts it
// finds: its row headers are as wide as the digits of a book's default font
// make them, and a machine with fonts-urw-base35 (every desktop that prints)
// shows Arial, the font of the books python3-xlwt writes, in Nimbus Sans
// where one without shows it in DejaVu Sans. While an OtherFonts lives, the
// engine takes its fonts from a fontconfig file of the test's own, which
// takes the machine's and shows Arial in Noto Sans CJK JP (installed with the
// suite), whose digits are narrower than either. The session's engine is
// ended as one comes and as one goes, so that the next engine starts on the
// fonts asked for.

#include "support/OfficeTestEnv.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace kx::test {

class OtherFonts {
public:
    OtherFonts() : had_(qEnvironmentVariableIsSet("FONTCONFIG_FILE")), was_(qgetenv("FONTCONFIG_FILE")) {
        endEngine();
        // The machine's setup is read after the mapping, so that Arial is
        // gone before the machine's own rules meet it.
        const QByteArray machine = had_ ? was_ : QByteArrayLiteral("/etc/fonts/fonts.conf");
        const QByteArray config =
            "<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            "<fontconfig>\n"
            "  <match target=\"pattern\">\n"
            "    <test name=\"family\"><string>Arial</string></test>\n"
            "    <edit name=\"family\" mode=\"assign\" binding=\"same\"><string>Noto Sans CJK JP</string></edit>\n"
            "  </match>\n"
            "  <include ignore_missing=\"no\">" +
            QString::fromLocal8Bit(machine).toHtmlEscaped().toUtf8() +
            "</include>\n"
            "</fontconfig>\n";
        const QString path = dir_.filePath(QStringLiteral("fonts.conf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(config) == config.size())
            << path.toStdString();
        file.close();
        qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
    }
    ~OtherFonts() {
        endEngine();
        if (had_)
            qputenv("FONTCONFIG_FILE", was_);
        else
            qunsetenv("FONTCONFIG_FILE");
    }
    OtherFonts(const OtherFonts&) = delete;
    OtherFonts& operator=(const OtherFonts&) = delete;

private:
    static void endEngine() {
        OfficeEnvironment::noteEngine();
        office::Session::instance().shutdown();
    }
    bool had_;
    QByteArray was_;
    QTemporaryDir dir_;
};

}  // namespace kx::test
