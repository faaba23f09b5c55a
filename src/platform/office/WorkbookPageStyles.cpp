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

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY_THROW;

namespace {

// Everything one page style holds put into another, read and written in one
// call each, its scale or fit to pages as it was.
void copyPageStyle(const Reference<beans::XPropertySet>& source,
                   const Reference<beans::XPropertySet>& target) {
    // The engine keeps one way of scaling the pages and drops the others
    // whenever one of them is set, even to nothing: the one in force goes in
    // last, alone.
    static const rtl::OUString scaling[] = {A("PageScale"), A("ScaleToPages"), A("ScaleToPagesX"),
                                            A("ScaleToPagesY")};
    constexpr sal_Int32 kScalings = 4;
    // What a page style holds is the same for every one of them: asked once.
    static std::vector<rtl::OUString> writable;
    if (writable.empty())
        for (const auto& p : source->getPropertySetInfo()->getProperties())
            if (!(p.Attributes & beans::PropertyAttribute::READONLY) &&
                std::find(std::begin(scaling), std::end(scaling), p.Name) == std::end(scaling))
                writable.push_back(p.Name);
    // The scaling is read in the same call, after the rest.
    std::vector<rtl::OUString> asked = writable;
    asked.insert(asked.end(), std::begin(scaling), std::end(scaling));
    Sequence<rtl::OUString> names(writable.data(), static_cast<sal_Int32>(writable.size()));
    Sequence<Any> values;
    std::optional<Sequence<Any>> scales;
    try {
        const Sequence<Any> all = Reference<beans::XMultiPropertySet>(source, UNO_QUERY_THROW)
                                      ->getPropertyValues(Sequence<rtl::OUString>(
                                          asked.data(), static_cast<sal_Int32>(asked.size())));
        if (all.getLength() != names.getLength() + kScalings) throw uno::RuntimeException();
        values = Sequence<Any>(all.getConstArray(), names.getLength());
        scales = Sequence<Any>(all.getConstArray() + names.getLength(), kScalings);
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
    auto scale = [&](int which, sal_Int16 fallback) {
        sal_Int16 v = fallback;
        if (scales) {
            (*scales)[which] >>= v;
            return v;
        }
        try {
            source->getPropertyValue(scaling[which]) >>= v;
        } catch (...) {
            // The new style's default, as for any other property.
        }
        return v;
    };
    if (const sal_Int16 pages = scale(1, 0)) {
        target->setPropertyValue(A("ScaleToPages"), Any(pages));
    } else if (const sal_Int16 wide = scale(2, 0), tall = scale(3, 0); wide || tall) {
        target->setPropertyValue(A("ScaleToPagesX"), Any(wide));
        target->setPropertyValue(A("ScaleToPagesY"), Any(tall));
    } else {
        target->setPropertyValue(A("PageScale"), Any(scale(0, 100)));
    }
}

}  // namespace

Reference<beans::XPropertySet> givePageStyleOf(const WorkbookState& d, const QString& sheetName,
                                               const Reference<beans::XPropertySet>& source) {
    auto styles = d.pageStyles();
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
        Reference<beans::XPropertySet>(from.pageStyles()->getByName(sourceStyle), UNO_QUERY_THROW));
}

}  // namespace kx::office
