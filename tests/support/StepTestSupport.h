#pragma once
// A wizard step in-process: a data folder, the record written to and read
// from its parameter file, the step opened as its program opens it, and
// hand-overs recorded instead of carried out.

#include "support/Fixtures.h"
#include "support/StartupTestSupport.h"

#include "analysis/params/ParamFile.h"
#include "analysis/steps/frame/StepScreen.h"
#include "shared/launch/Shell.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <memory>

namespace kx::test {

// A step over the record read anew, filled and shown, with no event let run since.
template <class Step>
std::unique_ptr<Step> loadStep() {
    analysisParam() = typAnalysisParam{};
    SP_Param_Init(analysisParam());
    auto step = std::make_unique<Step>();
    step->SP_Screen_Load();
    step->show();
    return step;
}

// A step as its program starts it over the record read anew: filled, shown,
// active, focused.
template <class Step>
std::unique_ptr<Step> openStepAsStarted() {
    auto step = loadStep<Step>();
    step->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(step.get()));
    if (QWidget* first = step->firstFocus()) first->setFocus();
    return step;
}

// Closes the window as the window manager's close button does.
inline void closeByFrame(QWidget* w) {
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(w, &close);
}

class StepTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetSysCm();
        SysCm::strDataFolder = appData.analysis();
        QDir().mkpath(appData.analysis());
        previousHandOver_ =
            launch::setHandOver([this](const QString& id, launch::AfterStart) { handedTo << id; });
    }
    void TearDown() override { launch::setHandOver(previousHandOver_); }

    QString data(const char* name) const { return appData.analysis() + QString::fromUtf8(name); }
    QString paramPath() const { return data("RKAV000.RKA"); }
    void writeParams(const typAnalysisParam& p) const {
        QString to = paramPath(), result;
        typAnalysisParam copy = p;
        SP_FileIo_Syori(QStringLiteral("WRT"), to, result, copy);
        ASSERT_EQ(result, QStringLiteral("OK"));
    }
    typAnalysisParam written() const {
        typAnalysisParam p;
        SP_Param_Init(p);
        QString from = paramPath(), result;
        SP_FileIo_Syori(QStringLiteral("RED"), from, result, p);
        EXPECT_EQ(result, QStringLiteral("OK"));
        return p;
    }
    // F12 once the parameter file cannot be replaced (a folder stands in its
    // place): the writer's message alone, nothing started, the step usable.
    void expectAFailedWriteStays(const steps::StepScreen& s) {
        messages.clear();
        ASSERT_TRUE(QDir().mkpath(paramPath()));
        ASSERT_TRUE(ui::playKeys(QStringLiteral("F12")));
        EXPECT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(handedTo.isEmpty());
        EXPECT_TRUE(s.isVisible());
        EXPECT_TRUE(s.isEnabled());
        EXPECT_FALSE(s.busy());
    }
    // The step over the record, as its program starts it: filled, shown, active.
    template <class Step>
    std::unique_ptr<Step> openStep(const typAnalysisParam& p) {
        writeParams(p);
        return openStepAsStarted<Step>();
    }

    TempAppData appData;
    TempHome home;
    ui::ScriptedMessages messages;
    QStringList handedTo;

private:
    launch::HandOver previousHandOver_;
};

}  // namespace kx::test
