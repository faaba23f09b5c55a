#pragma once
// The third wizard step for workbook sources: the sheet of each book and
// whether its first row holds the titles; the sheets exported as work files.
//
// The books are read for the previews on a reading thread, one reading at a
// time, while the screen stays shown and answers keys under the wait cursor;
// each preview is filled as its book arrives. The engine is connected on the
// program's own thread when the screen is filled (the check that it is
// there), so the reading thread only talks to it; and it is used by one
// thread at a time: F12 and the hand-over wait for the reading under way
// before they use the engine or end it.

#include "analysis/steps/frame/SourceStep.h"

#include <array>
#include <optional>
#include <thread>

namespace kx::rkashet {

class FRM_RKASHET1 : public steps::SourceStep {
    Q_OBJECT
public:
    explicit FRM_RKASHET1(QWidget* parent = nullptr);
    ~FRM_RKASHET1() override;

    void SP_Screen_Fill() override;
    void SP_Preview_Load(int i) override;
    QString SP_Input_Check() override;
    void SP_Form_Unload() override;

    // True while a preview is being read or waits for its turn.
    bool previewsPending() const;
    // Lets events run until every preview asked for is shown (or refused).
    void waitForPreviews();

protected:
    void storeChoices(typAnalysisParam& record) override;
    QString makeWorkFile(int i, const typAnalysisParam& record, const QString& target) override;
    steps::StepOutcome beforeWorkFiles() override;

private:
    struct Reading {
        QString book, sheet;
    };
    QString selectedSheet(int i) const;
    void startNextReading();
    void readingDone(int i, const Reading& reading, bool ok);
    void setWaitCursor(bool on);

    bool engineMissing_ = false;  // found at start: no previews, said once
    // The preview each area waits for (the newest asked), and the one being read.
    std::array<std::optional<Reading>, 3> queued_;
    std::thread reader_;
    int readingArea_ = 0;  // 0: no reading under way
    bool waitCursor_ = false;
    bool unloading_ = false;      // the screen is going: readings are no longer shown
    int failedWhileWaiting_ = 0;  // the first area whose reading failed while F12 waited
    bool waitingForF12_ = false;
};

}  // namespace kx::rkashet
