/*
 * Downloads the support site's version file into a work file, then compares its first line with
 * the first line of the local version file and tells the user the result. During the download the
 * window is disabled and a wait cursor is shown. A failed download shows its message and returns
 * its code. A missing local file compares as the CP932 bytes of "なし". A different version asks
 * whether to open the support page.
 */
#include "launcher/rkagate/Sub_VLS_COMON.h"

#include "launcher/frame/SuiteSettings.h"
#include "launcher/rkagate/Sub_6010.h"
#include "platform/app/ProgramEnd.h"
#include "platform/codec/Cp932.h"
#include "platform/ui/MessageBox.h"
#include "shared/io/TextFiles.h"
#include "shared/launch/Documents.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/startup/SysCm.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace kx::rkagate {
namespace {

// While the request runs the window takes no input (so no second check
// starts) and shows that it waits; it keeps painting.
class Waiting {
public:
    // The constructor disables the window and sets the cursor; the destructor undoes both on every
    // way out of the enclosing scope.
    explicit Waiting(QWidget* form) : form_(form) {
        if (form_) form_->setEnabled(false);
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Waiting() {
        QGuiApplication::restoreOverrideCursor();
        if (form_) form_->setEnabled(true);
    }
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

private:
    // A QPointer becomes null if the window is deleted while events are served during the request,
    // so the destructor then leaves it alone.
    QPointer<QWidget> form_;
};

HttpAnswer download(QWidget* form, const QString& remoteUrl, const QString& target) {
    // The guard lives until SP_Http_Download returns, so the window is enabled again and the
    // cursor restored before any message below is shown.
    Waiting waiting(form);
    return SP_Http_Download(remoteUrl, target);
}

}  // namespace

QByteArray firstLine(const QByteArray& bytes) {
    const std::vector<QByteArrayView> lines = io::splitLines(bytes, io::LineRule::Plain);
    return lines.empty() ? QByteArray() : lines.front().toByteArray();
}

QString SP_Version_Compare(QWidget* form, const QString& remoteUrl, const QString& target,
                           const QString& localFile) {
    const HttpAnswer answer = download(form, remoteUrl, target);
    if (answer.code != QStringLiteral("OK")) {
        ui::showMessage(answer.message, ui::Buttons::Ok);
        return answer.code;
    }
    QByteArray local;
    // A file that exists but cannot be read gives empty bytes here, and so an empty first line.
    if (QFileInfo(localFile).isFile())
        local = firstLine(io::readWholeFile(localFile).value_or(QByteArray()));
    else
        local = codec::cp932::encode(QStringLiteral("なし")).value_or(QByteArray());
    // The lines are compared as raw bytes, without decoding, and line ends are already cut off by
    // firstLine.
    if (local == firstLine(answer.body)) {
        ui::showMessage(QStringLiteral("更新プログラムはありません\rお使いのバージョンは最新です"),
                        ui::Buttons::Ok, ui::Icon::Information);
        return QStringLiteral("OK");
    }
    if (ui::showMessage(QStringLiteral("新しいバージョンがあります。\rサポート画面を表示しますか？"),
                        ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
        SP_ShellExecute(form, launcher::supportPageUrl(), QString(), QString());
        // On No nothing is opened and "NO" is returned.
        app::endProgram(0);
    }
    return QStringLiteral("NO");
}

QString SP_Version_Check(QWidget* form) {
    return SP_Version_Compare(form, launcher::versionFileUrl(),
                              SysCm::strDataFolder + QStringLiteral("work.dat"),
                              launch::suiteProgramFolder() + QStringLiteral("verdata.dat"));
}

}  // namespace kx::rkagate
