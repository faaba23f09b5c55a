#pragma once
// The frame every wizard step stands on: the frame controls of its main
// screen, its keys, the F12 sequence (check, store, write RKAV000.RKA, hand
// over), the ESC sequence (hand back without writing) and the start of the
// program. A step derives its main screen from StepScreen, builds its own
// controls, calls finishFrame() and fills in the hooks it needs.

#include "analysis/params/AnalysisParam.h"
#include "analysis/steps/frame/Navigation.h"
#include "platform/ui/MessageBox.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QStatusBar;

namespace kx::ui {
class ClickableLabel;
class FunctionKeys;
}  // namespace kx::ui

namespace kx::steps {

// Why a step's F12 work did not go through: its message (shown once the
// screen is usable again) and the control that gets the focus.
struct StepFailure {
    QString message;
    ui::Icon icon = ui::Icon::None;
    QWidget* focus = nullptr;
};
using StepOutcome = std::optional<StepFailure>;  // empty: the work went through

// The grey look of an input box the current choices make unusable: enabled
// with a white background, or disabled with the tooltip background.
void setGreyLook(QWidget* box, bool enabled);

class StepScreen : public QWidget {
    Q_OBJECT
public:
    // Client size in twips; the frame places its controls at the top and bottom.
    StepScreen(const QString& programId, const QString& screenId, const QString& title, int width, int height,
               QWidget* parent = nullptr);

    QLabel* lblTitle;
    QLabel* lblDoko;
    QPushButton* cmdF12;
    QPushButton* cmdEsc;
    ui::ClickableLabel* imgHDCopy;
    QStatusBar* stb_Guaid;
    QWidget* picRUN;
    QWidget* picExit;
    QWidget* Picture4;

    QString programId() const { return programId_; }
    ui::FunctionKeys* keys() const { return keys_; }

    // Read RKAV000.RKA (a failed read has shown its message; the screen is
    // then filled from the record as it is), fill, enable.
    virtual void SP_Screen_Load();
    virtual void SP_Screen_Fill() {}
    virtual void SP_Screen_Enable() {}
    // "OK", or "NG" after its message and the focus moved.
    virtual QString SP_Input_Check() { return QStringLiteral("OK"); }
    // The screen into the record, with the work whose result goes into it.
    virtual StepOutcome SP_Screen_Store(typAnalysisParam&) { return std::nullopt; }
    // F12: the common sequence; a step with its own overrides it.
    virtual void SP_Step_Run();
    virtual void SP_Go_Next();
    virtual void SP_Go_Back();
    virtual void SP_Prm_Save() {}
    virtual void SP_Form_Unload();

    // Once filled: whether the step reads workbooks, so its program starts the
    // engine ahead and keeps it until it ends.
    virtual bool wantsEngine() const { return false; }

    // Where the focus goes when the screen opens: the first usable control.
    virtual QWidget* firstFocus() const;

    // True once F12 is being served or a hand-over has begun: further F12
    // and ESC then do nothing.
    bool busy() const { return serving_ || handingOver_; }

protected:
    // Once the step's controls exist: keys, tab order (top to bottom within
    // each frame, frames side by side left to right) and centring.
    void finishFrame();
    // Where a screen's own order differs from what its places give: second
    // comes next after first.
    void setTabAfter(QWidget* first, QWidget* second);
    // Moves the button bands to start at top (twips), down to the status bar,
    // for a screen whose controls reach further down than the bands leave.
    void placeButtonBands(int top);
    // Runs an F12 or ESC action unless another one is under way.
    void guarded(const std::function<void()>& action);
    // Begins the hand-over to id (empty: none, the program ends);
    // afterUnload runs once the screen has gone.
    void handOverTo(const QString& id, const std::function<void()>& afterUnload = {});
    // Shows the failure and moves the focus.
    static void showFailure(const StepFailure& f);
    // An input check's result: "OK" without a failure, else "NG" once it is shown.
    static QString checkResult(const StepOutcome& failure);

private:
    QString programId_;
    ui::FunctionKeys* keys_ = nullptr;
    QList<QWidget*> tabStops_;
    bool serving_ = false;
    bool handingOver_ = false;
};

// Sets the kind label: "デシル分析" in green for kind "1", else "RFM分析" in blue.
void setKindLabel(QLabel* lblDoko, const QString& kind);

struct StepStart {
    bool setWorkFiles = false;  // RKAFLDS, RKARFMS, RKADOUT
    bool launchEngine = false;  // steps that read workbooks start the engine ahead
};

// The program's start: application name, start check, work files, engine,
// the screen filled and shown; then the event loop. Returns the exit code.
int Main(const QString& programId, const std::function<StepScreen*()>& makeScreen, StepStart options = {});

}  // namespace kx::steps
