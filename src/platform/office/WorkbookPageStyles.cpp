// The page style an imported sheet gets: a style of its own holding what the
// source sheet's style holds. The engine's own import leaves the page setup
// behind; copying it property by property costs far more than the import.
#include "platform/office/WorkbookState.h"

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>

#include <vector>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;

namespace {

Reference<container::XNameContainer> pageStylesOf(const Reference<lang::XComponent>& doc) {
    auto families = Reference<style::XStyleFamiliesSupplier>(doc, UNO_QUERY_THROW)->getStyleFamilies();
    return Reference<container::XNameContainer>(families->getByName(A("PageStyles")), UNO_QUERY_THROW);
}

}  // namespace

void giveImportedPageStyle(const WorkbookState& from, const QString& sourceSheet, const WorkbookState& to,
                           const QString& sheetName) {
    rtl::OUString sourceStyle;
    propsOf(from.sheet(sourceSheet))->getPropertyValue(A("PageStyle")) >>= sourceStyle;
    Reference<beans::XPropertySet> source(pageStylesOf(from.doc)->getByName(sourceStyle), UNO_QUERY_THROW);
    std::vector<rtl::OUString> writable;
    for (const auto& p : source->getPropertySetInfo()->getProperties())
        if (!(p.Attributes & beans::PropertyAttribute::READONLY)) writable.push_back(p.Name);
    Sequence<rtl::OUString> names(writable.data(), static_cast<sal_Int32>(writable.size()));
    Sequence<Any> values;
    try {
        values = Reference<beans::XMultiPropertySet>(source, UNO_QUERY_THROW)->getPropertyValues(names);
    } catch (...) {
        // One property the style cannot give stops the one call; the others are read one by one.
        std::vector<rtl::OUString> readable;
        std::vector<Any> read;
        for (const auto& n : writable) {
            try {
                read.push_back(source->getPropertyValue(n));
                readable.push_back(n);
            } catch (...) {
                // Left at the new style's default.
            }
        }
        names = Sequence<rtl::OUString>(readable.data(), static_cast<sal_Int32>(readable.size()));
        values = Sequence<Any>(read.data(), static_cast<sal_Int32>(read.size()));
    }

    auto styles = pageStylesOf(to.doc);
    QString name = QStringLiteral("PageStyle_") + sheetName;
    for (int i = 2; styles->hasByName(ou(name)); ++i)
        name = QStringLiteral("PageStyle_%1_%2").arg(sheetName).arg(i);
    Reference<uno::XInterface> style(Reference<lang::XMultiServiceFactory>(to.doc, UNO_QUERY_THROW)
                                         ->createInstance(A("com.sun.star.style.PageStyle")));
    styles->insertByName(ou(name), Any(style));
    try {
        Reference<beans::XMultiPropertySet>(style, UNO_QUERY_THROW)->setPropertyValues(names, values);
    } catch (...) {
        // A property the new style refuses stops the one call; the others still carry over one by one.
        Reference<beans::XPropertySet> fresh(style, UNO_QUERY_THROW);
        for (sal_Int32 i = 0; i < names.getLength(); ++i) {
            try {
                fresh->setPropertyValue(names[i], values[i]);
            } catch (...) {
                // It keeps its default.
            }
        }
    }
    propsOf(to.sheet(sheetName))->setPropertyValue(A("PageStyle"), Any(ou(name)));
}

}  // namespace kx::office
