#pragma once
// The ground of the tools' job tests with the engine: the office guard finds
// an office and none of the user's, the programs' folder is the build's (its
// templates), the caller is RKAMENU, and every engine is noted for the end check.

#include "support/OfficeTestEnv.h"
#include "support/ToolTestSupport.h"

#include "shared/excel/ExcelGuard.h"
#include "shared/paths/Paths.h"
#include "shared/startup/ReturnTable.h"

namespace kx::test {

class ToolJobTest : public ToolTest {
protected:
    explicit ToolJobTest(const char* toolId) : toolId_(QLatin1String(toolId)) {}
    void SetUp() override {
        ToolTest::SetUp();
        excel::guard::Probes probes;
        probes.isInstalled = [] { return true; };
        probes.isRunning = [] { return false; };
        excel::guard::setProbes(probes);
        setProgramFolder(QStringLiteral(SUITE_PROGRAM_DIR "/"));
        ASSERT_TRUE(startup::modori::set(appData.tools(), QStringLiteral("RKAMENU"), toolId_));
    }
    void TearDown() override {
        OfficeEnvironment::noteEngine();
        setProgramFolder(QString());
        excel::guard::setProbes(excel::guard::realProbes());
        ToolTest::TearDown();
    }

private:
    QString toolId_;
};

}  // namespace kx::test
