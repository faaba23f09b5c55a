#include "platform/office/UnoUtil.h"

#include "platform/office/EngineLog.h"
#include "platform/office/OfficeProcesses.h"
#include "platform/ui/FailureReasons.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/task/ErrorCodeIOException.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>

#include <cppuhelper/bootstrap.hxx>

#include <cstdlib>
#include <exception>
#include <utility>

namespace kx::office::uno_util {

using namespace css;

beans::PropertyValue prop(const char* name, const uno::Any& value) {
    beans::PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

uno::Sequence<beans::PropertyValue> props(const std::vector<beans::PropertyValue>& list) {
    uno::Sequence<beans::PropertyValue> seq(static_cast<sal_Int32>(list.size()));
    auto* out = seq.getArray();
    for (size_t i = 0; i < list.size(); ++i)
        out[i] = list[i];
    return seq;
}

uno::Reference<uno::XComponentContext> localContext() {
    // URE_BOOTSTRAP must be set before the environment is made, or the first
    // office call crashes in the bridge.
    static uno::Reference<uno::XComponentContext> ctx = [] {
        ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" KX_LO_PROGRAM_DIR "/fundamentalrc", 1);
        return cppu::defaultBootstrap_InitialComponentContext();
    }();
    return ctx;
}

OfficeLink::OfficeLink(uno::Reference<uno::XComponentContext> context,
                       uno::Reference<lang::XComponent> bridge)
    : context_(std::move(context)), bridge_(std::move(bridge)) {}

// The SDK's references have no moves of their own: a "moved" one is a copy,
// which the source lets go here, so that only one link ends the bridge.
OfficeLink::OfficeLink(OfficeLink&& other) noexcept : context_(other.context_), bridge_(other.bridge_) {
    other.context_.clear();
    other.bridge_.clear();
}

OfficeLink& OfficeLink::operator=(OfficeLink&& other) noexcept {
    if (this != &other) {
        end();
        context_ = other.context_;
        bridge_ = other.bridge_;
        other.context_.clear();
        other.bridge_.clear();
    }
    return *this;
}

void OfficeLink::end() {
    context_.clear();
    if (!bridge_.is()) return;
    // Waits for the bridge's own threads: one that saw the office go may
    // still be tearing it down.
    try {
        bridge_->dispose();
    } catch (...) {
        // Ended already.
    }
    bridge_.clear();
}

OfficeLink connectToPipe(const QString& pipe, int timeoutMs, const std::function<bool()>& stillStarting) {
    auto local = localContext();
    const uno::Reference<connection::XConnector> connector = connection::Connector::create(local);
    const uno::Reference<bridge::XBridgeFactory2> factory = bridge::BridgeFactory::create(local);
    const rtl::OUString where = ou(QStringLiteral("pipe,name=%1").arg(pipe));
    QElapsedTimer timer;
    timer.start();
    while (true) {
        uno::Reference<lang::XComponent> bridgeComponent;
        try {
            const uno::Reference<bridge::XBridge> bridge =
                factory->createBridge(rtl::OUString(), A("urp"), connector->connect(where), nullptr);
            bridgeComponent.set(bridge, uno::UNO_QUERY_THROW);
            uno::Reference<uno::XComponentContext> context(
                bridge->getInstance(A("StarOffice.ComponentContext")), uno::UNO_QUERY_THROW);
            return OfficeLink(std::move(context), std::move(bridgeComponent));
        } catch (const uno::Exception&) {
            // A bridge made to an office not ready yet goes again at once.
            if (bridgeComponent.is()) OfficeLink({}, std::move(bridgeComponent)).end();
            // The office opens its pipe about half a second after it starts.
            if (timer.elapsed() > timeoutMs || !stillStarting()) return {};
            QThread::msleep(10);
        }
    }
}

OfficeLink connectToStartingEngine(const QString& pipe, const QString& marker,
                                   const std::function<bool()>& stillStarting) {
    constexpr int kQuietMs = 30000;
    constexpr int kCapMs = 180000;
    constexpr int kSampleMs = 500;
    qint64 ticks = -1;
    QElapsedTimer quiet, sampled;
    quiet.start();
    return connectToPipe(pipe, kCapMs, [&] {
        if (!stillStarting()) return false;
        if (!sampled.isValid() || sampled.elapsed() >= kSampleMs) {
            sampled.start();
            const qint64 now = processorTicks(processesWithArgument(marker));
            if (now != ticks) {
                ticks = now;
                quiet.start();
            }
        }
        return quiet.elapsed() < kQuietMs;
    });
}

rtl::OUString fileUrl(const QString& path) {
    return ou(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

namespace {

// The engine's file errors carry its error code: area (bits 13 to 25, 0 for
// input and output), class (bits 8 to 12) and number (bits 0 to 7).
std::optional<ui::reasons::Common> commonReason(sal_Int32 errCode) {
    const auto code = static_cast<sal_uInt32>(errCode) & 0x3ffffffu;
    if ((code >> 13) != 0) return std::nullopt;
    switch ((code >> 8) & 0x1fu) {
        case 3: return ui::reasons::Common::NotFound;      // not there (file or path)
        case 5: return ui::reasons::Common::NoPermission;  // access denied
        case 7: return ui::reasons::Common::InUse;         // lock violation
        case 9:                                            // the space class holds more than the disk
            if ((code & 0xffu) == 9) return ui::reasons::Common::DiskFull;
            return std::nullopt;
        default: return std::nullopt;
    }
}

// The engine's own text without the place in its sources it may end with
// (" at ./sc/source/ui/unoobj/cellsuno.cxx:5023"), which tells the user
// nothing; a text that was only that place is empty.
QString engineText(const rtl::OUString& message) {
    static const QRegularExpression place(QStringLiteral("\\s*\\bat \\S+\\.[ch]xx:\\d+\\s*$"));
    return qs(message).remove(place).trimmed();
}

// A file error passed on as another exception keeps its code only in its
// text: "... failed: 0x507(Error Area:Io Class:Access Code:7)".
QString ofEngineText(const QString& text) {
    static const QRegularExpression code(QStringLiteral("0x([0-9a-fA-F]{1,8})\\(Error Area:"));
    if (const auto m = code.match(text); m.hasMatch()) {
        if (const auto common = commonReason(static_cast<sal_Int32>(m.captured(1).toUInt(nullptr, 16))))
            return ui::reasons::text(*common);
    }
    return text;
}

// A broken bridge reports itself as a plain runtime exception.
bool bridgeBroken(const QString& message) {
    return message.contains(QLatin1String("Binary URP bridge")) ||
           message.contains(QLatin1String("disposed"));
}

QString engineLost(const QString& bridgeText) {
    engine_log::note(QStringLiteral("connection lost: ") + bridgeText);
    return ui::reasons::text(ui::reasons::Common::EngineEnded);
}

}  // namespace

QString currentExceptionText() {
    try {
        throw;
    } catch (const lang::DisposedException& e) {
        return engineLost(qs(e.Message));
    } catch (const connection::NoConnectException& e) {
        return engineLost(qs(e.Message));
    } catch (const uno::RuntimeException& e) {
        const QString text = engineText(e.Message);
        if (bridgeBroken(text)) return engineLost(text);
        return ofEngineText(text);
    } catch (const task::ErrorCodeIOException& e) {
        if (const auto common = commonReason(e.ErrCode)) return ui::reasons::text(*common);
        return engineText(e.Message);
    } catch (const uno::Exception& e) {
        return ofEngineText(engineText(e.Message));
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("不明なエラー");
    }
}

bool engineGone() {
    try {
        throw;
    } catch (const lang::DisposedException&) {
        return true;
    } catch (const connection::NoConnectException&) {
        return true;
    } catch (const uno::RuntimeException& e) {
        return bridgeBroken(qs(e.Message));
    } catch (...) {
        return false;
    }
}

}  // namespace kx::office::uno_util
