#pragma once
// The page-setup dialog "ページ設定": the 27 values of XASPAGE.PRM on four
// tabs, in the record's own units and meanings. A value the user leaves alone
// comes back as it came, with its type and bytes; a changed one is written
// as the spreadsheet program writes it. The job asks through a seam, so
// tests give the values or a cancel instead.

#include "tools/xaspage/PageSetupPrm.h"
#include "tools/xaspage/PageValues.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kx::xaspage {

class Dlg_PageSetup : public QDialog {
    Q_OBJECT
public:
    explicit Dlg_PageSetup(const PageValues& values, QWidget* parent = nullptr);

    // The values as the controls give them; valid after a check that passed.
    const PageValues& values() const { return result_; }
    // The check of OK: false after the message, with the focus on the culprit.
    bool checkInput();

    QTabWidget* tabSetup;
    QRadioButton *optPortrait, *optLandscape, *optZoom, *optFitToPage;
    QLineEdit *txtZoom, *txtPrintQuality, *txtFirstPageNumber;
    QComboBox* cboPaperSize;
    QLineEdit *txtTopMargin, *txtBottomMargin, *txtLeftMargin, *txtRightMargin, *txtHeaderMargin,
        *txtFooterMargin;
    QCheckBox *chkCenterHorizontally, *chkCenterVertically;
    QLineEdit *txtLeftHeader, *txtCenterHeader, *txtRightHeader, *txtLeftFooter, *txtCenterFooter,
        *txtRightFooter;
    QLineEdit *txtPrintTitleRows, *txtPrintTitleColumns;
    QCheckBox *chkPrintGridlines, *chkBlackAndWhite, *chkDraft, *chkPrintHeadings;
    QComboBox* cboPrintComments;
    QRadioButton *optDownThenOver, *optOverThenDown;
    QPushButton *cmdOK, *cmdCancel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill();
    // The margin boxes and the check boxes, each with its value.
    std::array<std::pair<QLineEdit*, Value>, 6> lengthBoxes() const;
    std::array<std::pair<QCheckBox*, Value>, 6> flagBoxes() const;
    void insertCode(const QString& code);
    bool refuse(QWidget* control);

    PageValues given_;
    PageValues result_;
    QLineEdit* lastHeaderBox_ = nullptr;
};

// The dialog over the values: the confirmed values, or nothing for a cancel.
std::optional<PageValues> SP_Page_Dialog(const PageValues& values);
using PageDialogHandler = std::function<std::optional<PageValues>(const PageValues& shown)>;
// Replaces the dialog (nullptr restores it); returns the old handler.
PageDialogHandler setPageDialogHandler(PageDialogHandler handler);

}  // namespace kx::xaspage
