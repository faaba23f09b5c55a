// Build step: writes the templates of the workbook tools into the folder
// given as the only argument (the program folder).
#include "platform/office/FileMakers.h"
#include "tools/frame/templates/ToolTemplates.h"

int main(int argc, char** argv) {
    return kx::office::runFileMakers(
        argc, argv,
        {{kx::tools::kSheetListTemplateName, kx::templates::makeSheetListTemplate},
         {kx::templates::kPageSetupTemplateName, kx::templates::makePageSetupTemplate}});
}
