/*
 * Gives the step's smaller screens a separate top-level window sized in twips; once a derived
 * screen has created cmdF12, finishScreen binds F12 and cancel to it and centres the window.
 */
#include "analysis/steps/rkarfms/SubScreen.h"

#include "shared/startup/SysCm.h"
#include "shared/ui/Form.h"
#include "shared/ui/FunctionKeys.h"

#include <QPushButton>

namespace kx::rkarfms {

SubScreen::SubScreen(QWidget* parent, const QString& name, int width, int height) : QWidget(parent) {
    setWindowFlag(Qt::Window);
    setObjectName(name);
    setWindowTitle(QStringLiteral("(VQMFP801) "));
    ui::setFormSize(this, width, height);
}

void SubScreen::finishScreen() {
    ui::FunctionKeys* keys = ui::FunctionKeys::install(this);
    keys->bind(Qt::Key_F12, cmdF12);
    keys->setCancelButton(cmdF12);
    centerOnScreen(this);
    SP_Form_WideScreen(this);
}

}  // namespace kx::rkarfms
