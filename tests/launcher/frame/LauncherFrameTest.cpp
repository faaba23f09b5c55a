// The launcher's shared pieces: the support site setting, the version file
// reader and the pictures.

#include "launcher/frame/Pictures.h"
#include "launcher/frame/SuiteSettings.h"
#include "launcher/frame/VersionFile.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

using namespace kx;

namespace {

// Per the table, only https in any case, or http to a loopback host (127.x.x.x, [::1], localhost),
// is accepted. A trailing slash is dropped, and user info, a query, a fragment or an empty host
// gives an empty result.
TEST(SupportSite, OnlyHttpsOrThisMachineMakesAnAddress) {
    const struct {
        const char* setting;
        const char* site;
    } cases[] = {
        {"https://www.example.jp", "https://www.example.jp"},
        {"https://www.example.jp/", "https://www.example.jp"},
        {"https://www.example.jp:8443/kx/", "https://www.example.jp:8443/kx"},
        {"HTTPS://www.example.jp", "HTTPS://www.example.jp"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.4.5.6", "http://127.4.5.6"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {"http://localhost/site", "http://localhost/site"},
        {"http://www.example.jp", ""},
        {"http://128.0.0.1", ""},
        {"ftp://www.example.jp", ""},
        {"www.example.jp", ""},
        {"https://", ""},
        {"https://user:pw@www.example.jp", ""},
        {"https://www.example.jp/?page=1", ""},
        {"https://www.example.jp/#top", ""},
        {"", ""},
    };
    // The setting is streamed with each check so that a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(launcher::checkedSite(QString::fromUtf8(c.setting)), QString::fromUtf8(c.site))
            << c.setting;
}

TEST(SupportSite, AddressesComeFromTheUsersSettingsFile) {
    test::TempHome home;
    // QSettings fixes its folders at first use; a test's own home comes later.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       home.home() + QStringLiteral("/.config"));
    // Before the settings file exists, both addresses are empty.
    EXPECT_EQ(launcher::supportPageUrl(), QString());
    EXPECT_EQ(launcher::versionFileUrl(), QString());
    QDir().mkpath(home.home() + QStringLiteral("/.config"));
    // The site's trailing slash is not doubled when "zelkop/support.htm" and
    // "zelkop/support/verdata.dat" are appended.
    test::writeBytes(home.home() + QStringLiteral("/.config/Kxmarn.conf"),
                     "[Support]\nSite=https://kx.example.jp/\n");
    EXPECT_EQ(launcher::supportPageUrl(), QStringLiteral("https://kx.example.jp/zelkop/support.htm"));
    EXPECT_EQ(launcher::versionFileUrl(), QStringLiteral("https://kx.example.jp/zelkop/support/verdata.dat"));
    // The file is rewritten to plain http, and the very next call must return empty.
    test::writeBytes(home.home() + QStringLiteral("/.config/Kxmarn.conf"),
                     "[Support]\nSite=http://kx.example.jp\n");
    EXPECT_EQ(launcher::supportPageUrl(), QString());
}

TEST(VersionFileReader, LinesAndOddFiles) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("verdata.dat"));
    const QByteArray ver = QByteArray("  Ver 1.2.0 ") + test::hex("81 40");  // a full-width blank stays
    // LF, a lone CR and CR LF each end a line. An empty middle line stays as an empty entry, while
    // a final terminator adds none; quotes and commas are plain text, and a bad byte becomes
    // U+FFFD.
    const struct {
        QByteArray bytes;
        QString version;
        QStringList further;
    } cases[] = {
        {"", {}, {}},
        {"Ver 1.0", QStringLiteral("Ver 1.0"), {}},
        {ver + "\r\n a \r\nb\r\n",
         QStringLiteral("Ver 1.2.0 \u3000"),
         {QStringLiteral(" a "), QStringLiteral("b")}},
        {"Ver 1\na\n\nb", QStringLiteral("Ver 1"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"Ver 1\ra\rb\r", QStringLiteral("Ver 1"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"Ver \"1\ra,\"b", QStringLiteral("Ver \"1"), {QStringLiteral("a,\"b")}},
        {"Ver\x81\r\n" + test::hex("83 65 83 58 83 67"),
         QStringLiteral("Ver\uFFFD"),
         {QStringLiteral("テスト")}},
    };
    // Every row rewrites the same path, so each read sees only that row's bytes.
    for (const auto& c : cases) {
        test::writeBytes(path, c.bytes);
        const launcher::VersionFile v = launcher::readVersionFile(path);
        EXPECT_EQ(v.versionLine, c.version) << c.bytes.toStdString();
        EXPECT_EQ(v.furtherLines, c.further) << c.bytes.toStdString();
    }
}

TEST(VersionFileReader, NoFileGivesNothingAndTheListIsCapped) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("verdata.dat"));
    // A missing file and a directory at the path both give an empty version line.
    EXPECT_EQ(launcher::readVersionFile(path).versionLine, QString());
    QDir().mkpath(path);
    EXPECT_EQ(launcher::readVersionFile(path).versionLine, QString());
    QDir(path).removeRecursively();

    // The version line plus 30001 further lines; only the first 30000 are kept, so the last kept
    // is "30001" and "30002" is dropped.
    QByteArray many = "Ver 9\r\n";
    for (int i = 2; i <= 30002; ++i)
        many += QByteArray::number(i) + "\r\n";
    test::writeBytes(path, many);
    const launcher::VersionFile v = launcher::readVersionFile(path);
    ASSERT_EQ(v.furtherLines.size(), 30000);
    EXPECT_EQ(v.furtherLines.first(), QStringLiteral("2"));
    EXPECT_EQ(v.furtherLines.last(), QStringLiteral("30001"));
}

// The shipped file: made by the build in CP932 with CR LF, its first line
// the project's version.
TEST(VersionFileReader, TheShippedFileNamesTheProjectsVersion) {
    const QString path = QStringLiteral(SUITE_PROGRAM_DIR "/verdata.dat");
    const QByteArray bytes = test::readBytes(path);
    // Checked on the raw bytes, so the CR LF ending is proven before any decoding.
    ASSERT_TRUE(bytes.startsWith("Ver " SUITE_VERSION "\r\n"));
    // With every CR LF removed, no LF may remain, so no line ends in a bare LF.
    EXPECT_FALSE(QByteArray(bytes).replace("\r\n", "").contains('\n'));
    const launcher::VersionFile v = launcher::readVersionFile(path);
    EXPECT_EQ(v.versionLine, QStringLiteral("Ver ") + QStringLiteral(SUITE_VERSION));
    EXPECT_TRUE(v.furtherLines.contains(QStringLiteral("RKAMENU  メニュー")));
    // The suite icon picture must be shipped beside the version file and must load.
    EXPECT_FALSE(QImage(QStringLiteral(SUITE_PROGRAM_DIR "/kxsuite.png")).isNull());
}

// Black text must stay readable on every background: each is pale, and no two are alike.
TEST(Pictures, SixPaleBackgroundsAndAnIcon) {
    const QSize size(200, 120);
    QList<QImage> seen;
    for (int i = 1; i <= launcher::kBackgroundCount; ++i) {
        const QImage image = launcher::backgroundPicture(i, size);
        ASSERT_EQ(image.size(), size) << i;
        // Samples every seventh row and fifth column; a gray level of at least 170 out of 255
        // keeps black text readable.
        for (int y = 0; y < size.height(); y += 7)
            for (int x = 0; x < size.width(); x += 5)
                ASSERT_GE(qGray(image.pixel(x, y)), 170) << i << " at " << x << "," << y;
        // Each background is compared with all the earlier ones, so no two are equal.
        for (const QImage& other : seen)
            EXPECT_NE(image, other) << i;
        seen << image;
    }
    // 0, 7 and -1 lie outside the accepted indexes and must give a null image.
    for (int i : {0, 7, -1})
        EXPECT_TRUE(launcher::backgroundPicture(i, size).isNull()) << i;
    const QImage icon = launcher::suiteIcon(64);
    EXPECT_EQ(icon.size(), QSize(64, 64));
    // The centre of the icon must not be fully transparent.
    EXPECT_NE(icon.pixelColor(32, 32).alpha(), 0);
}

}  // namespace
