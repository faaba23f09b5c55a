// Every wizard step's screens with their captions whole and their controls
// inside their frames.

#include "support/CaptionFit.h"
#include "support/StepTestSupport.h"

#include "analysis/steps/rkabook/FRM_RKABOOK1.h"
#include "analysis/steps/rkadfmt/FRM_RKADFMT1.h"
#include "analysis/steps/rkadout/FRM_RKADOUT1.h"
#include "analysis/steps/rkaflds/FRM_RKAFLDS1.h"
#include "analysis/steps/rkahead/FRM_RKAHEAD1.h"
#include "analysis/steps/rkarfms/FRM_RKARFMS1.h"
#include "analysis/steps/rkarfms/FRM_RKARFMS2.h"
#include "analysis/steps/rkarfms/FRM_RKARFMS4.h"
#include "analysis/steps/rkarfms/FRM_RKARFMSA.h"
#include "analysis/steps/rkashet/FRM_RKASHET1.h"
#include "analysis/steps/rkasrcf/FRM_RKASRCF1.h"

#include <QListWidget>
#include <QTreeWidget>
#include <functional>
#include <memory>

using namespace kx;

namespace {

// Uses the StepTest setup unchanged.
class StepCaptions : public test::StepTest {};

// Each screen hidden again after its check, so the next one is seen alone.
void expectCaptionsFit(QWidget* screen) {
    test::expectCaptionsFit(screen);
    screen->hide();
}

TEST_F(StepCaptions, EveryCaptionFitsItsControl) {
    // The frame's texts depend on SysCm::strAnaKind at construction, so every screen is built and
    // checked under both kinds.
    for (const char* kind : {"1", "2"}) {
        SysCm::strAnaKind = QString::fromLatin1(kind);
        const struct {
            const char* screen;
            std::function<QWidget*()> make;
        } screens[] = {
            {"RKADFMT1", [] { return new rkadfmt::FRM_RKADFMT1; }},
            {"RKADFMT2", [] { return new rkadfmt::FRM_RKADFMT2; }},
            {"RKASRCF1", [] { return new rkasrcf::FRM_RKASRCF1; }},
            {"RKASHET1", [] { return new rkashet::FRM_RKASHET1; }},
            {"RKAHEAD1", [] { return new rkahead::FRM_RKAHEAD1; }},
            {"RKAFLDS1", [] { return new rkaflds::FRM_RKAFLDS1; }},
            {"RKADOUT1", [] { return new rkadout::FRM_RKADOUT1; }},
            {"RKABOOK1", [] { return new rkabook::FRM_RKABOOK1; }},
        };
        for (const auto& s : screens) {
            SCOPED_TRACE(std::string(s.screen) + " kind " + kind);
            // Each screen is deleted at the end of its iteration.
            std::unique_ptr<QWidget> screen(s.make());
            expectCaptionsFit(screen.get());
        }
    }
    // The RFM screens come from one FRM_RKARFMS1: output() gives its output screen, and the two
    // further screens take it as their argument.
    rkarfms::FRM_RKARFMS1 first;
    {
        SCOPED_TRACE("RKARFMS1");
        expectCaptionsFit(&first);
    }
    {
        SCOPED_TRACE("RKARFMSA");
        expectCaptionsFit(first.output());
    }
    {
        SCOPED_TRACE("RKARFMS2");
        expectCaptionsFit(new rkarfms::FRM_RKARFMS2(&first));
    }
    {
        SCOPED_TRACE("RKARFMS4");
        expectCaptionsFit(new rkarfms::FRM_RKARFMS4(&first));
    }
}

// The controls in the order Tab visits them from the screen's first one.
QList<QWidget*> tabWalk(const steps::StepScreen& screen) {
    QList<QWidget*> walk;
    // Follows the focus chain from firstFocus until it ends or returns to a widget already seen,
    // keeping only widgets that accept Tab focus; those are the ones the Tab key would visit.
    for (QWidget* w = screen.firstFocus(); w && !walk.contains(w); w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus) walk << w;
    return walk;
}

TEST_F(StepCaptions, TabRunsDownEachFrameAndAcrossFramesSideBySide) {
    // The output choices: the left half whole, then the customer list's frame.
    rkarfms::FRM_RKARFMS1 first;
    // Frame3 holds the customer list on the right and Frame7 the left half. The last left stop
    // must come before the first right one.
    const QList<QWidget*> walk = tabWalk(*first.output());
    const QWidget* right = first.output()->Frame3;
    qsizetype firstRight = -1, lastLeft = -1;
    for (qsizetype i = 0; i < walk.size(); ++i) {
        const bool inRight = right->isAncestorOf(walk[i]);
        if (inRight && firstRight < 0) firstRight = i;
        // A widget counts as left only if it is inside Frame7 and not inside Frame3.
        if (!inRight && first.output()->Frame7->isAncestorOf(walk[i])) lastLeft = i;
    }
    ASSERT_GE(firstRight, 0);
    EXPECT_LT(lastLeft, firstRight) << walk[lastLeft]->objectName().toStdString();

    // The sheet step: the sheet, how its first row is read, its preview.
    rkashet::FRM_RKASHET1 sheets;
    const QList<QWidget*> order = tabWalk(sheets);
    // Both source areas, 1 and 2, of the sheet step.
    for (int i = 1; i <= 2; ++i) {
        const steps::SourceArea& a = sheets.area[i];
        const qsizetype list = order.indexOf(static_cast<QWidget*>(a.List1));
        ASSERT_GE(list, 0);
        // Guards the two indexes read next.
        ASSERT_LT(list + 2, order.size());
        EXPECT_EQ(order[list + 1], static_cast<QWidget*>(a.chkSprSentoTt));
        EXPECT_EQ(order[list + 2], static_cast<QWidget*>(a.ListView1));
    }
}

}  // namespace
