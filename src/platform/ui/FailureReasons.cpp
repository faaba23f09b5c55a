#include "platform/ui/FailureReasons.h"

#include <QtGlobal>
#include <cerrno>

namespace kx::ui::reasons {

namespace {

constexpr int kErrnos[] = {ENOENT, ENOTDIR, EACCES, EPERM, EROFS, ENOSPC, EDQUOT, EBUSY, ETXTBSY};

}  // namespace

QString text(Common reason) {
    switch (reason) {
        case Common::NotFound: return QStringLiteral("ファイルが見つかりません。");
        case Common::NoPermission: return QStringLiteral("アクセスする権限がありません。");
        case Common::DiskFull: return QStringLiteral("ディスクの空き容量が足りません。");
        case Common::InUse: return QStringLiteral("ファイルが他のプログラムで使用中です。");
        case Common::EngineEnded: return QStringLiteral("表計算エンジンが終了しました。");
    }
    return {};
}

std::optional<Common> ofErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return Common::NotFound;
        case EACCES:
        case EPERM:
        case EROFS: return Common::NoPermission;
        case ENOSPC:
        case EDQUOT: return Common::DiskFull;
        case EBUSY:
        case ETXTBSY: return Common::InUse;
        default: return std::nullopt;
    }
}

QString ofQtFileError(const QString& qtText) {
    // Qt words an operating-system error as qt_error_string does (its own
    // English for some numbers, the C library's text for the rest).
    for (const int e : kErrnos)
        if (qtText == qt_error_string(e)) return text(*ofErrno(e));
    return qtText;
}

QString withReason(const QString& message, const QString& reason) {
    if (reason.isEmpty()) return message;
    // Our own texts are Japanese; the engine's, Qt's and SQLite's begin in ASCII.
    if (reason.front().unicode() >= 0x80) return message + reason;
    return message + QChar('\r') + reason;
}

}  // namespace kx::ui::reasons
