/*
 * Lays out the 3 × 5 threshold boxes with rank headings, row headings, unit captions and captions
 * naming the rank each range continues. buildThresholdBoxes fills the r, f and m arrays by rank
 * 1..5, with rank 5 in the left column. box, texts and setTexts read and write through those
 * arrays, so they need a ThresholdBoxes built by buildThresholdBoxes.
 */
#include "analysis/steps/rkarfms/ThresholdBoxes.h"

#include "shared/controls/ImText.h"
#include "shared/ui/Form.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

namespace kx::rkarfms {

namespace {

// The threshold columns: rank 5 at the left.
constexpr int kRankLeft = 420, kRankPitch = 1740, kBoxWidth = 780, kRowTop = 600, kRowPitch = 720;

const QColor kLightYellow(255, 255, 192);

// The unit text beside a box, by measure and rank.
QString unitText(Measure m, int rank) {
    static const char16_t* const inside[3] = {u"日以内", u"回以上", u"千円以上"};
    static const char16_t* const last[3] = {u"日超", u"回未満", u"千円未満"};
    // Rank 1 is open-ended, so it takes the beyond word: R rank 1 reads "日超", the other R ranks
    // "日以内".
    return QString::fromUtf16((rank == 1 ? last : inside)[static_cast<int>(m)]);
}

// Under the boxes of ranks 4 to 2: which rank's range the box continues.
QString beyondText(Measure m, int rank) {
    // For example F rank 3 gives "ランク４未満", R rank 2 "ランク３超".
    return QStringLiteral("ランク") + QChar(u'０' + rank + 1) +
           (m == Measure::R ? QStringLiteral("超") : QStringLiteral("未満"));
}

}  // namespace

controls::ImText* ThresholdBoxes::box(Measure measure, int rank) const {
    const auto& boxes = measure == Measure::R ? r : measure == Measure::F ? f : m;
    return boxes[static_cast<std::size_t>(rank)];
}

std::array<RankTexts, 3> ThresholdBoxes::texts() const {
    std::array<RankTexts, 3> ranks;
    for (Measure measure : kMeasures)
        for (int rank = 1; rank <= 5; ++rank)
            ranks[static_cast<std::size_t>(measure)][static_cast<std::size_t>(rank)] =
                box(measure, rank)->text();
    return ranks;
}

void ThresholdBoxes::setTexts(const std::array<RankTexts, 3>& ranks) const {
    for (Measure measure : kMeasures)
        for (int rank = 1; rank <= 5; ++rank)
            box(measure, rank)
                ->setText(ranks[static_cast<std::size_t>(measure)][static_cast<std::size_t>(rank)]);
}

ThresholdBoxes buildThresholdBoxes(QWidget* frame, const std::array<int, 3>& typingLimits) {
    ThresholdBoxes b;
    static const char16_t* const rankHeads[5] = {u"ランク５", u"ランク４", u"ランク３", u"ランク２",
                                                 u"ランク１"};
    // Column c shows rank 5 - c, so rank 5 is on the left.
    for (int c = 0; c < 5; ++c)
        ui::label(frame, QStringLiteral("Label14_%1").arg(c), QString::fromUtf16(rankHeads[c]),
                  {kRankLeft + c * kRankPitch, 300, 0, 0});
    static const char16_t* const rowHeads[3] = {u"Ｒ", u"Ｆ", u"Ｍ"};
    // Label14_0..4 are the rank headings; each measure then adds 5 unit and 3 beyond labels, so R
    // uses 5..12, F 13..20 and M 21..28.
    int unitIndex = 5;
    for (Measure m : kMeasures) {
        const auto k = static_cast<int>(m);
        // Rows sit at 600, 1320 and 2040 twips for R, F and M.
        const int top = kRowTop + k * kRowPitch;
        ui::label(frame, QStringLiteral("Label11_%1").arg(k + 1), QString::fromUtf16(rowHeads[k]),
                  {150, top + 30, 0, 0});
        auto& boxes = m == Measure::R ? b.r : m == Measure::F ? b.f : b.m;
        const char* const name = m == Measure::R   ? "txtPrmR_%1"
                                 : m == Measure::F ? "txtPrmF_%1"
                                                   : "txtPrmM_%1";
        for (int c = 0; c < 5; ++c) {
            const int rank = 5 - c;
            const int left = kRankLeft + c * kRankPitch;
            auto* box = ui::textBox(frame, QString::asprintf(name, rank), {left, top, kBoxWidth, 330});
            // The typing limit is per measure, indexed in R, F, M order.
            box->setTypingLimit(typingLimits[static_cast<std::size_t>(k)]);
            box->setAlignment(Qt::AlignRight);
            // Only the rank 1 box gets the light yellow background.
            if (rank == 1) {
                QPalette p = box->palette();
                p.setColor(QPalette::Base, kLightYellow);
                box->setPalette(p);
            }
            boxes[static_cast<std::size_t>(rank)] = box;
            ui::label(frame, QStringLiteral("Label14_%1").arg(unitIndex++), unitText(m, rank),
                      {left + kBoxWidth + 30, top + 30, 0, 0});
            // Ranks 5 and 1 have no caption beneath their box.
            if (rank >= 2 && rank <= 4)
                ui::label(frame, QStringLiteral("Label14_%1").arg(unitIndex++), beyondText(m, rank),
                          {left + 60, top + 345, 0, 0});
        }
    }
    // Explanatory captions for the three measures, in a line below the M row.
    ui::label(frame, "Label11_0", QStringLiteral("R（recency：最終来店日時）"), {150, 2760, 0, 0});
    ui::label(frame, "Label3_0", QStringLiteral("F（frequency：利用回数）"), {3240, 2760, 0, 0});
    ui::label(frame, "Label3_1", QStringLiteral("M（monetary：累計購買額）"), {6060, 2760, 0, 0});
    return b;
}

}  // namespace kx::rkarfms
