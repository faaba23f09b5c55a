#pragma once
#include <QString>

class QLineEdit;

namespace kx {

// Checks the box's text as the name of a workbook to write: "OK", or "NG"
// after its message with the focus on the box. A bare name is completed with
// the documents folder and written back into the box.
void SP_XlsName_Chk(QLineEdit* box, QString& result);

}  // namespace kx
