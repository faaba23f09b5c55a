// The book's macro project in the workbook program's form: a module of code
// in the project's library, with what the engine needs to write it back as
// that program's macro storage (the compatibility mode, the project's name
// and the module's kind).
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/script/ModuleInfo.hpp>
#include <com/sun/star/script/ModuleType.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/vba/XVBACompatibility.hpp>
#include <com/sun/star/script/vba/XVBAModuleInfo.hpp>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

Status Workbook::addMacroModule(const QString& project, const QString& module, const QString& code) {
    return guarded(session_, QStringLiteral("マクロを書き込めません。"), [&] {
        Reference<script::XLibraryContainer> libraries(
            propsOf(d_->doc)->getPropertyValue(A("BasicLibraries")), UNO_QUERY_THROW);
        Reference<script::vba::XVBACompatibility> compatibility(libraries, UNO_QUERY_THROW);
        compatibility->setVBACompatibilityMode(true);
        compatibility->setProjectName(ou(project));
        if (!libraries->hasByName(ou(project))) libraries->createLibrary(ou(project));
        libraries->loadLibrary(ou(project));
        Reference<container::XNameContainer> library(libraries->getByName(ou(project)), UNO_QUERY_THROW);
        Reference<script::vba::XVBAModuleInfo> info(library, UNO_QUERY_THROW);
        script::ModuleInfo kind;
        kind.ModuleType = script::ModuleType::NORMAL;
        info->insertModuleInfo(ou(module), kind);
        library->insertByName(ou(module), Any(ou(code)));
    });
}

}  // namespace kx::office
