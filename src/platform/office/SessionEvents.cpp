// The engine's own pending work done before a call that changes the view: a
// sheet shown a moment ago leaves an event behind, and switching away from
// it before that event has run can end the engine.
#include "platform/office/Session.h"
#include "platform/office/SessionState.h"
#include "platform/office/UnoUtil.h"

#include <com/sun/star/awt/XToolkitExperimental.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>

namespace kx::office {

using namespace css;
using css::uno::Reference;
using css::uno::UNO_QUERY;

void Session::processEngineEvents() {
    if (!isRunning() || !d_->context.is()) return;
    try {
        Reference<awt::XToolkitExperimental> toolkit(
            d_->context->getServiceManager()->createInstanceWithContext(
                uno_util::A("com.sun.star.awt.Toolkit"), d_->context),
            UNO_QUERY);
        if (toolkit.is()) toolkit->processEventsToIdle();
    } catch (...) {
        // The call that follows reports an engine that has gone.
    }
}

}  // namespace kx::office
