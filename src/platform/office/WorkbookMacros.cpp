// The book's macro project in the workbook program's form: a module of code
// in the project's library, with what the engine needs to write it back as
// that program's macro storage (the compatibility mode, the project's name
// and the module's kind); and which storage a save as .xls writes.
//
// Left to itself the engine writes the macro storage of every .xls anew from
// its own copy of the code: the project gets a new identity on each save, its
// directory is written again from what the engine knows of it, and each
// module gains an empty line. A user's book is saved with the storage it was
// loaded with instead, as it was; only a project written through the layer
// is written anew. The engine carries over only a storage its book says it
// has (the record of the project in the book's globals, which books whose
// project holds no modules may come without): any other macro storage of
// the book it was loaded from is put into the file it writes afterwards.
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/script/ModuleInfo.hpp>
#include <com/sun/star/script/ModuleType.hpp>
#include <com/sun/star/script/XLibraryContainer.hpp>
#include <com/sun/star/script/vba/XVBACompatibility.hpp>
#include <com/sun/star/script/vba/XVBAModuleInfo.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>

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
        d_->macrosAdded = true;
    });
}

void chooseMacroExport(const Reference<uno::XComponentContext>& context, bool anew) {
    Reference<lang::XMultiServiceFactory> provider(
        context->getServiceManager()->createInstanceWithContext(
            A("com.sun.star.configuration.ConfigurationProvider"), context),
        UNO_QUERY_THROW);
    uno::Sequence<Any> args(1);
    args.getArray()[0] <<= prop("nodepath", Any(A("/org.openoffice.Office.Calc/Filter/Import/VBA")));
    Reference<container::XNameReplace> node(
        provider->createInstanceWithArguments(A("com.sun.star.configuration.ConfigurationUpdateAccess"),
                                              args),
        UNO_QUERY_THROW);
    bool now = false;
    node->getByName(A("UseExport")) >>= now;
    if (now == anew) return;
    node->replaceByName(A("UseExport"), Any(anew));
    Reference<util::XChangesBatch>(node, UNO_QUERY_THROW)->commitChanges();
}

bool keepMacroStorage(const xls::CompoundFile& loaded, xls::CompoundFile& written) {
    const QString storage = QStringLiteral("_VBA_PROJECT_CUR");
    if (written.has(storage) || !loaded.has(storage)) return false;
    written.putStorage(loaded, storage);
    return true;
}

}  // namespace kx::office
