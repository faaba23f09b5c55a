#pragma once
// Private to the office layer: UNO includes and small conversions.

#include <QString>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustring.hxx>

#include <functional>
#include <vector>

namespace kx::office::uno_util {

namespace css = com::sun::star;

inline rtl::OUString ou(const QString& s) {
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(s.utf16()), s.size());
}
inline QString qs(const rtl::OUString& s) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(s.getStr()), s.getLength());
}

// An engine name (service, property, filter) written in ASCII.
inline rtl::OUString A(const char* ascii) { return rtl::OUString::createFromAscii(ascii); }

inline css::uno::Reference<css::beans::XPropertySet> propsOf(
    const css::uno::Reference<css::uno::XInterface>& x) {
    return css::uno::Reference<css::beans::XPropertySet>(x, css::uno::UNO_QUERY_THROW);
}

css::beans::PropertyValue prop(const char* name, const css::uno::Any& value);
css::uno::Sequence<css::beans::PropertyValue> props(const std::vector<css::beans::PropertyValue>& list);

// The process's local UNO environment, made on first use.
css::uno::Reference<css::uno::XComponentContext> localContext();

// A connection to an office: its context, and the bridge that carries every
// call. The bridge is ended by end() (at the latest with the object), on the
// calling thread and completely: none of its threads runs on afterwards,
// beside the next connection or the program's own end. Everything reached
// through it is let go first.
class OfficeLink {
public:
    OfficeLink() = default;
    OfficeLink(css::uno::Reference<css::uno::XComponentContext> context,
               css::uno::Reference<css::lang::XComponent> bridge);
    ~OfficeLink() { end(); }
    OfficeLink(OfficeLink&& other) noexcept;
    OfficeLink& operator=(OfficeLink&& other) noexcept;
    OfficeLink(const OfficeLink&) = delete;
    OfficeLink& operator=(const OfficeLink&) = delete;

    bool isConnected() const { return context_.is(); }
    const css::uno::Reference<css::uno::XComponentContext>& context() const { return context_; }
    void end();

private:
    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::lang::XComponent> bridge_;
};

// An office's desktop and the link it came through; the desktop is let go
// before the link ends.
struct OfficeDesktop {
    OfficeLink link;
    css::uno::Reference<css::frame::XDesktop2> desktop;
};

// Connects to an office listening on the named pipe, retrying until it
// answers, timeoutMs passes or stillStarting says the office has gone.
// Not connected when it could not be reached.
OfficeLink connectToPipe(const QString& pipe, int timeoutMs, const std::function<bool()>& stillStarting);

// Connects to an engine that was just started on the profile that `marker`
// (its profile argument) names. A busy machine may keep it from its start for
// long, so it is waited for as long as stillStarting() holds and its
// processes keep using processor time, up to a few minutes; one that used
// none for half a minute is not coming up.
OfficeLink connectToStartingEngine(const QString& pipe, const QString& marker,
                                   const std::function<bool()>& stillStarting);

// A file URL for a local path.
rtl::OUString fileUrl(const QString& path);

// The message of whatever exception is in flight, for error texts. An engine
// that has gone is said in our words alone; what the bridge said about it
// goes to the engine's log.
QString currentExceptionText();
// True when the exception in flight means the engine has gone.
bool engineGone();

}  // namespace kx::office::uno_util
