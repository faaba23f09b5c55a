// The page style an imported sheet gets, and the one a sheet gets of its own:
// a style holding what the source sheet's style holds. The engine's own
// import leaves the page setup behind; copying it property by property costs
// far more than the import.
#include "platform/office/WorkbookState.h"

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameContainer.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>

#include <set>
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

// Everything one page style holds put into another, read and written in one
// call each, its scale or fit to pages as it was.
void copyPageStyle(const Reference<beans::XPropertySet>& source,
                   const Reference<beans::XPropertySet>& target) {
    // The engine keeps one way of scaling the pages and drops the others
    // whenever one of them is set, even to nothing: the one in force goes in
    // last, alone.
    const std::set<rtl::OUString> scaling{A("PageScale"), A("ScaleToPages"), A("ScaleToPagesX"),
                                          A("ScaleToPagesY")};
    std::vector<rtl::OUString> writable;
    for (const auto& p : source->getPropertySetInfo()->getProperties())
        if (!(p.Attributes & beans::PropertyAttribute::READONLY) && !scaling.count(p.Name))
            writable.push_back(p.Name);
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
    try {
        Reference<beans::XMultiPropertySet>(target, UNO_QUERY_THROW)->setPropertyValues(names, values);
    } catch (...) {
        // A property the new style refuses stops the one call; the others still carry over one by one.
        for (sal_Int32 i = 0; i < names.getLength(); ++i) {
            try {
                target->setPropertyValue(names[i], values[i]);
            } catch (...) {
                // It keeps its default.
            }
        }
    }
    auto scale = [&](const char* name, sal_Int16 fallback) {
        sal_Int16 v = fallback;
        try {
            source->getPropertyValue(A(name)) >>= v;
        } catch (...) {
            // The new style's default, as for any other property.
        }
        return v;
    };
    if (const sal_Int16 pages = scale("ScaleToPages", 0)) {
        target->setPropertyValue(A("ScaleToPages"), Any(pages));
    } else if (const sal_Int16 wide = scale("ScaleToPagesX", 0), tall = scale("ScaleToPagesY", 0);
               wide || tall) {
        target->setPropertyValue(A("ScaleToPagesX"), Any(wide));
        target->setPropertyValue(A("ScaleToPagesY"), Any(tall));
    } else {
        target->setPropertyValue(A("PageScale"), Any(scale("PageScale", 100)));
    }
}

}  // namespace

Reference<beans::XPropertySet> givePageStyleOf(const WorkbookState& d, const QString& sheetName,
                                               const Reference<beans::XPropertySet>& source) {
    auto styles = pageStylesOf(d.doc);
    QString name = QStringLiteral("PageStyle_") + sheetName;
    for (int i = 2; styles->hasByName(ou(name)); ++i)
        name = QStringLiteral("PageStyle_%1_%2").arg(sheetName).arg(i);
    Reference<uno::XInterface> style(Reference<lang::XMultiServiceFactory>(d.doc, UNO_QUERY_THROW)
                                         ->createInstance(A("com.sun.star.style.PageStyle")));
    styles->insertByName(ou(name), Any(style));
    Reference<beans::XPropertySet> fresh(style, UNO_QUERY_THROW);
    copyPageStyle(source, fresh);
    propsOf(d.sheet(sheetName))->setPropertyValue(A("PageStyle"), Any(ou(name)));
    return fresh;
}

void giveImportedPageStyle(const WorkbookState& from, const QString& sourceSheet, const WorkbookState& to,
                           const QString& sheetName) {
    rtl::OUString sourceStyle;
    propsOf(from.sheet(sourceSheet))->getPropertyValue(A("PageStyle")) >>= sourceStyle;
    givePageStyleOf(
        to, sheetName,
        Reference<beans::XPropertySet>(pageStylesOf(from.doc)->getByName(sourceStyle), UNO_QUERY_THROW));
}

}  // namespace kx::office
