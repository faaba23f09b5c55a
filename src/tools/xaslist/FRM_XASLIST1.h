#pragma once
// The screen of XASLIST and its record XASLIST.PRM (the book's path as a
// variable-length text), and its job: a sheet list put in front of the
// sheets of one book, which is saved in place.

#include "tools/frame/ToolScreen.h"

#include <QByteArray>

class QGroupBox;
class QLabel;

namespace kx::xaslist {

class FRM_XASLIST1 : public tools::ToolScreen {
    Q_OBJECT
public:
    FRM_XASLIST1();

    QLabel* Label1;
    QGroupBox* Frame1;
    controls::ImText* txtOtFname;

    void SP_Prm_Load() override;
    void SP_Prm_Save() override;
    QString SP_Input_Check() override;
    // The book stays on view while its list is made.
    void SP_Screen_Away() override { setEnabled(false); }
    void SP_Job_Start() override;

private:
    QByteArray record_;  // as read, so the bytes after the path are written back
};

enum class ListEnd {
    NoJob,      // the guard stopped it or the session did not start
    NotOpened,  // the book did not open; its message was shown
    NoTemplate,
    NotAdded,  // the sheet list could not be put in; nothing was saved
    NotSaved,  // the save failed; its message was shown
    Saved
};

// The job on the book at path; the progress window and the session are gone
// when it returns.
ListEnd SP_Xls_Job(const QString& path);

}  // namespace kx::xaslist
