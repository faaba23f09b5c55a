#include "tools/frame/UserBook.h"

#include "platform/office/Session.h"
#include "platform/office/Workbook.h"
#include "platform/ui/MessageBox.h"
#include "shared/launch/Documents.h"
#include "shared/launch/Shell.h"
#include "shared/ui/Form.h"
#include "tools/frame/ToolScreen.h"

namespace kx::tools {

std::unique_ptr<office::Workbook> openUserBook(const QString& path, office::OpenMode mode, QString* reason) {
    office::Status st;
    auto book = office::Session::instance().open(path, mode, &st);
    if (!book && reason) *reason = st.error;
    return book;
}

QString openFailureMessage(const QString& reason) {
    return reason + QLatin1Char('\r') + QStringLiteral("このブックは処理しません。") + QLatin1Char('\r');
}

QString saveFailureMessage(const QString& path, const QString& reason) {
    return QStringLiteral("下記ファイルに結果を保存できませんでした。") + QLatin1Char('\r') + path +
           QLatin1Char('\r') + reason;
}

void SP_Result_Open(ToolScreen& screen, const QString& path) {
    ui::letEventsRun();
    screen.SP_Tool_ExitNoEnd();
    if (!path.isEmpty() && !launch::openWorkbook(path))
        ui::showMessage(launch::kOpenFailed + QLatin1Char('\r') + path);
    // Nothing more is started.
    launch::handOver(QString(), launch::AfterStart::End);
}

}  // namespace kx::tools
