// The login's check over S1PASID.DAT beside the programs and the master value
// of Kxmarn.conf, with hashes made by openssl as an administrator makes them.

#include "support/Fixtures.h"

#include "launcher/rkagate/Sub_PASID_LV0.h"
#include "platform/codec/Cp932.h"
#include "shared/launch/SuitePrograms.h"

#include <crypt.h>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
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

// crypt(3) of the upper-cased password with a new salt of the method.
QByteArray cryptHash(const char* prefix, unsigned long count, const char* password) {
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    EXPECT_NE(crypt_gensalt_rn(prefix, count, nullptr, 0, salt, sizeof salt), nullptr) << prefix;
    crypt_data data{};
    const char* hash = crypt_rn(password, salt, &data, sizeof data);
    return hash ? QByteArray(hash) : QByteArray();
}

// A stored hash that asks for hours of work is a wrong password at once, in
// the file and as the master value; the hashes an administrator makes match.
TEST_F(LoginCheck, ACostlyHashIsAWrongPasswordAtOnce) {
    const QByteArray bcrypt = cryptHash("$2b$", 4, "PASS"), yescrypt = cryptHash("$y$", 0, "PASS");
    ASSERT_TRUE(bcrypt.startsWith("$2b$04$") && yescrypt.startsWith("$y$j9T$"));
    const QByteArray salt = "$abcdefghijklmnopqrstuv";
    const QByteArray costly[] = {
        "$6$rounds=999999999$saltsalt$",
        "$5$rounds=2500000$saltsalt$",
        "$6$rounds=99999999999999999999$saltsalt$",
        "$2b$31" + salt,
        "$2y$15" + salt,
        "$y$jFT$saltsalt$",
        "$gy$jFT$saltsalt$",
        "$7$GU..../....saltsalt$",
        "$sha1$999999999$saltsalt$",
        "$md5,rounds=999999999$saltsalt$",
    };
    const auto answersAtOnce = [](const QString& id, const QString& password) {
        // On a thread of its own: a hash computed after all would hold the
        // test for hours. A minute tells that apart from a busy machine.
        auto answer = std::make_shared<std::promise<QString>>();
        std::future<QString> result = answer->get_future();
        std::thread([=] { answer->set_value(rkagate::SP_PasId_Check(id, password)); }).detach();
        if (result.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
            ADD_FAILURE() << "no answer within a minute";
            return QString();
        }
        return result.get();
    };
    setMaster(QString());
    for (const QByteArray& hash : costly) {
        SCOPED_TRACE(hash.constData());
        test::writeBytes(passwordFile(), "2,u," + hash + ",x\r\n");
        EXPECT_EQ(answersAtOnce(QStringLiteral("u"), QStringLiteral("pass")), rkagate::kWrongPassword);
    }
    // The master value is tried for every login, before the file.
    test::writeBytes(passwordFile(), "2,u," + bcrypt + ",x\r\n2,y," + yescrypt + ",x\r\n");
    setMaster(QString::fromLatin1(costly[0]));
    EXPECT_EQ(answersAtOnce(QStringLiteral("u"), QStringLiteral("pass")), QStringLiteral("OK"));
    EXPECT_EQ(answersAtOnce(QStringLiteral("y"), QStringLiteral("pass")), QStringLiteral("OK"));
    EXPECT_EQ(answersAtOnce(QStringLiteral("y"), QStringLiteral("past")), rkagate::kWrongPassword);
}

// The work of a hash grows with its round count and with the length of the
// password: a long password makes a hash that is cheap for a short one too
// costly, and the master value and the user's line share one login's work.
TEST_F(LoginCheck, TheWorkOfALoginIsBoundedWhateverIsTyped) {
    const QByteArray longPassword(511, 'A');
    const QByteArray sha = cryptHash("$6$", 400000, "PASS"),
                     shaLong = cryptHash("$6$", 400000, longPassword.constData());
    const QByteArray master = cryptHash("$2b$", 13, "OTHER"), user = cryptHash("$2b$", 13, "PASS");
    ASSERT_TRUE(sha.startsWith("$6$rounds=400000$") && master.startsWith("$2b$13$"));
    setMaster(QString());
    test::writeBytes(passwordFile(), "2,s," + sha + ",x\r\n2,l," + shaLong + ",x\r\n2,b," + user + ",x\r\n");
    EXPECT_EQ(rkagate::SP_PasId_Check(QStringLiteral("s"), QStringLiteral("pass")), QStringLiteral("OK"));
    EXPECT_EQ(rkagate::SP_PasId_Check(QStringLiteral("l"), QString::fromLatin1(longPassword.toLower())),
              rkagate::kWrongPassword);
    EXPECT_EQ(rkagate::SP_PasId_Check(QStringLiteral("b"), QStringLiteral("pass")), QStringLiteral("OK"));
    // A master value that is such a hash too leaves too little for the line.
    setMaster(QString::fromLatin1(master));
    EXPECT_EQ(rkagate::SP_PasId_Check(QStringLiteral("b"), QStringLiteral("pass")), rkagate::kWrongPassword);
    EXPECT_EQ(rkagate::SP_PasId_Check(QStringLiteral("b"), QStringLiteral("other")), QStringLiteral("OK"));
    EXPECT_EQ(rkagate::SP_PasId_Check(QStringLiteral("s"), QStringLiteral("pass")), QStringLiteral("OK"));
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
