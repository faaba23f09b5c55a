#pragma once
// One HTTP GET of a small file (the version file of the support site): https
// with the certificate checked (http only to this machine), redirects only
// within the same origin, a time limit for the whole request and a size cap.
// Nothing received is ever run; the body is only saved and compared.

#include <QByteArray>
#include <QString>

namespace kx::rkagate {

inline constexpr qint64 kMaxDownloadBytes = 64 * 1024;
// The time the whole request may take; tests shorten it.
inline int httpTimeoutMs = 15000;

struct HttpAnswer {
    QString code;  // "OK", or "N1" (no TLS for https), "N2" (the server said no), "N3" (no connection)
    QString message;
    QByteArray body;  // the file, with "OK"
};

// "N1" with its message when the address needs TLS and there is none; "N3"
// when the address is empty (no site, or one that is not used); else "OK".
HttpAnswer SP_Http_Create(const QString& url);

// The GET. With "OK" the body is also written whole into target; when that
// cannot be written the file stays as it was and the answer is still "OK".
// A failed download leaves target as it was. Events are served meanwhile.
HttpAnswer SP_Http_Download(const QString& url, const QString& target);

}  // namespace kx::rkagate
