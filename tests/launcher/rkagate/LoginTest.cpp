// The login's check over S1PASID.DAT beside the programs and the master value
// of Kxmarn.conf, with hashes made by openssl as an administrator makes them.

#include "support/Fixtures.h"

#include "launcher/rkagate/Sub_PASID_LV0.h"
#include "platform/codec/Cp932.h"
#include "shared/launch/SuitePrograms.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>
#include <vector>

using namespace kx;

namespace {

// openssl passwd of the text with the given method ("-6", "-1").
QByteArray opensslHash(const char* method, const QByteArray& password) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/openssl"),
            {QStringLiteral("passwd"), QString::fromLatin1(method), QStringLiteral("-stdin")});
    p.write(password + '\n');
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished());
    return p.readAllStandardOutput().trimmed();
}

class LoginCheck : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           home.home() + QStringLiteral("/.config"));
        launch::setSuiteProgramFolder(programs.path());
    }
    void TearDown() override { launch::setSuiteProgramFolder(QString()); }
    void setMaster(const std::optional<QString>& master) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kxmarn"));
        if (master)
            settings.setValue(QStringLiteral("Login/Master"), *master);
        else
            settings.remove(QStringLiteral("Login/Master"));
    }
    QString passwordFile() const { return programs.filePath(QStringLiteral("S1PASID.DAT")); }

    test::TempHome home;
    QTemporaryDir programs;
};

TEST_F(LoginCheck, TheFileTheMasterValueAndTheirHashes) {
    const QString ok = QStringLiteral("OK");
    const QByteArray sesame = opensslHash("-6", "SESAME"), pass = opensslHash("-6", "PASS"),
                     md = opensslHash("-1", "MD");
    ASSERT_TRUE(sesame.startsWith("$6$") && pass.startsWith("$6$") && md.startsWith("$1$"));
    QByteArray many;
    for (int i = 0; i < 999; ++i)
        many += "2,f,f,x\r\n";
    struct Try {
        const char* id;
        const char* password;
        QString result;
    };
    const struct {
        const char* title;
        std::optional<QByteArray> file;
        std::optional<QString> master;
        std::vector<Try> tries;
    } cases[] = {
        {"no file, the master value by default",
         std::nullopt,
         std::nullopt,
         {{"x", "korbix", ok},
          {"KORBIX", "", rkagate::kNoPasswordFile},
          {"korbix", "x", rkagate::kNoPasswordFile}}},
        {"no file, no master value", std::nullopt, QString(), {{"x", "KORBIX", rkagate::kNoPasswordFile}}},
        {"no file, a hashed master value with blanks",
         std::nullopt,
         QStringLiteral("  ") + QString::fromLatin1(sesame) + QStringLiteral(" "),
         {{"x", "sesame", ok}, {"x", "KORBIX", rkagate::kNoPasswordFile}}},
        {"the first line of an ID counts",
         QByteArray("2,abc,Secret,x\r\n2,abc,Other,y\r\n"),
         std::nullopt,
         {{" ABC ", " secret ", ok},
          {"abc", "Other", rkagate::kWrongPassword},
          {"zzz", "x", rkagate::kUnknownId},
          {"\u3000abc", "secret", rkagate::kUnknownId}}},
        {"quoted fields, LF line ends",
         QByteArray("2,\"a,b\",\"p\"\"q\",z\n"),
         std::nullopt,
         {{"A,B", "P\"Q", ok}}},
        {"an empty line and an empty password",
         QByteArray("\r\n2,u,,x\r\n"),
         std::nullopt,
         {{"", "", rkagate::kUnknownId}, {"u", "", rkagate::kWrongPassword}}},
        {"only 999 lines are read",
         many + "2,late,p,x\r\n",
         std::nullopt,
         {{"late", "p", rkagate::kUnknownId}}},
        {"hashes, a plain two-letter password, a malformed hash and an unknown method",
         "2,h," + pass + ",x\r\n2,m," + md + ",x\r\n2,d,ab,x\r\n2,z,$zz$x,x\r\n2,s,$6$,x\r\n",
         std::nullopt,
         {{"h", "pass", ok},
          {"h", "pas", rkagate::kWrongPassword},
          {"h", pass.constData(), rkagate::kWrongPassword},
          {"m", "md", ok},
          {"d", "AB", ok},
          {"z", "$ZZ$X", ok},
          {"s", "$6$", rkagate::kWrongPassword},
          {"s", "x", rkagate::kWrongPassword}}},
        {"invalid CP932 bytes and a lone CR",
         QByteArray("2,\x81,x,x\r2,\x82\xa0,y,y\r2,\x82\xa0\x82\xa0,y,y\r"),
         std::nullopt,
         {{"\u3042\u3042", "Y", ok}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QFile::remove(passwordFile());
        if (c.file) test::writeBytes(passwordFile(), *c.file);
        setMaster(c.master);
        for (const Try& t : c.tries) {
            SCOPED_TRACE(t.id);
            QString level;
            EXPECT_EQ(rkagate::SP_PasId_Check(QString::fromUtf8(t.id), QString::fromUtf8(t.password), &level),
                      t.result);
            EXPECT_EQ(level, t.result == ok ? QStringLiteral("2") : QString());
        }
    }
}

TEST_F(LoginCheck, OnlyTheFileBesideTheProgramsCounts) {
    setMaster(std::nullopt);
    QTemporaryDir work;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    test::writeBytes(work.filePath(QStringLiteral("S1PASID.DAT")), "2,abc,secret,x\r\n");
    EXPECT_EQ(rkagate::SP_PasId_Check(QStringLiteral("abc"), QStringLiteral("secret")),
              rkagate::kNoPasswordFile);
    QDir::setCurrent(before);

    // A folder in the file's place, an empty file and a file of empty lines hold no user.
    for (const std::optional<QByteArray>& file : {std::optional<QByteArray>(), std::optional<QByteArray>(""),
                                                  std::optional<QByteArray>("\r\n\n\r\n")}) {
        QDir(passwordFile()).removeRecursively();
        QFile::remove(passwordFile());
        if (file)
            test::writeBytes(passwordFile(), *file);
        else
            ASSERT_TRUE(QDir().mkpath(passwordFile()));
        EXPECT_EQ(rkagate::SP_PasId_Check(QStringLiteral("abc"), QStringLiteral("secret")),
                  rkagate::kNoPasswordFile);
    }
}

}  // namespace
