/*
 * now() returns the fixed time when one is set and the real clock otherwise. The fixed value comes
 * from KX_FIXED_NOW, read once on first use, or from setFixedNow, which replaces it.
 */
#include "platform/app/Clock.h"

namespace kx::app {
namespace {
std::optional<QDateTime>& fixedNow() {
    static std::optional<QDateTime> f = []() -> std::optional<QDateTime> {
        const QString env = qEnvironmentVariable("KX_FIXED_NOW");
        if (env.isEmpty()) return std::nullopt;
        QDateTime t = QDateTime::fromString(env, Qt::ISODate);
        // A value that does not parse as an ISO date-time is ignored, and the real clock is used.
        if (!t.isValid()) return std::nullopt;
        return t;
    }();
    return f;
}
}  // namespace

QDateTime now() { return fixedNow() ? *fixedNow() : QDateTime::currentDateTime(); }
QDate today() { return now().date(); }
void setFixedNow(std::optional<QDateTime> fixed) { fixedNow() = std::move(fixed); }

}  // namespace kx::app
