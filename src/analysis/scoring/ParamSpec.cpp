/*
 * Turns the analysis parameter record into the import's settings and the RFM settings. Every
 * column the import reads goes through columnPosition, so a stored position in 1..255 wins over a
 * title lookup. The record's per-side arrays are read from index 1 or 2, while the spec's arrays
 * are filled from index 0.
 */
#include "analysis/scoring/ParamSpec.h"

#include "shared/text/TextHelpers.h"

#include <algorithm>

namespace kx::scoring {

int columnPosition(const typAnalysisParam& p, const QString& storedPosition, const QString& title, int side) {
    const int stored = SP_CLng(storedPosition);
    // A stored position of 0, or one beyond kMaxFields such as 300, falls through to the title.
    if (stored >= 1 && stored <= kMaxFields) return stored;
    return title.isEmpty() ? 0 : SP_Column_Index(p, side, title);
}

ImportSpec importSpecFrom(const typAnalysisParam& p, RunKind kind, const SourceStrings& workFiles) {
    ImportSpec s;
    s.kind = kind;
    // Only the value "1" gives one-file mode; any other text, the empty one included, reads
    // purchases from work file 2.
    s.twoFiles = p.strSprKobSyKb != QStringLiteral("1");
    for (int side = 1; side <= 2; ++side) {
        const auto i = static_cast<std::size_t>(side - 1);
        const auto si = static_cast<std::size_t>(side);
        s.workFile[i] = workFiles[si];
        s.titleLine[i] = p.strSprSentoTt[si] == QStringLiteral("1");
        const QString* titles[3] = {&p.strSprKtKeyD1[si], &p.strSprKtKeyD2[si], &p.strSprKtKeyD3[si]};
        const QString* positions[3] = {&p.intSprKtKeyD1[si], &p.intSprKtKeyD2[si], &p.intSprKtKeyD3[si]};
        for (std::size_t k = 0; k < 3; ++k) {
            s.keys[i][k].used = !titles[k]->isEmpty();
            // An unused key keeps position 0, so its field reads empty and the import puts "D" in
            // its place.
            if (s.keys[i][k].used) s.keys[i][k].position = columnPosition(p, *positions[k], *titles[k], side);
        }
    }
    // Amount, quantity and date are looked up on the purchase side: work file 2 in two-file mode,
    // else work file 1.
    const int amountSide = s.twoFiles ? 2 : 1;
    s.amountPosition = columnPosition(p, p.intSprRetSi20, p.strSprRetSi20, amountSide);
    s.hasQuantity = !p.strSprRetSi30.isEmpty();
    if (s.hasQuantity) s.quantityPosition = columnPosition(p, p.intSprRetSi30, p.strSprRetSi30, amountSide);
    if (kind == RunKind::Rfm)
        s.datePosition = columnPosition(p, QString::number(p.intRfmRfmHizk), p.strRfmRfmHizk, amountSide);
    // The clamp keeps the loop inside the stored title arrays, even when the count is negative or
    // too large.
    const int outputs = std::clamp<int>(p.intRtaM1TitSu, 0, kParamOutCols);
    for (int n = 1; n <= outputs; ++n) {
        const auto ni = static_cast<std::size_t>(n);
        const int pos = columnPosition(p, p.intRtaM1Sitei[ni], p.strRtaM1Sitei[ni], 1);
        // Positions 3, 5, 3 give the list {3, 5}, in first-seen order; an unresolved position 0 is
        // kept once, like any other position.
        if (std::find(s.outputPositions.begin(), s.outputPositions.end(), pos) == s.outputPositions.end())
            s.outputPositions.push_back(pos);
    }
    return s;
}

RfmSettings rfmSettingsFrom(const typAnalysisParam& p) {
    RfmSettings s;
    s.baseDate = p.strRfmKijyunB;
    for (std::size_t i = 0; i < 5; ++i) {
        s.rankR[i] = p.strRfmRanktiR[i + 1];
        s.rankF[i] = p.strRfmRanktiF[i + 1];
        s.rankM[i] = p.strRfmRanktiM[i + 1];
    }
    for (std::size_t i = 0; i < kCellCount; ++i)
        s.groups[i] = p.strRfmGrpAtiG[i + 1];
    return s;
}

}  // namespace kx::scoring
