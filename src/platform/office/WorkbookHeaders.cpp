// Headers and footers written and read as workbook codes. The engine prints
// a header's text as it stands, so each code becomes one of its fields,
// inserted at a cursor of the part's text; the content is a copy, assigned
// back to the page style to take effect.
#include "platform/office/HeaderFooterValues.h"
#include "platform/office/Workbook.h"
#include "platform/office/WorkbookState.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/sheet/XHeaderFooterContent.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/FilenameDisplayFormat.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace kx::office {

using namespace uno_util;
using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// The kinds of piece a header code is split into: None is plain text, and each other value is one
// field the engine fills in when it prints.
enum class Field { None, Page, Pages, Date, Time, FileName, FullPath, SheetName };

// One piece of a parsed code, either a run of literal text or a single field.
struct Piece {
    Field field = Field::None;
    QString text;  // for Field::None
};

struct FieldCode {
    QChar code;
    Field field;
    const char* service;
};

// Each code letter with its field kind and the engine's field service. The lookups by letter in
// parseCodes and by field in writeCodes and readCodes take the first match. F and Z share one
// service and differ only by the FileFormat property, which writeCodes sets and fieldOf reads.
const FieldCode kFields[] = {
    {QLatin1Char('P'), Field::Page, "com.sun.star.text.TextField.PageNumber"},
    {QLatin1Char('N'), Field::Pages, "com.sun.star.text.TextField.PageCount"},
    {QLatin1Char('D'), Field::Date, "com.sun.star.text.TextField.Date"},
    {QLatin1Char('T'), Field::Time, "com.sun.star.text.TextField.Time"},
    {QLatin1Char('F'), Field::FileName, "com.sun.star.text.TextField.FileName"},
    {QLatin1Char('Z'), Field::FullPath, "com.sun.star.text.TextField.FileName"},
    {QLatin1Char('A'), Field::SheetName, "com.sun.star.text.TextField.SheetName"},
};

// Codes that format the text or place a picture: the office has no use for
// them, and the text round them stays.
bool isFormattingCode(QChar c) { return QStringLiteral("BIUSXYEG").contains(c); }

// Splits a code string into text and field pieces, dropping formatting codes. For example, "Page
// &p of &N" gives the text "Page ", a Page field, the text " of " and a Pages field. An empty code
// gives no pieces.
std::vector<Piece> parseCodes(const QString& code) {
    std::vector<Piece> pieces;
    QString text;
    auto flush = [&] {
        if (!text.isEmpty()) pieces.push_back({Field::None, text});
        text.clear();
    };
    const int n = int(code.size());
    int i = 0;
    while (i < n) {
        const QChar c = code[i];
        // Plain characters, and an '&' that ends the string, are kept as literal text.
        if (c != QLatin1Char('&') || i + 1 == n) {
            text += c;
            ++i;
            continue;
        }
        // Upper-casing the letter after '&' makes "&p" and "&P" the same code.
        const QChar d = code[i + 1].toUpper();
        // "&&" is an escaped ampersand. readCodes writes every literal '&' this way, so that text
        // reads back as text.
        if (d == QLatin1Char('&')) {
            text += QLatin1Char('&');
            i += 2;
            continue;
        }
        const auto known = std::find_if(std::begin(kFields), std::end(kFields),
                                        [&](const FieldCode& f) { return f.code == d; });
        // A field ends the pending run of text first, so the pieces keep the order they had in the
        // code.
        if (known != std::end(kFields)) {
            flush();
            pieces.push_back({known->field, {}});
            i += 2;
        } else if (isFormattingCode(d)) {
            i += 2;
        } else if (d == QLatin1Char('"')) {
            // &"font,style": up to the closing quote.
            const int close = int(code.indexOf(QLatin1Char('"'), i + 2));
            // A quote with no closing quote drops the rest of the string.
            i = close < 0 ? n : close + 1;
        } else if (d.isDigit()) {
            // This steps only past the '&', and the loop then skips every digit of a size code.
            // For "&12Title", parsing goes on at 'T' and keeps "Title".
            i += 1;
            while (i < n && code[i].isDigit())
                ++i;
        } else {
            // An unknown code keeps only its '&' here. The character after it is read as plain
            // text on the next pass, so "&Q" stays "&Q".
            text += c;
            ++i;
        }
    }
    // The text after the last code would be lost without this final flush.
    flush();
    return pieces;
}

// The character properties of the book's default cell font that the
// workbook format writes as codes where a header's text differs from that
// font (font name and style, size, colour). New header text has the engine's
// own font, not the book's: given the book's, it carries no codes of its own.
const char* const kLookProperties[] = {"CharColor", "CharFontName", "CharHeight", "CharPosture",
                                       "CharWeight"};
using TextLook = std::vector<std::pair<rtl::OUString, Any>>;

// Reads the five look properties from the book's "Default" cell style.
TextLook bookTextLook(const WorkbookState& d) {
    TextLook look;
    try {
        auto families = Reference<style::XStyleFamiliesSupplier>(d.doc, UNO_QUERY_THROW)->getStyleFamilies();
        Reference<container::XNameAccess> cells(families->getByName(A("CellStyles")), UNO_QUERY_THROW);
        Reference<beans::XPropertySet> normal(cells->getByName(A("Default")), UNO_QUERY_THROW);
        for (const char* name : kLookProperties)
            look.emplace_back(A(name), normal->getPropertyValue(A(name)));
    } catch (const uno::Exception&) {
        // A book without the default cell style: the text keeps the engine's font.
        look.clear();
    }
    return look;
}

// Replaces a part's whole text with the pieces of a code, then gives all of it the book's look.
// Pieces are inserted in order at the end of the text.
void writeCodes(const Reference<lang::XMultiServiceFactory>& factory, const Reference<text::XText>& text,
                const QString& code, const TextLook& look) {
    // Emptying the text first means the code replaces the part's old content instead of adding to
    // it.
    text->setString(rtl::OUString());
    Reference<text::XTextCursor> cursor = text->createTextCursor();
    cursor->gotoEnd(false);
    // The cursor doubles as the insertion point. Moving it back to the end after each piece makes
    // the next piece follow the one just inserted.
    const Reference<text::XTextRange> at(cursor.get());
    for (const Piece& p : parseCodes(code)) {
        if (p.field == Field::None) {
            text->insertString(at, ou(p.text), false);
        } else {
            // Every field other than None has an entry in kFields, so this search always finds
            // one.
            const auto* f = std::find_if(std::begin(kFields), std::end(kFields),
                                         [&](const FieldCode& k) { return k.field == p.field; });
            Reference<text::XTextContent> field(factory->createInstance(A(f->service)), UNO_QUERY_THROW);
            if (p.field == Field::FileName || p.field == Field::FullPath)
                propsOf(field)->setPropertyValue(
                    A("FileFormat"),
                    Any(p.field == Field::FileName ? text::FilenameDisplayFormat::NAME_AND_EXT
                                                   : text::FilenameDisplayFormat::FULL));
            text->insertTextContent(at, field, false);
        }
        cursor->gotoEnd(false);
    }
    // Going to the start and then to the end with expand set selects the whole text, so the look
    // covers text and fields alike.
    cursor->gotoStart(false);
    cursor->gotoEnd(true);
    const auto props = propsOf(cursor);
    for (const auto& [name, value] : look) {
        // Each property is set on its own, so one the cursor refuses does not stop the others.
        try {
            props->setPropertyValue(name, value);
        } catch (const uno::Exception&) {
            // That property keeps the engine's value.
        }
    }
}

// Maps a field object back to a Field by matching the ends of its service names, ignoring case. A
// null object, or a service not matched here, gives None.
Field fieldOf(const Reference<uno::XInterface>& field) {
    Reference<lang::XServiceInfo> info(field, UNO_QUERY);
    if (!info.is()) return Field::None;
    auto is = [&](const char* name) {
        for (const auto& s : info->getSupportedServiceNames())
            if (qs(s).endsWith(QLatin1String(name), Qt::CaseInsensitive)) return true;
        return false;
    };
    if (is(".PageNumber")) return Field::Page;
    if (is(".PageCount")) return Field::Pages;
    if (is(".SheetName")) return Field::SheetName;
    if (is(".FileName")) {
        sal_Int16 format = text::FilenameDisplayFormat::NAME_AND_EXT;
        // If FileFormat holds no short value, the field is read as a file name without its path.
        propsOf(field)->getPropertyValue(A("FileFormat")) >>= format;
        return format == text::FilenameDisplayFormat::FULL ? Field::FullPath : Field::FileName;
    }
    if (is(".Date")) return Field::Date;
    if (is(".Time")) return Field::Time;
    // Read back, a date and a time are one kind of field told apart by a flag.
    if (is(".DateTime")) {
        bool isDate = true;
        try {
            propsOf(field)->getPropertyValue(A("IsDate")) >>= isDate;
        } catch (const uno::Exception&) {
            // A field without the flag shows the date.
        }
        return isDate ? Field::Date : Field::Time;
    }
    return Field::None;
}

// Turns a part's text back into a code. Fields become '&' and their letter, '&' in plain text is
// doubled, and paragraphs are joined with newlines. For example, the text "A&B" followed by a page
// field reads as "A&&B&P". Fields that fieldOf maps to None have no code and are left out.
QString readCodes(const Reference<text::XText>& text) {
    QStringList paragraphs;
    Reference<container::XEnumerationAccess> access(text, UNO_QUERY_THROW);
    auto paras = access->createEnumeration();
    while (paras->hasMoreElements()) {
        Reference<container::XEnumerationAccess> para(paras->nextElement(), UNO_QUERY_THROW);
        QString out;
        auto portions = para->createEnumeration();
        while (portions->hasMoreElements()) {
            Reference<text::XTextRange> portion(portions->nextElement(), UNO_QUERY_THROW);
            rtl::OUString type;
            propsOf(portion)->getPropertyValue(A("TextPortionType")) >>= type;
            if (type == "TextField") {
                Reference<uno::XInterface> field;
                propsOf(portion)->getPropertyValue(A("TextField")) >>= field;
                const Field f = fieldOf(field);
                const auto* k = std::find_if(std::begin(kFields), std::end(kFields),
                                             [&](const FieldCode& c) { return c.field == f; });
                if (k != std::end(kFields)) out += QLatin1Char('&') + k->code;
            } else {
                out += qs(portion->getString()).replace(QLatin1Char('&'), QStringLiteral("&&"));
            }
        }
        paragraphs << out;
    }
    return paragraphs.join(QLatin1Char('\n'));
}

// A header or footer: the property that switches it on, the property that holds its content, and
// the code members for its left, center and right parts.
struct Part {
    const char* onProperty;
    const char* contentProperty;
    const std::optional<QString> HeaderFooterCodes::*left;
    const std::optional<QString> HeaderFooterCodes::*center;
    const std::optional<QString> HeaderFooterCodes::*right;
};

}  // namespace

// Finds the page style named by the sheet's PageStyle property among the book's page styles.
Reference<beans::XPropertySet> sheetPageStyle(const WorkbookState& d, const QString& sheetName) {
    rtl::OUString name;
    propsOf(d.sheet(sheetName))->getPropertyValue(A("PageStyle")) >>= name;
    return Reference<beans::XPropertySet>(d.pageStyles()->getByName(name), UNO_QUERY_THROW);
}

// Appends to out the properties that apply the codes to a page style, header first and then
// footer. The content is a copy, so nothing changes until the caller sets these values on the
// style.
void headerFooterValues(const WorkbookState& d, const Reference<beans::XPropertySet>& style, bool headerOn,
                        bool footerOn, const HeaderFooterCodes& codes, std::vector<NamedValue>& out) {
    Reference<lang::XMultiServiceFactory> factory(d.doc, UNO_QUERY_THROW);
    const TextLook look = bookTextLook(d);
    const Part parts[] = {
        {"HeaderIsOn", "RightPageHeaderContent", &HeaderFooterCodes::headerLeft,
         &HeaderFooterCodes::headerCenter, &HeaderFooterCodes::headerRight},
        {"FooterIsOn", "RightPageFooterContent", &HeaderFooterCodes::footerLeft,
         &HeaderFooterCodes::footerCenter, &HeaderFooterCodes::footerRight},
    };
    for (const Part& p : parts) {
        const auto& l = codes.*(p.left);
        const auto& c = codes.*(p.center);
        const auto& r = codes.*(p.right);
        // A part with no code given is skipped and keeps its current state.
        if (!l && !c && !r) continue;
        Reference<sheet::XHeaderFooterContent> content(style->getPropertyValue(A(p.contentProperty)),
                                                       UNO_QUERY_THROW);
        // parts[0] is the header, so it takes headerOn, and the footer takes footerOn.
        const bool on = &p == &parts[0] ? headerOn : footerOn;
        // A part that was off had nothing to show: its other parts start empty.
        if (l || !on) writeCodes(factory, content->getLeftText(), l.value_or(QString()), look);
        if (c || !on) writeCodes(factory, content->getCenterText(), c.value_or(QString()), look);
        if (r || !on) writeCodes(factory, content->getRightText(), r.value_or(QString()), look);
        // The switch goes into out before the content, so the caller sets the two in that order.
        if (!on) out.push_back({p.onProperty, Any(true)});
        out.push_back({p.contentProperty, Any(content)});
    }
}

Status Workbook::setHeaderFooterCodes(const QString& sheetName, const HeaderFooterCodes& codes) {
    // Any exception in this body is reported through guarded with this message.
    return guarded(session_, QStringLiteral("ヘッダ/フッタを設定できません。"), [&] {
        auto style = sheetPageStyle(*d_, sheetName);
        bool headerOn = false, footerOn = false;
        style->getPropertyValue(A("HeaderIsOn")) >>= headerOn;
        style->getPropertyValue(A("FooterIsOn")) >>= footerOn;
        std::vector<NamedValue> values;
        headerFooterValues(*d_, style, headerOn, footerOn, codes, values);
        // Values are set in the order headerFooterValues listed them.
        for (const auto& [name, value] : values)
            style->setPropertyValue(A(name), value);
    });
}

std::optional<HeaderFooterCodes> Workbook::headerFooterCodes(const QString& sheetName) const {
    return guardedValue<HeaderFooterCodes>(session_, [&] {
        auto style = sheetPageStyle(*d_, sheetName);
        HeaderFooterCodes codes;
        auto read = [&](const char* onProperty, const char* contentProperty, std::optional<QString>& l,
                        std::optional<QString>& c, std::optional<QString>& r) {
            bool on = false;
            style->getPropertyValue(A(onProperty)) >>= on;
            // Every part comes back as a string, never empty-handed, so a header or footer that is
            // off reads as three empty codes.
            l = c = r = QString();
            if (!on) return;
            Reference<sheet::XHeaderFooterContent> content(style->getPropertyValue(A(contentProperty)),
                                                           UNO_QUERY_THROW);
            l = readCodes(content->getLeftText());
            c = readCodes(content->getCenterText());
            r = readCodes(content->getRightText());
        };
        read("HeaderIsOn", "RightPageHeaderContent", codes.headerLeft, codes.headerCenter, codes.headerRight);
        read("FooterIsOn", "RightPageFooterContent", codes.footerLeft, codes.footerCenter, codes.footerRight);
        return codes;
    });
}

}  // namespace kx::office
