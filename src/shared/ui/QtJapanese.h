#pragma once
// Qt's own texts (the buttons and labels of its file dialog, the standard
// buttons of a message box, a text box's context menu) in Japanese on any
// locale: Qt's Japanese translations, loaded once for the running application.

#include <QString>

namespace kx::ui {

// Loads them when they are installed (Qt's translations folder); false when
// they are not, and Qt's texts then stay English.
bool loadQtJapanese();

// The folder Qt's translations are read from.
QString qtTranslationsFolder();

}  // namespace kx::ui
