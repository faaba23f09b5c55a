/*
 * Builds the threshold adjuster: a frame holding the fifteen threshold boxes from
 * buildThresholdBoxes, four step buttons beside each measure's row, and a bottom bar with the F12
 * button. Each step button reads every box text, lets SP_Rank_Step shift its own measure's ranks
 * by the button's delta, and writes that measure's ranks 1 to 5 back.
 */
#include "analysis/steps/rkarfms/FRM_RKARFMS4.h"

#include "shared/controls/ImText.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/ui/ClickableLabel.h"
#include "shared/ui/Form.h"

#include <QGroupBox>
#include <QPushButton>

namespace kx::rkarfms {

namespace {

constexpr int kWidth = 12900;
constexpr int kHeight = 4380;

}  // namespace

FRM_RKARFMS4::FRM_RKARFMS4(QWidget* parent)
    : SubScreen(parent, QStringLiteral("FRM_RKARFMS4"), kWidth, kHeight) {
    imgHDCopy = hardcopy::printerPicture(this, "imgHDCopy", {kWidth - 600, 60, 480, 480});
    Frame1 = ui::frame(this, "Frame1", QStringLiteral("RFＭ分析パラメータ"), {60, 600, kWidth - 120, 3120});
    boxes = buildThresholdBoxes(Frame1, {6, 6, 6});

    // Per row, left to right: 1up, 10up, 1Down, 10Down.
    const struct {
        Measure measure;
        int numbers[4];
    } rows[3] = {{Measure::R, {2, 4, 1, 3}}, {Measure::F, {8, 7, 6, 5}}, {Measure::M, {9, 10, 11, 12}}};
    static const char* const captions[4] = {"1up", "10up", "1Down", "10Down"};
    static const int deltas[4] = {1, 10, -1, -10};
    for (const auto& row : rows) {
        // Rows stack 720 apart by measure index, so R's buttons sit at 600, F's at 1320 and M's at
        // 2040.
        const int top = 600 + static_cast<int>(row.measure) * 720;
        for (int k = 0; k < 4; ++k) {
            const int n = row.numbers[k];
            QPushButton* b =
                ui::button(Frame1, QStringLiteral("Command%1").arg(n), QString::fromLatin1(captions[k]),
                           {kThresholdsRight + 150 + k * 900, top, 870, 330});
            // Slot 0 of Command is never filled; only 1 to 12 hold buttons.
            Command[static_cast<std::size_t>(n)] = b;
            const Measure m = row.measure;
            const int delta = deltas[k];
            // The measure and delta are captured by value, so each button keeps its own row and
            // step after the loop ends.
            connect(b, &QPushButton::clicked, this, [this, m, delta] {
                std::array<RankTexts, 3> ranks = boxes.texts();
                SP_Rank_Step(ranks[static_cast<std::size_t>(m)], delta);
                // Only the stepped measure's five boxes are rewritten; the other two rows keep
                // their texts as typed.
                for (int rank = 1; rank <= 5; ++rank)
                    boxes.box(m, rank)->setText(
                        ranks[static_cast<std::size_t>(m)][static_cast<std::size_t>(rank)]);
            });
        }
    }

    picRUN = ui::panel(this, "picRUN", {0, kHeight - 660, kWidth, 600});
    cmdF12 = ui::button(picRUN, "cmdF12", QStringLiteral("F12:前画面"), {kWidth - 2400, 90, 2100, 420});
    finishScreen();
}

// Focus starts in rank 5 of R, the leftmost box of the top row.
QWidget* FRM_RKARFMS4::firstFocus() const { return boxes.box(Measure::R, 5); }

}  // namespace kx::rkarfms
