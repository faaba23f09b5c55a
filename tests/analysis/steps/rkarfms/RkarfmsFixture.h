#pragma once
// The RFM setting step over a record in a data folder: the record both
// screen tests start from, and the moves they share.

#include "support/StepTestSupport.h"

#include "analysis/steps/rkarfms/FRM_RKARFMS1.h"
#include "analysis/steps/rkarfms/FRM_RKARFMSA.h"
#include "platform/app/Clock.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QTest>

namespace kx::rkarfms {

class Rkarfms : public test::StepTest {
protected:
    void TearDown() override {
        app::setFixedNow(std::nullopt);
        StepTest::TearDown();
    }
    // A record with a date, the sample thresholds and the parameter sheet, so
    // both checks pass; columns A, B, C in source 1.
    static typAnalysisParam passing() {
        typAnalysisParam p;
        SP_Param_Init(p);
        p.strSprFormatS = QStringLiteral("1");
        p.strSprKobSyKb = QStringLiteral("2");
        p.strSprGaiFnam[2] = QStringLiteral("/data/明細.xls");
        p.strSprGaiShet[2] = QStringLiteral("明細");
        p.intSprGaiRetS[1] = 3;
        for (std::size_t j = 1; j <= 3; ++j)
            p.strSprGaiRetN[1][j] = QString(QChar(u'A' + static_cast<int>(j) - 1));
        p.strRfmKijyunB = QStringLiteral("20100331");
        RfmSettings sample = settingsFromRecord(p);
        for (const FixedSet& set : kSampleSet)
            applyFixedSet(set, sample.ranks);
        for (std::size_t i = 1; i <= 5; ++i) {
            p.strRfmRanktiR[i] = sample.rank(Measure::R)[i];
            p.strRfmRanktiF[i] = sample.rank(Measure::F)[i];
            p.strRfmRanktiM[i] = sample.rank(Measure::M)[i];
        }
        p.strRfmWrtP100 = QStringLiteral("1");
        return p;
    }
    std::unique_ptr<FRM_RKARFMS1> open(const typAnalysisParam& p) { return openStep<FRM_RKARFMS1>(p); }
    // F12 on the first screen, the output screen then active.
    static void toOutput(FRM_RKARFMS1& s) {
        ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
        ASSERT_TRUE(s.isHidden());
        ASSERT_TRUE(s.output()->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(s.output()));
    }
    static void moveOver(QWidget* cell, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
        const QPointF at(cell->width() / 2.0, cell->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, cell->mapToGlobal(at), Qt::NoButton, buttons, keys);
        QApplication::sendEvent(cell, &move);
    }
    // As the window manager's close button delivers it.
    static void closeByFrame(QWidget* w) {
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::instance()->notify(w, &close);
    }
};

}  // namespace kx::rkarfms
