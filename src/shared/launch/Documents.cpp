#include "shared/launch/Documents.h"

#include "platform/ui/MessageBox.h"
#include "shared/launch/Launcher.h"
#include "shared/launch/SuitePrograms.h"
#include "shared/text/TextHelpers.h"

#include <QFileInfo>
#include <QUrl>

namespace kx {
namespace {

constexpr int kHandedOver = 33;
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;

// Programs are taken from where their packages install them, never looked up
// through PATH, so a program of the same name placed earlier on it is never
// the one started.
QString installed(const QString& path) { return launch::isExecutableFile(path) ? path : QString(); }

// xdg-utils installs it here.
const QString kDesktopOpener = QStringLiteral("/usr/bin/xdg-open");

QString spreadsheetProgram() {
    // An end-to-end test names a stand-in for the user's spreadsheet program,
    // so that opening a result starts nothing on the tester's desktop.
    const QString standIn = qEnvironmentVariable("KX_SPREADSHEET_PROGRAM");
    if (!standIn.isEmpty()) return installed(standIn);
    return installed(QStringLiteral(KX_LO_PROGRAM_DIR "/soffice"));
}

QString desktopOpener() { return installed(kDesktopOpener); }

QString unquoted(const QString& text) {
    QString t = SP_Trim(text);
    if (t.size() >= 2 && t.startsWith(QChar('"')) && t.endsWith(QChar('"'))) t = t.mid(1, t.size() - 2);
    return t;
}

bool isWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

enum class DocKind { None, Workbook, Pdf };

DocKind kindOf(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx")) return DocKind::Workbook;
    if (ext == QLatin1String("pdf")) return DocKind::Pdf;
    return DocKind::None;
}

// An existing regular file, as an absolute path (so it can never be taken for an option).
QString existingFile(const QString& path) {
    const QFileInfo fi(path);
    return fi.isFile() ? fi.absoluteFilePath() : QString();
}

}  // namespace

QString SP_AppPath_Get(const QString& exeName) {
    const QString name = exeName.trimmed().toUpper();
    if (name == QLatin1String("EXCEL.EXE")) return spreadsheetProgram();
    if (name == QLatin1String("IEXPLORE.EXE")) return desktopOpener();
    return {};
}

bool SP_Url_Disp(const QString& address) {
    const QString browser = SP_AppPath_Get(QStringLiteral("IEXPLORE.EXE"));
    if (!browser.isEmpty() && isWebAddress(address) &&
        launch::launcher().start(browser, {address}, QString()))
        return true;
    QString text =
        QStringLiteral("インターネットエクスプローラが起動できません\r") + browser + QChar(' ') + address;
    if (browser.isEmpty())
        text += QStringLiteral("\rWebページを開くプログラム ") + kDesktopOpener +
                QStringLiteral(" がインストールされていません。");
    ui::showMessage(text, ui::Buttons::Ok);
    return false;
}

int SP_ShellExecute(QWidget* /*form*/, const QString& file, const QString& /*parameters*/,
                    const QString& directory) {
    const QString target = unquoted(file);
    const QString opener = desktopOpener();
    if (isWebAddress(target)) {
        if (opener.isEmpty()) return kNoAssociation;
        return launch::launcher().start(opener, {target}, directory) ? kHandedOver : kNoAssociation;
    }
    const QString path = existingFile(target);
    if (path.isEmpty()) return kFileNotFound;
    const DocKind kind = kindOf(path);
    if (kind == DocKind::None) return kNoAssociation;
    if (!opener.isEmpty() && launch::launcher().start(opener, {path}, directory)) return kHandedOver;
    if (kind == DocKind::Workbook && launch::openWorkbook(path)) return kHandedOver;
    return kNoAssociation;
}

bool launch::openWorkbook(const QString& path) {
    const QString file = existingFile(unquoted(path));
    if (file.isEmpty() || kindOf(file) != DocKind::Workbook) return false;
    if (const QString calc = spreadsheetProgram(); !calc.isEmpty())
        return launcher().start(calc, {QStringLiteral("--calc"), file}, QString());
    const QString opener = desktopOpener();
    return !opener.isEmpty() && launcher().start(opener, {file}, QString());
}

}  // namespace kx
