// The online version check against a server of the test on 127.0.0.1, its
// answers given through the message seam.

#include "launcher/rkagate/GateTestSupport.h"

#include "launcher/rkagate/Sub_6010.h"
#include "launcher/rkagate/Sub_VLS_COMON.h"
#include "platform/ui/MessageBox.h"
#include "shared/launch/Launcher.h"
#include "shared/startup/SysCm.h"

#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdio>
#include <functional>
#include <memory>

using namespace kx;

namespace {

// Answers every request with the same bytes (none: it never answers), and
// notes whether the start screen took input while a request was open.
class Server {
public:
    // Takes any QTcpServer, so the same counting runs over TLS when handed the QSslServer that
    // SelfSigned::server makes. It listens on loopback at a port the system picks, which port()
    // and site() read back.
    explicit Server(std::unique_ptr<QTcpServer> server = std::make_unique<QTcpServer>())
        : server_(std::move(server)) {
        server_->listen(QHostAddress::LocalHost);
        // Each accepted socket gets its own readyRead handler; the socket is the handler's context
        // object, so the handler goes away with the socket.
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* s = server_->nextPendingConnection())
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Bytes can arrive in pieces, so a request counts only once the blank line
                    // that ends its headers is among the bytes gathered so far.
                    request += s->readAll();
                    if (!request.contains("\r\n\r\n")) return;
                    ++requests;
                    // This runs while SP_Version_Check is still waiting for its answer, so the
                    // value shows whether the start screen was disabled during the wait; the cases
                    // expect false.
                    if (rkagate::FRM_RKAGATE1* form = rkagate::gateForm())
                        formEnabledMeanwhile = form->isEnabled();
                    // With no answer set, the connection stays open and silent, so the client runs
                    // into its timeout, which the fixture sets to one second.
                    if (!answer) return;
                    // disconnectFromHost closes only after the written bytes have gone out, so the
                    // whole answer reaches the client.
                    s->write(*answer);
                    s->disconnectFromHost();
                });
        });
    }
    quint16 port() const { return server_->serverPort(); }
    QString site(const char* scheme = "http") const {
        return QStringLiteral("%1://127.0.0.1:%2").arg(QString::fromLatin1(scheme)).arg(port());
    }

    // Unset means accept and never answer.
    std::optional<QByteArray> answer;
    // Every byte received on every connection, never cleared.
    QByteArray request;
    int requests = 0;
    // Starts true, so a case where no request arrives also fails the EXPECT_FALSE on it.
    bool formEnabledMeanwhile = true;

private:
    std::unique_ptr<QTcpServer> server_;
};

// A complete 200 answer with an exact length that closes the connection; ok("Ver 1.0\r\n")
// announces a Content-Length of 9.
QByteArray ok(const QByteArray& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// The message texts are compared exactly, including the CR between their two sentences.
const QString kUpToDate = QStringLiteral("更新プログラムはありません\rお使いのバージョンは最新です");
const QString kNewer = QStringLiteral("新しいバージョンがあります。\rサポート画面を表示しますか？");
const QString kNoConnection = QStringLiteral("インターネットに接続されていません");

class VersionCheck : public test::GateTest {
protected:
    void SetUp() override {
        GateTest::SetUp();
        // The timeout is global, so it is shortened here to make the silent-server cases end in
        // about a second, and TearDown puts 15000 back for later tests.
        rkagate::httpTimeoutMs = 1000;
        form = rkagate::startGate();
        // work is the downloaded copy in the data folder, and local is the version file beside the
        // programs that it is compared with.
        work = SysCm::strDataFolder + QStringLiteral("work.dat");
        local = programs.filePath(QStringLiteral("verdata.dat"));
    }
    void TearDown() override {
        rkagate::httpTimeoutMs = 15000;
        GateTest::TearDown();
    }
    struct Outcome {
        QString code;
        QList<ui::Message> shown;
    };
    // Sets the site, writes "old" into work so that a failed download shows as work left
    // unchanged, then puts the local file in place or removes it. It returns the code and every
    // message shown.
    Outcome check(const QString& site, const std::optional<QByteArray>& localFile) {
        setSetting(QStringLiteral("Support/Site"), site);
        test::writeBytes(work, "old");
        QFile::remove(local);
        if (localFile) test::writeBytes(local, *localFile);
        ui::ScriptedMessages messages;
        // Declining the newer-version question keeps the check from opening the support page; such
        // cases give the code "NO".
        messages.answer(ui::Answer::No);
        Outcome o;
        o.code = rkagate::SP_Version_Check(form);
        o.shown = messages.shown();
        // Whatever the outcome, the form must be enabled again once the check returns.
        EXPECT_TRUE(form->isEnabled());
        return o;
    }
    rkagate::FRM_RKAGATE1* form = nullptr;
    QString work, local;
};

TEST_F(VersionCheck, LinesComparedAndFailuresTold) {
    // Serves only as a second origin, on another port, for the redirect case; it never answers.
    Server other;
    const struct {
        const char* title;
        std::optional<QByteArray> served;  // none: the server accepts and never answers
        std::optional<QByteArray> localFile;
        QString message;
        ui::Buttons buttons;
        ui::Icon icon;
        const char* code;
        std::optional<QByteArray> workAfter;  // none: the served body
    } cases[] = {
        {"equal first lines",
         ok("Ver 1.0\r\nx"),
         QByteArray("Ver 1.0\r\ny"),
         kUpToDate,
         ui::Buttons::Ok,
         ui::Icon::Information,
         "OK",
         {}},
        {"a lone LF ends a line",
         ok("Ver 1.0\nx"),
         QByteArray("Ver 1.0\r\n"),
         kUpToDate,
         ui::Buttons::Ok,
         ui::Icon::Information,
         "OK",
         {}},
        {"a trailing blank differs",
         ok("Ver 1.0 "),
         QByteArray("Ver 1.0"),
         kNewer,
         ui::Buttons::YesNo,
         ui::Icon::Question,
         "NO",
         {}},
        {"letter case differs",
         ok("ver 1.0\r\n"),
         QByteArray("Ver 1.0"),
         kNewer,
         ui::Buttons::YesNo,
         ui::Icon::Question,
         "NO",
         {}},
        {"an empty file",
         ok(""),
         QByteArray("Ver 1.0"),
         kNewer,
         ui::Buttons::YesNo,
         ui::Icon::Question,
         "NO",
         {}},
        {"no local file reads as なし",
         ok(QByteArray("\x82\xc8\x82\xb5")),
         std::nullopt,
         kUpToDate,
         ui::Buttons::Ok,
         ui::Icon::Information,
         "OK",
         {}},
        {"not found", QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!"),
         QByteArray("Ver 1.0"), QStringLiteral("ダウンロード失敗(404)Not Found"), ui::Buttons::Ok,
         ui::Icon::None, "N2", "old"},
        {"server error", QByteArray("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"),
         QByteArray("Ver 1.0"), QStringLiteral("ダウンロード失敗(500)Internal Server Error"), ui::Buttons::Ok,
         ui::Icon::None, "N2", "old"},
        {"a redirect to another origin",
         "HTTP/1.1 301 Moved Permanently\r\nLocation: " + other.site().toLatin1() +
             "/v\r\nContent-Length: 0\r\n\r\n",
         QByteArray("Ver 1.0"), QStringLiteral("ダウンロード失敗(301)Moved Permanently"), ui::Buttons::Ok,
         ui::Icon::None, "N2", "old"},
        {"too large", ok(QByteArray(65537, 'v')), QByteArray("Ver 1.0"),
         QStringLiteral("ダウンロード失敗(200)サイズ超過"), ui::Buttons::Ok, ui::Icon::None, "N2", "old"},
        {"too large, without a length",
         "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(70000, 'v'), QByteArray("Ver 1.0"),
         QStringLiteral("ダウンロード失敗(200)サイズ超過"), ui::Buttons::Ok, ui::Icon::None, "N2", "old"},
        {"cut off in the body", QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nVer 1.0"),
         QByteArray("Ver 1.0"), kNoConnection, ui::Buttons::Ok, ui::Icon::None, "N3", "old"},
        {"no answer", std::nullopt, QByteArray("Ver 1.0"), kNoConnection, ui::Buttons::Ok, ui::Icon::None,
         "N3", "old"},
    };
    // A new server for each case keeps the request count at one per case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        Server server;
        server.answer = c.served;
        const Outcome o = check(server.site(), c.localFile);
        EXPECT_EQ(o.code, QString::fromLatin1(c.code));
        ASSERT_EQ(o.shown.size(), 1);
        EXPECT_EQ(o.shown[0].text, c.message);
        EXPECT_EQ(o.shown[0].buttons, c.buttons);
        EXPECT_EQ(o.shown[0].icon, c.icon);
        // Exactly one request also shows that the redirect to the other server was not followed.
        EXPECT_EQ(server.requests, 1);
        EXPECT_FALSE(server.formEnabledMeanwhile);
        // The expected work contents are the body after the header blank line; ok("Ver 1.0\r\nx")
        // leaves "Ver 1.0\r\nx". A case with workAfter set expects "old" instead.
        const QByteArray served = c.served ? c.served->mid(c.served->indexOf("\r\n\r\n") + 4) : QByteArray();
        EXPECT_EQ(test::readBytes(work), c.workAfter.value_or(served));
    }
}

TEST_F(VersionCheck, NoSiteOrAClosedPortMakesNoConnection) {
    // gone is destroyed at the end of the block, which leaves a port that nothing in the test
    // listens on.
    quint16 closed = 0;
    {
        Server gone;
        closed = gone.port();
    }
    Server listening;
    // The sites are an empty one, an unresolvable name, a scheme other than http pointed at a
    // server that listens, https without a host, and the closed port. Each must give N3 and leave
    // work as "old".
    for (const QString& site :
         {QString(), QStringLiteral("http://example.invalid"),
          QStringLiteral("ftp://127.0.0.1:%1").arg(listening.port()), QStringLiteral("https://"),
          QStringLiteral("http://127.0.0.1:%1").arg(closed)}) {
        SCOPED_TRACE(site.toStdString());
        const Outcome o = check(site, QByteArray("Ver 1.0"));
        EXPECT_EQ(o.code, QStringLiteral("N3"));
        ASSERT_EQ(o.shown.size(), 1);
        EXPECT_EQ(o.shown[0].text, kNoConnection);
        EXPECT_EQ(test::readBytes(work), QByteArray("old"));
    }
    // The ftp site never led to a complete HTTP request at the listening server.
    EXPECT_EQ(listening.requests, 0);
}

TEST_F(VersionCheck, AVersionFileThatCannotBeSavedIsStillCompared) {
    Server server;
    server.answer = ok("Ver 2.0\r\n");
    setSetting(QStringLiteral("Support/Site"), server.site());
    test::writeBytes(local, "Ver 2.0\r\n");
    QFile::remove(work);
    // Saving the download fails on the folder; the check still compares the served first line and
    // leaves the folder in place.
    ASSERT_TRUE(QDir().mkpath(work));  // a folder in its place
    ui::ScriptedMessages messages;
    EXPECT_EQ(rkagate::SP_Version_Check(form), QStringLiteral("OK"));
    EXPECT_EQ(messages.texts(), QStringList{kUpToDate});
    EXPECT_TRUE(QFileInfo(work).isDir());
}

// A certificate of the test's own for 127.0.0.1, made with openssl.
struct SelfSigned {
    SelfSigned() {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                 dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                 dir.filePath(QStringLiteral("cert.pem")), QStringLiteral("-days"), QStringLiteral("2"),
                 QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                 QStringLiteral("subjectAltName=IP:127.0.0.1")});
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        certificate = QSslCertificate(test::readBytes(dir.filePath(QStringLiteral("cert.pem"))));
        key = QSslKey(test::readBytes(dir.filePath(QStringLiteral("key.pem"))), QSsl::Rsa);
    }
    // Returned as a QTcpServer so that Server runs unchanged, with TLS done by QSslServer.
    std::unique_ptr<QTcpServer> server() const {
        auto s = std::make_unique<QSslServer>();
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate);
        config.setPrivateKey(key);
        s->setSslConfiguration(config);
        return s;
    }
    QTemporaryDir dir;
    QSslCertificate certificate;
    QSslKey key;
};

TEST_F(VersionCheck, HttpsOnlyWithACertificateThatVerifies) {
    if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS backend";
    SelfSigned self;
    ASSERT_FALSE(self.certificate.isNull());
    Server server(self.server());
    server.answer = ok("Ver 1.0\r\n");
    // The default configuration does not trust the self-made certificate, so the check fails as no
    // connection and work stays "old".
    Outcome o = check(server.site("https"), QByteArray("Ver 1.0\r\n"));
    EXPECT_EQ(o.code, QStringLiteral("N3"));
    EXPECT_EQ(test::readBytes(work), QByteArray("old"));

    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    trusting.addCaCertificate(self.certificate);
    // The certificate is trusted through the process-wide default, which is restored before any
    // assertion so that later tests get the default again.
    QSslConfiguration::setDefaultConfiguration(trusting);
    o = check(server.site("https"), QByteArray("Ver 1.0\r\n"));
    QSslConfiguration::setDefaultConfiguration(before);
    EXPECT_EQ(o.code, QStringLiteral("OK"));
    ASSERT_EQ(o.shown.size(), 1);
    EXPECT_EQ(o.shown[0].text, kUpToDate);
    EXPECT_EQ(test::readBytes(work), QByteArray("Ver 1.0\r\n"));
}

// Notes what the desktop's opener was handed, on stderr for the death test.
class OpenerToStderr : public launch::Launcher {
public:
    // Writes the arguments to stderr, where the death test matches them, and reports success
    // without opening anything.
    bool start(const QString&, const QStringList& args, const QString&) override {
        std::fputs(("OPENED[" + args.join(u' ').toUtf8() + "]").constData(), stderr);
        return true;
    }
};

TEST_F(VersionCheck, YesOpensTheSupportPageOfTheSettingsAndEnds) {
    Server server;
    // The served second line names another site, yet the page expected below is built from the
    // Support/Site setting.
    server.answer = ok("Ver 9.9\r\nhttps://elsewhere.example/x\r\n");
    setSetting(QStringLiteral("Support/Site"), server.site());
    test::writeBytes(local, "Ver 1.0\r\n");
    const std::string page = server.site().toStdString() + "/zelkop/support.htm";
    // Runs in the death test's child. Yes must open the page and end the program with code 0; if
    // the check returns instead, the marker and exit code 3 fail the test. The opener is static
    // because the launcher keeps only a pointer to it.
    EXPECT_EXIT(
        {
            ui::ScriptedMessages messages;
            messages.answer(ui::Answer::Yes);
            static OpenerToStderr opener;
            launch::setLauncher(&opener);
            rkagate::SP_Version_Check(form);
            std::fputs("THE START SCREEN DID NOT END", stderr);
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "OPENED\\[.*" + page + "\\]");
}

}  // namespace
