#pragma once
// The screen of XASPAGE, its record XASPAGE.PRM and its job: one page setup,
// edited once in our page-setup dialog, written into every visible worksheet
// of many books, each saved in place.

#include "tools/frame/ToolScreen.h"
#include "tools/xaspage/PageSetupPrm.h"
#include "tools/xaspage/PageValues.h"

#include <QStringList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QTabBar;

namespace kx::office {
struct PageSettings;
}

namespace kx::xaspage {

class FRM_XASPAGE1 : public tools::ToolScreen {
    Q_OBJECT
public:
    FRM_XASPAGE1();

    QLabel* Label1;
    QLabel* Label5;
    QTabBar* Image1;
    QLabel* Label3;
    QGroupBox* Frame1;
    QCheckBox* chkP1;
    QCheckBox* chkP2;
    QCheckBox* chkP3;
    QCheckBox* chkP4;
    QGroupBox* Frame3;

    const typPageSetupPrm& record() const { return record_; }

    void SP_Prm_Load() override;
    void SP_Prm_Save() override;
    QString SP_Input_Check() override;
    // The screen stays in sight, disabled, until the job hides it.
    void SP_Screen_Away() override;
    void SP_Job_Start() override;

private:
    typPageSetupPrm record_;
};

// The job over the books in the order given with the parts flagged; the
// record's marker and values are read, and its values replaced by the
// dialog's when it is confirmed.
void SP_Xls_Job(const QStringList& books, const PartFlags& parts, typPageSetupPrm& record);
// One book: every visible worksheet set up, until "中断"; then saved in
// place. What could not be set, as the completion list names it: the path
// when the book did not open (after its message) or was not saved, else
// "<path> (<sheet>)" for each sheet the setup failed on; empty when all went.
QStringList SP_Xls_Book(const QString& path, const office::PageSettings& settings);

}  // namespace kx::xaspage
