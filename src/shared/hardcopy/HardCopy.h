#pragma once
// The hard copy behind every screen's printer icon: the window is captured,
// shown in the preview FRM_HDCOPY with the date and time, and printed on the
// current printer, stamped with the time of printing, when the user confirms.
// From the preview the user may print the picture on the clipboard instead,
// or choose another printer for the rest of the program's run.
//
//   kx::hardcopy::printerPicture(form, "imgHDCopy", rect);

#include "shared/ui/Twips.h"

#include <QAnyStringView>
#include <QDialog>
#include <QPixmap>
#include <QString>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace kx {
namespace ui {
class ClickableLabel;
}

class FRM_HDCOPY : public QDialog {
    Q_OBJECT
public:
    explicit FRM_HDCOPY(QWidget* parent = nullptr);

    QPushButton* cmdExit;
    QPushButton* cmdPrint;
    QPushButton* cmdClip;
    QPushButton* cmdPrnSel;
    QLabel* lblDate;
    QLabel* lblState;  // "OK" print, "CAN" cancelled, "CANCEL" clipboard or closed
    QLabel* imgPRE;
    QFrame* picPrnSel;
    QListWidget* lstPrnSel;
    QPushButton* Command1;
    QPushButton* Command2;

    void setPreview(const QPixmap& picture);
    // The clipboard button was pressed: its hard copy follows this one.
    bool clipboardAsked() const { return clipboardAsked_; }

    void SP_Printer_List();
    void SP_Printer_Set();

    // Escape and the window's frame act as "キャンセル".
    void reject() override;

private:
    bool clipboardAsked_ = false;
};

// The screen hard copy of form (its whole window).
void SP_HdCopy(QWidget* form);
// The same for the picture on the clipboard; a message when there is none.
void SP_HdCopy_Clip();

// Every open hard-copy preview goes (a screen that unloads takes its previews along).
void closeHardCopyPreviews();

namespace hardcopy {

// The small printer picture of a screen: it takes no focus, and a click makes
// the hard copy of the window it stands in (SP_HdCopy).
ui::ClickableLabel* printerPicture(QWidget* parent, QAnyStringView name, const ui::TwipsRect& r);

// "YYYY/MM/DD HH:MM:SS" of the clock's current time.
QString dateStamp();

// The printer the hard copies print on, chosen in the preview; empty: the
// system's default printer.
QString currentPrinter();
void setCurrentPrinter(const QString& name);

// Hard copies go into this PDF file instead of a printer (empty: the printer
// again). For tests and for machines without a printer.
void setPrintToFile(const QString& pdfPath);

// Prints one page: the picture unscaled at the top-left of a screen-sized
// area and the stamp over it, the area fitted to a landscape page. False with
// a message for the user in error when nothing could be printed.
bool printPicture(const QPixmap& picture, const QString& stamp, QString& error);

}  // namespace hardcopy
}  // namespace kx
