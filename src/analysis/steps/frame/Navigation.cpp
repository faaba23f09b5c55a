#include "analysis/steps/frame/Navigation.h"

namespace kx::steps {

QString SP_Next_Program(const QString& program, StepKey key, const QString& format, const QString& kind) {
    const bool f12 = key == StepKey::F12;
    const bool decile = kind == QStringLiteral("1");
    // Only "1" and "2" name a format with a step of its own.
    const auto byFormat = [&format](const char* workbook, const char* csv) {
        if (format == QStringLiteral("1")) return QString::fromLatin1(workbook);
        if (format == QStringLiteral("2")) return QString::fromLatin1(csv);
        return QString();
    };
    if (program == QStringLiteral("RKADFMT")) return f12 ? QStringLiteral("RKASRCF") : QString();
    if (program == QStringLiteral("RKASRCF"))
        return f12 ? byFormat("RKASHET", "RKAHEAD") : QStringLiteral("RKADFMT");
    if (program == QStringLiteral("RKASHET") || program == QStringLiteral("RKAHEAD"))
        return f12 ? QStringLiteral("RKAFLDS") : QStringLiteral("RKASRCF");
    if (program == QStringLiteral("RKAFLDS")) {
        if (f12) return decile ? QStringLiteral("RKADOUT") : QStringLiteral("RKARFMS");
        // A record that names no format with a step of its own goes back to
        // the source step, which says so and leads on to the format step.
        const QString back = byFormat("RKASHET", "RKAHEAD");
        return back.isEmpty() ? QStringLiteral("RKASRCF") : back;
    }
    if (program == QStringLiteral("RKADOUT") || program == QStringLiteral("RKARFMS"))
        return f12 ? QStringLiteral("RKABOOK") : QStringLiteral("RKAFLDS");
    if (program == QStringLiteral("RKABOOK")) {
        if (!f12) return decile ? QStringLiteral("RKADOUT") : QStringLiteral("RKARFMS");
        // Every kind but the decile one is the RFM analysis, here as in every
        // other step: an empty kind must not leave F12 without a way on.
        return decile ? QStringLiteral("RKADRUN") : QStringLiteral("RKARRUN");
    }
    return {};
}

}  // namespace kx::steps
