#pragma once
// The source-file step in-process: a data folder, a record written to its
// parameter file, the step opened as its program opens it, and hand-overs
// and engine checks recorded instead of carried out.

#include "support/StepTestSupport.h"

#include "analysis/params/ParamFile.h"
#include "analysis/steps/rkasrcf/FRM_RKASRCF1.h"
#include "shared/controls/ImText.h"
#include "shared/excel/ExcelGuard.h"
#include "shared/launch/Shell.h"
#include "shared/startup/SysCm.h"
#include "shared/ui/KeyScript.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

namespace kx::test {

class RkasrcfStep : public StepTest {
protected:
    void SetUp() override {
        StepTest::SetUp();
        excel::guard::Probes probes;
        probes.isInstalled = [this] { return engine && excel::guard::realProbes().isInstalled(); };
        previousProbes = excel::guard::setProbes(probes);
    }
    void TearDown() override {
        excel::guard::setProbes(previousProbes);
        StepTest::TearDown();
    }
    // A record of the format and amount choice, with two file names.
    static typAnalysisParam record(const char* format, const char* kobSyKb, const QString& file1 = QString(),
                                   const QString& file2 = QString()) {
        typAnalysisParam p;
        SP_Param_Init(p);
        p.strSprFormatS = QString::fromUtf8(format);
        p.strSprKobSyKb = QString::fromUtf8(kobSyKb);
        p.strSprGaiFnam[1] = file1;
        p.strSprGaiFnam[2] = file2;
        return p;
    }
    std::unique_ptr<rkasrcf::FRM_RKASRCF1> open(const typAnalysisParam& p) {
        return openStep<rkasrcf::FRM_RKASRCF1>(p);
    }
    // A file that exists, with some bytes in it.
    QString someFile(const char* name) const {
        const QString path = appData.root() + QStringLiteral("/") + QString::fromUtf8(name);
        writeBytes(path, "a,b\r\n");
        return path;
    }

    excel::guard::Probes previousProbes;
    bool engine = true;
};

inline const QString kNoEngine = QStringLiteral(
    "Excelがインスツールされていない、または\r"
    "Excelのバージョンを認識できません。\r"
    "この処理は実行できません。");

}  // namespace kx::test
