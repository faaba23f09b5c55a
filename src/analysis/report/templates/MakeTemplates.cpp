// Build step: writes the two report templates into the folder given as the
// only argument (the program folder).
#include "analysis/report/TemplateDesign.h"
#include "platform/office/FileMakers.h"

int main(int argc, char** argv) {
    return kx::office::runFileMakers(argc, argv,
                                     {{kx::report::kRfmTemplateName, kx::report::makeRfmTemplate},
                                      {kx::report::kDecileTemplateName, kx::report::makeDecileTemplate}});
}
