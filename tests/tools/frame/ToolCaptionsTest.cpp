// Every tool's screen with its captions whole and its controls inside their frames.

#include "support/CaptionFit.h"
#include "tools/ToolTestSupport.h"

#include "tools/xascsvb/Frm_XASCSVB.h"
#include "tools/xaslist/Frm_XASLIST.h"
#include "tools/xasmrge/Frm_XASMRGE.h"
#include "tools/xasnomc/Frm_XASNOMC.h"
#include "tools/xaspage/Frm_XASPAGE.h"
#include "tools/xaspclr/Frm_XASPCLR.h"
#include "tools/xasprnt/Frm_XASPRNT.h"

#include <functional>
#include <memory>

using namespace kx;

namespace {

class ToolCaptions : public test::ToolTest {};

TEST_F(ToolCaptions, EveryCaptionFitsItsControl) {
    const struct {
        const char* screen;
        std::function<QWidget*()> make;
    } screens[] = {
        {"XASCSVB", [] { return new xascsvb::FRM_XASCSVB1; }},
        {"XASLIST", [] { return new xaslist::FRM_XASLIST1; }},
        {"XASMRGE", [] { return new xasmrge::FRM_XASMRGE1; }},
        {"XASMRGE help", [] { return new xasmrge::FRM_XASMRGE1_HELP; }},
        {"XASNOMC", [] { return new xasnomc::FRM_XASNOMC1; }},
        {"XASPAGE", [] { return new xaspage::FRM_XASPAGE1; }},
        {"XASPCLR", [] { return new xaspclr::FRM_XASPCLR1; }},
        {"XASPRNT", [] { return new xasprnt::FRM_XASPRNT1; }},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.screen);
        std::unique_ptr<QWidget> screen(s.make());
        test::expectCaptionsFit(screen.get());
    }
}

}  // namespace
