#pragma once
// The screen of XASPRNT and its record XASPRNT.PRM: the books to print one
// after the other and where the book, sheet and page go (header, footer or
// neither).

#include "tools/frame/ToolScreen.h"

#include <QByteArray>
#include <QStringList>

class QGroupBox;
class QLabel;
class QRadioButton;

namespace kx::xasprnt {

// The record's layout: the option byte, 64 book entries of 255 bytes, then a
// filler; every byte after the entries is kept as read.
inline constexpr int kOptionOffset = 0;
inline constexpr int kBooksOffset = 1;

class FRM_XASPRNT1 : public tools::ToolScreen {
    Q_OBJECT
public:
    FRM_XASPRNT1();

    QGroupBox* Frame2;
    QLabel* Label3;
    QLabel* Label1;
    QGroupBox* Frame1;
    QRadioButton* optHF_1;
    QRadioButton* optHF_2;
    QRadioButton* optHF_3;
    QGroupBox* Frame3;

    void SP_Prm_Load() override;
    void SP_Prm_Save() override;
    QString SP_Input_Check() override { return checkBookList(); }
    void SP_Job_Start() override;

    // "1" header, "2" footer, "3" neither, as the options stand.
    QString hfOption() const;

private:
    QByteArray record_;  // as read, so the bytes no field covers are written back
};

// The job over the books in the order given, where option "1" puts the book,
// sheet and page into every worksheet's header, "2" into its footer and "3"
// leaves both as the book has them. Every book is opened read-only and
// printed whole; one that does not open is skipped, and those whose print
// failed are listed at the end. False when there was no job (no printer, or
// the guard stopped it).
bool SP_Xls_Job(const QStringList& books, const QString& hfOption);

}  // namespace kx::xasprnt
