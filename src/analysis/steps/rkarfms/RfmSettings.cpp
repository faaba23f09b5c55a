/*
 * Copies the RFM step's values between the analysis record and an RfmSettings, checks the base
 * date and thresholds, and applies fixed or stepped threshold changes. Tables of member pointers
 * map check boxes, list groups and measures to record fields, so loading and storing walk the same
 * fields in the same order. Loading keeps the struct's defaults where a stored value is not one of
 * its options, and storing writes every option back as text.
 */
#include "analysis/steps/rkarfms/RfmSettings.h"

#include "analysis/scoring/RfmRanks.h"

namespace kx::rkarfms {

namespace {

// The record's field of each output check box, in the boxes' order.
constexpr QString typAnalysisParam::*kOutputFields[kOutputs] = {
    &typAnalysisParam::strRfmWrtP100, &typAnalysisParam::strRfmWrtP200, &typAnalysisParam::strRfmWrtP250,
    &typAnalysisParam::strRfmWrtP300, &typAnalysisParam::strRfmWrtP310, &typAnalysisParam::strRfmWrtP400,
    &typAnalysisParam::strRfmWrtP410, &typAnalysisParam::strRfmWrtP500, &typAnalysisParam::strRfmWrtP510};
// Ordered A..E then unclassified, matching the listGroups indexes.
constexpr QString typAnalysisParam::*kGroupFields[kListGroups] = {
    &typAnalysisParam::strRfmOutGrA0, &typAnalysisParam::strRfmOutGrB0, &typAnalysisParam::strRfmOutGrC0,
    &typAnalysisParam::strRfmOutGrD0, &typAnalysisParam::strRfmOutGrE0, &typAnalysisParam::strRfmOutGrX0};
// Indexed by Measure: R 0, F 1, M 2.
constexpr VbStrings<kParamRanks> typAnalysisParam::*kRankFields[3] = {
    &typAnalysisParam::strRfmRanktiR, &typAnalysisParam::strRfmRanktiF, &typAnalysisParam::strRfmRanktiM};

// The option "1".."last" a stored value selects; the default for any other.
int optionOf(const QString& value, int last, int fallback) {
    // With last 3: "2" gives 2, while "4", "0", "" or "12" give the fallback.
    if (value.size() != 1 || value[0] < u'1' || value[0].unicode() > u'0' + last) return fallback;
    return value[0].unicode() - u'0';
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

QString trimBlanks(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from] == u' ')
        ++from;
    while (to > from && text[to - 1] == u' ')
        --to;
    return text.mid(from, to - from);
}

RfmSettings settingsFromRecord(const typAnalysisParam& p) {
    RfmSettings s;
    // Any value other than "1" selects entry 2.
    const std::size_t source = p.strSprKobSyKb == QStringLiteral("1") ? 1 : 2;
    // When the format selector is "2" the label stays empty; otherwise it reads like "name
    // (sheet)".
    if (p.strSprFormatS != QStringLiteral("2"))
        s.fileLabel =
            p.strSprGaiFnam[source] + QStringLiteral(" (") + p.strSprGaiShet[source] + QStringLiteral(")");
    s.baseDate = p.strRfmKijyunB;
    for (Measure m : kMeasures)
        for (std::size_t i = 1; i <= 5; ++i)
            s.rank(m)[i] = trimBlanks((p.*kRankFields[static_cast<int>(m)])[i]);
    // An invalid selector leaves paintGroup at X.
    if (const auto g = groupOfSelector(p.strRfmRanOptG)) s.paintGroup = *g;
    s.grid.SP_Grid_FromLetters(p.strRfmGrpAtiG);
    s.columns.load(p);
    for (int i = 0; i < kOutputs; ++i)
        s.outputs[static_cast<std::size_t>(i)] = p.*kOutputFields[i] == QStringLiteral("1");
    // Left chart 1..3 defaulting to 1; right chart 1..6 defaulting to 4.
    s.chartLeft = optionOf(p.strRfmWrtG200, 3, 1);
    s.chartRight = optionOf(p.strRfmWrtG300, 6, 4);
    s.listOrder = optionOf(p.strSprDeslSrt, 3, 1);
    for (int i = 0; i < kListGroups; ++i)
        s.listGroups[static_cast<std::size_t>(i)] = p.*kGroupFields[i] == QStringLiteral("1");
    return s;
}

void storeSettings(const RfmSettings& s, typAnalysisParam& p) {
    // fileLabel is not written back; thresholds are stored untrimmed.
    p.strRfmKijyunB = s.baseDate;
    for (Measure m : kMeasures)
        for (std::size_t i = 1; i <= 5; ++i)
            (p.*kRankFields[static_cast<int>(m)])[i] = s.rank(m)[i];
    p.strRfmRanOptG = selectorOf(s.paintGroup);
    s.grid.SP_Grid_ToLetters(p.strRfmGrpAtiG);
    for (int i = 0; i < kOutputs; ++i)
        p.*kOutputFields[i] = flag(s.outputs[static_cast<std::size_t>(i)]);
    p.strRfmWrtG200 = QString::number(s.chartLeft);
    p.strRfmWrtG300 = QString::number(s.chartRight);
    p.strSprDeslSrt = QString::number(s.listOrder);
    for (int i = 0; i < kListGroups; ++i)
        p.*kGroupFields[i] = flag(s.listGroups[static_cast<std::size_t>(i)]);
    s.columns.store(p, true);
}

std::optional<RankFault> SP_Rank_Check(qint64 baseDate, const std::array<RankTexts, 3>& ranks) {
    // A missing date fails before any threshold is read; rank 0 sends the focus to the date box.
    if (baseDate == 0) return RankFault{QStringLiteral("指定してください"), ui::Icon::None, Measure::R, 0};
    // R grows from rank 5 to rank 2, F and M fall; equal neighbours fail.
    for (Measure m : kMeasures) {
        const RankTexts& t = ranks[static_cast<std::size_t>(m)];
        // Compares pairs (3,2), (4,3) and (5,4), measures in R, F, M order, and stops at the first
        // failure. With R ranks 5..2 of 30, 60, 90, 180 no pair fails; if R rank 3 were 200, 200
        // >= 180 fails and the focus goes to rank 2.
        for (int rank = 3; rank <= 5; ++rank) {
            const double higher = scoring::leadingNumber(t[static_cast<std::size_t>(rank)]);
            const double lower = scoring::leadingNumber(t[static_cast<std::size_t>(rank - 1)]);
            const bool fails = m == Measure::R ? higher >= lower : higher <= lower;
            if (fails) {
                const QString second = m == Measure::R ? QStringLiteral("大きな値を設定してください")
                                                       : QStringLiteral("小さな値を設定してください");
                // The rank is written as a full-width digit, such as "ランク３より".
                const QString first = QStringLiteral("ランク%1より").arg(QChar(u'０' + rank));
                // The failing pair's lower rank gets the focus.
                return RankFault{first + QChar(u'\r') + second, ui::Icon::Critical, m, rank - 1};
            }
        }
    }
    return std::nullopt;
}

void applyFixedSet(const FixedSet& set, std::array<RankTexts, 3>& ranks) {
    RankTexts& t = ranks[static_cast<std::size_t>(set.measure)];
    // values run rank 5 first, so the sample R set puts "30" in rank 5 and "180" in rank 1.
    for (std::size_t k = 0; k < 5; ++k)
        t[5 - k] = QString::fromLatin1(set.values[k]);
}

}  // namespace kx::rkarfms

namespace kx::rkarfms {

void SP_Rank_Step(RankTexts& ranks, int delta) {
    // Rank 1 is not stepped; after rank 2 the unsigned counter drops to 1 and the loop ends.
    for (std::size_t rank = 5; rank >= 2; --rank) {
        double value = scoring::leadingNumber(ranks[rank]) + delta;
        // Only downward steps are clamped; for example "5" with delta -10 becomes 0, while upward
        // steps have no cap.
        if (delta < 0 && value < 0) value = 0;
        // Up to 15 significant digits gives plain text, such as 30 + 1 written as "31".
        ranks[rank] = QString::number(value, 'g', 15);
    }
    ranks[1] = ranks[2];
}

}  // namespace kx::rkarfms
