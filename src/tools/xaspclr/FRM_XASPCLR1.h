#pragma once
// The screen of XASPCLR, its record XASYS20.PRM and its job: every listed
// book opened for editing and saved in place in its own format, which drops
// the printer settings the book had stored.

#include "tools/frame/ToolScreen.h"

#include <QByteArray>
#include <QStringList>

class QGroupBox;
class QLabel;

namespace kx::xaspclr {

// The record's layout: 64 book entries of 255 bytes from offset 0, then a
// filler; every byte after the entries is kept as read.
inline constexpr int kBooksOffset = 0;

class FRM_XASPCLR1 : public tools::ToolScreen {
    Q_OBJECT
public:
    FRM_XASPCLR1();

    QGroupBox* Frame2;
    QLabel* Label1;
    QGroupBox* Frame3;

    QString recordFileName() const override { return QStringLiteral("XASYS20.PRM"); }
    void SP_Prm_Load() override;
    void SP_Prm_Save() override;
    QString SP_Input_Check() override { return checkBookList(); }
    void SP_Job_Start() override;

private:
    QByteArray record_;  // as read, so the bytes no field covers are written back
};

// The job over the books in the order given; false when there was no job
// (the guard stopped it). Books that were not opened, not saved or are in a
// format other than the workbook formats are listed in one message.
bool SP_Xls_Job(const QStringList& books);
// One book opened for editing and saved in place; when that failed or the
// book is not in a workbook format (it is then left unchanged), its line of
// the failure list (the path and why), else nothing.
QString SP_Xls_Book(const QString& path);

}  // namespace kx::xaspclr
