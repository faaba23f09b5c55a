/*
 * Installs Qt's own Japanese translation into the running application at most once and remembers
 * the installed translator.
 */
#include "shared/ui/QtJapanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace kx::ui {

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool loadQtJapanese() {
    // QPointer clears itself if the application deletes the translator, so a later call would load
    // it anew.
    static QPointer<QTranslator> loaded;
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    if (loaded) return true;
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_ja"), qtTranslationsFolder())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    loaded = translator;
    return true;
}

}  // namespace kx::ui
