#pragma once
// The screen of XASNOMC: one book named in the box, opened for the user in
// the suite's visible office with its macros never run, and the list of the
// books opened lately. The tool stays open after each opening.

#include "tools/frame/ToolScreen.h"

#include <QByteArray>

class QGroupBox;

namespace kx::xasnomc {

class FRM_XASNOMC1 : public tools::ToolScreen {
    Q_OBJECT
public:
    FRM_XASNOMC1();

    QGroupBox* Frame1;
    controls::ImText* txtTiFname;
    QGroupBox* Frame3;

    void SP_Prm_Load() override;
    void SP_Prm_Save() override;
    QString SP_Input_Check() override;
    // The open procedure of F12 and of a double-click on the list.
    void SP_Tool_Open();

    // The lines of List1, top first.
    QStringList recentLines() const;

private:
    QByteArray record_;  // as read, so the filler and the tail are written back
    bool opening_ = false;
};

// Where the visible office keeps its profile: under the tools' data folder.
QString visibleOfficeProfile();

// Opens the book for the user, asking for its password when it has one. On
// failure, *reason is the third line of the message.
bool SP_Book_Open(const QString& path, QString* reason);

}  // namespace kx::xasnomc
