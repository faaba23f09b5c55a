#pragma once
// The progress window of a run (FRM_RKARRUN1 / FRM_RKADRUN1): a title band,
// one line per phase (phase text, count, and in the RFM run the start time),
// a status bar with the date and the time. It has no button: keys do nothing
// and it cannot be closed by its frame, so a run cannot be cancelled.

#include "analysis/scoring/RunProgress.h"

#include <QList>
#include <QWidget>

class QLabel;
class QStatusBar;

namespace kx::run {

struct RunWindowLayout {
    QString objectName;  // "FRM_RKARRUN1"
    QString caption;     // "(RKARRUN1) "
    QString title;
    QString subtitle;  // empty: none
    int lines = 0;
    bool withTime = false;
};

RunWindowLayout rfmWindowLayout();
RunWindowLayout decileWindowLayout();

class RunWindow : public QWidget, public scoring::PhaseLines {
public:
    explicit RunWindow(const RunWindowLayout& layout, QWidget* parent = nullptr);

    // Opens the next line; 0 once every line is in use.
    int openLine(const QString& phaseText) override;
    void showText(int line, const QString& text) override;
    int phaseNo() const { return intPhaseNo_; }
    // Lets the next close go through (the end routines unload the window).
    void allowClose() { closing_ = true; }

    QList<QLabel*> lblPas, lblKen, lblTim;  // index 1..lines (element 0 unused, lblTim(0) never shown)

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tick();
    RunWindowLayout layout_;
    int intPhaseNo_ = 0;
    bool closing_ = false;
    QLabel* date_ = nullptr;
    QLabel* time_ = nullptr;
};

}  // namespace kx::run
