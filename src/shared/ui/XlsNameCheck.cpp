/*
 * Checks a line edit's text as a workbook path in three steps: not blank, a valid file name once
 * completed with the documents folder, and an XLS extension. Each failure focuses the box, shows
 * its message and leaves result "NG".
 */
#include "shared/ui/XlsNameCheck.h"

#include "platform/ui/MessageBox.h"
#include "shared/paths/Paths.h"
#include "shared/ui/Focus.h"

#include <QLineEdit>

namespace kx {

void SP_XlsName_Chk(QLineEdit* box, QString& result) {
    result = QStringLiteral("NG");
    QString t = box->text();
    // Only spaces are stripped from both ends; the trimmed copy is what gets checked.
    while (t.startsWith(QChar(' ')))
        t.remove(0, 1);
    while (t.endsWith(QChar(' ')))
        t.chop(1);
    if (t.isEmpty()) {
        SP_Focus_Set(box);
        ui::showMessage(QStringLiteral("指定して下さい"));
        return;
    }
    QString check;
    SP_FileName_Chk(completeWithDocuments(t), check);
    if (check == QLatin1String("NG")) {
        SP_Focus_Set(box);
        ui::showMessage(QStringLiteral("正しいファイル名ではありません"));
        return;
    }
    QString folder, name;
    SP_Path_Split(t, folder, name);
    // Only the box gets the documents-folder prefix; t stays bare for the extension check.
    if (folder.isEmpty()) box->setText(SP_TokuFur_Get(CSIDL_PERSONAL) + QChar('/') + t);
    QString base, ext;
    SP_Path_SplitExt(t, folder, base, ext);
    // A name with no extension passes; the comparison ignores case, so "xls" is accepted.
    if (!ext.isEmpty() && ext.toUpper() != QLatin1String("XLS")) {
        SP_Focus_Set(box);
        ui::showMessage(QStringLiteral("エクセルファイル(XLS)以外は扱えません。"));
        return;
    }
    result = QStringLiteral("OK");
}

}  // namespace kx
