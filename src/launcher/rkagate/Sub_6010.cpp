/*
 * Downloads one file over HTTP(S) into a byte array and saves it, reporting the outcome as a code
 * and a message. The codes are "OK"; "N1" when https is asked for without TLS support; "N2" when
 * the server refused; and "N3" when nothing usable came. Each request runs in its own local event
 * loop, bounded by one deadline shared across redirects. The body is capped at kMaxDownloadBytes.
 */
#include "launcher/rkagate/Sub_6010.h"

#include "platform/io/WholeFile.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace kx::rkagate {
namespace {

constexpr int kMaxRedirects = 5;

const QString kNoConnection = QStringLiteral("インターネットに接続されていません");

HttpAnswer noConnection() { return {QStringLiteral("N3"), kNoConnection, {}}; }

HttpAnswer refused(int status, const QString& why) {
    return {QStringLiteral("N2"), QStringLiteral("ダウンロード失敗(%1)").arg(status) + why, {}};
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QStringLiteral("https") ? 443 : 80) ==
               b.port(b.scheme() == QStringLiteral("https") ? 443 : 80);
}

// One request and its answer, the body capped.
struct Exchange {
    int status = 0;
    QString reason;
    QByteArray body;
    QUrl location;
    bool oversize = false;
    bool failed = false;  // nothing usable came: no connection, TLS refused, timeout, cut off
};

Exchange exchange(QNetworkAccessManager& manager, const QUrl& url, QDeadlineTimer deadline) {
    Exchange x;
    QNetworkRequest request(url);
    // SP_Http_Download follows redirects itself, so that it can limit them to the same origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    const auto takeBody = [&] {
        if (x.oversize) return;
        x.body += reply->readAll();
        if (x.body.size() > kMaxDownloadBytes) {
            x.oversize = true;
            reply->abort();
        }
    };
    // A declared Content-Length above the cap stops the transfer before any body is read; takeBody
    // catches a server that declares no length.
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxDownloadBytes) {
            x.oversize = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, takeBody);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timer gets only the time left on the shared deadline, so a chain of redirects cannot
    // take longer than httpTimeoutMs in all; a spent deadline fires at once.
    timer.start(std::max<qint64>(0, deadline.remainingTime()));
    if (!reply->isFinished()) loop.exec();
    // Collects what arrived between the last readyRead and finished, or the whole body when the
    // reply was done before the loop ran.
    takeBody();
    x.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    x.reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    x.location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!x.location.isEmpty()) x.location = url.resolved(x.location);
    // A 404, for example, sets a reply error but is not a failure: its status is reported as a
    // refusal. An abort for size is reported through oversize instead.
    x.failed = timedOut || (reply->error() != QNetworkReply::NoError && !x.oversize &&
                            // a status the server gave is its answer, body or not
                            !(x.status != 0 && (x.status < 200 || x.status >= 300)));
    return x;
}

}  // namespace

HttpAnswer SP_Http_Create(const QString& url) {
    if (url.isEmpty()) return noConnection();
    if (QUrl(url).scheme() == QStringLiteral("https") && !QSslSocket::supportsSsl())
        return {QStringLiteral("N1"), QStringLiteral("WebObjectを生成できません"), {}};
    return {QStringLiteral("OK"), QString(), {}};
}

HttpAnswer SP_Http_Download(const QString& url, const QString& target) {
    HttpAnswer answer = SP_Http_Create(url);
    if (answer.code != QStringLiteral("OK")) return answer;
    QNetworkAccessManager manager;
    const QDeadlineTimer deadline(httpTimeoutMs);
    QUrl at(url);
    for (int redirects = 0;; ++redirects) {
        const Exchange x = exchange(manager, at, deadline);
        // Status 0 means no HTTP answer came at all.
        if (x.failed || x.status == 0) return noConnection();
        // Up to five same-origin redirects are followed. A sixth redirect, or one to another
        // origin, is not followed and ends as a refusal with its 3xx status.
        if (x.status >= 300 && x.status < 400 && !x.location.isEmpty() && sameOrigin(at, x.location) &&
            redirects < kMaxRedirects) {
            at = x.location;
            continue;
        }
        if (x.status < 200 || x.status >= 300) return refused(x.status, x.reason);
        if (x.oversize) return refused(x.status, QStringLiteral("サイズ超過"));
        answer.body = x.body;
        // A version file that cannot be saved is still compared.
        io::writeWholeFile(target, x.body);
        return answer;
    }
}

}  // namespace kx::rkagate
