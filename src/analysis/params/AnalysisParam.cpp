/*
 * Keeps the running program's analysis record and its two work file names as function-local
 * statics, built on first use. It also resets a record to its defaults, finds a column title's
 * position, and checks a result book name against the source files. analysisParam fills its record
 * once through SP_Param_Init, so the record holds defaults until something reads a parameter file
 * into it.
 */
#include "analysis/params/AnalysisParam.h"

#include "shared/paths/Paths.h"

#include <algorithm>

namespace kx {

namespace {

typAnalysisParam initialRecord() {
    typAnalysisParam p;
    SP_Param_Init(p);
    return p;
}

// Starts at 1, so element 0 of each 1-based array keeps whatever it held.
template <std::size_t N>
void clear(std::array<QString, N>& a, const QString& value = QString()) {
    for (std::size_t i = 1; i < N; ++i)
        a[i] = value;
}

}  // namespace

typAnalysisParam& analysisParam() {
    // Built once, on the first call; later calls return the same object.
    static typAnalysisParam record = initialRecord();
    return record;
}

SourceStrings& strWrkFile() {
    static SourceStrings files;
    return files;
}

// strSprKobSyKb and the sheet and column counts and names (intSprGaiSheS, strSprGaiSheN,
// intSprGaiRetS, strSprGaiRetN) are not touched. The string fields that hold column positions
// become "0", and the others become empty.
void SP_Param_Init(typAnalysisParam& p) {
    const QString zero = QStringLiteral("0");
    p.strSprVerSion = QStringLiteral("V1.0");
    p.strSprParmNam.clear();
    p.strSprFormatS.clear();
    for (auto* a : {&p.strSprGaiFnam, &p.strSprSentoTt, &p.strSprGaiShet, &p.strSprKtKeyD1, &p.strSprKtKeyD2,
                    &p.strSprKtKeyD3})
        clear(*a);
    for (auto* a : {&p.intSprKtKeyD1, &p.intSprKtKeyD2, &p.intSprKtKeyD3})
        clear(*a, zero);
    p.strSprRetSi20.clear();
    p.strSprRetSi30.clear();
    p.intSprRetSi20 = zero;
    p.intSprRetSi30 = zero;
    p.intRtaM1TitSu = 0;
    clear(p.strRtaM1Title);
    clear(p.strRtaM1Sitei);
    clear(p.intRtaM1Sitei, zero);
    clear(p.strSprDecRotP);
    for (auto* s : {&p.strSprDeslBun, &p.strSprDeslGrf, &p.strSprDeslKit, &p.strSprDeslSrt})
        s->clear();
    p.strRfmRfmHizk.clear();
    p.intRfmRfmHizk = 0;
    p.strRfmKijyunB.clear();
    clear(p.strRfmRanktiR);
    clear(p.strRfmRanktiF);
    clear(p.strRfmRanktiM);
    p.strRfmRanOptG.clear();
    clear(p.strRfmGrpAtiG);
    for (auto* s : {&p.strRfmWrtP100, &p.strRfmWrtP200, &p.strRfmWrtP250, &p.strRfmWrtP300, &p.strRfmWrtP310,
                    &p.strRfmWrtP400, &p.strRfmWrtP410, &p.strRfmWrtP500, &p.strRfmWrtP510, &p.strRfmWrtG200,
                    &p.strRfmWrtG300, &p.strRfmOutGrA0, &p.strRfmOutGrB0, &p.strRfmOutGrC0, &p.strRfmOutGrD0,
                    &p.strRfmOutGrE0, &p.strRfmOutGrX0, &p.strSprOutBokN})
        s->clear();
}

int SP_Column_Index(const typAnalysisParam& p, int side, const QString& title) {
    // Only sides 1 (customer) and 2 (purchase) exist; any other side gives 0.
    if (side < 1 || side > kParamSources) return 0;
    // The stored count is clamped to 0..255, so the loop stays inside the name array: a count of
    // 300 scans 255 titles, and -1 scans none and returns 0.
    const int n = std::clamp<int>(p.intSprGaiRetS[side], 0, kParamNames);
    for (int i = 1; i <= n; ++i)
        if (p.strSprGaiRetN[side][i] == title) return i;
    return 0;
}

bool resultReplacesAny(const QString& outBook, const QStringList& files) {
    // The typed name is first turned into the book path that would be written, and each file is
    // compared with that path. An empty list gives false.
    const QString result = resultBookPath(outBook);
    for (const QString& f : files)
        if (isSameFile(result, f)) return true;
    return false;
}

}  // namespace kx
