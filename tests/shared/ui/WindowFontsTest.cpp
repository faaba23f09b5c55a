// The fonts the windows name, and that the suite's font mapping (installed by
// scripts/install-deps.sh) gives them the Noto CJK faces rather than a face
// without Japanese letters.

#include "shared/excel/Frm_excel2jyu.h"
#include "shared/hardcopy/HardCopy.h"
#include "shared/progress/ProgressWindows.h"

#include <gtest/gtest.h>
#include <QFontInfo>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

// For each window and control, checks the font family, point size and weight it asks for, and the
// face that font matching actually picks. The fixed-pitch gothic maps to Noto Sans Mono CJK JP,
// the proportional gothic to Noto Sans CJK JP, and both minchos to Noto Serif CJK JP.
TEST(WindowFonts, EachWindowNamesItsFontAndGetsANotoCjkFace) {
    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    const QString pGothic = QStringLiteral("ＭＳ Ｐゴシック");
    const QString mincho = QStringLiteral("ＭＳ 明朝");
    const QString pMincho = QStringLiteral("ＭＳ Ｐ明朝");
    const struct {
        // A factory, so that each case gets its own window, which is destroyed at the end of its
        // iteration.
        std::function<std::unique_ptr<QWidget>()> make;
        const char* control;  // empty: the window itself
        QString family;
        double points;
        bool bold;
        const char* face;  // what the mapping gives it
    } cases[] = {
        {[] { return std::make_unique<kx::Frm_excel2jyu>(); }, "", gothic, 12, false,
         "Noto Sans Mono CJK JP"},
        {[] { return std::make_unique<kx::Frm_excelRun>(); }, "", gothic, 12, false, "Noto Sans Mono CJK JP"},
        {[] { return std::make_unique<kx::Frm_excelRun>(); }, "lblKey1", pGothic, 12, false,
         "Noto Sans CJK JP"},
        {[] { return std::make_unique<kx::Frm_excelRun>(); }, "lblKey2", pGothic, 12, false,
         "Noto Sans CJK JP"},
        {[] { return std::make_unique<kx::Frm_excelRun>(); }, "lblKey3", pGothic, 12, false,
         "Noto Sans CJK JP"},
        {[] { return std::make_unique<kx::Frm_excelRun>(); }, "lblD1", pGothic, 12, false,
         "Noto Sans CJK JP"},
        {[] { return std::make_unique<kx::Frm_excelRun>(); }, "lblKen4", pGothic, 9, false,
         "Noto Sans CJK JP"},
        {[] { return std::make_unique<kx::Frm_excelRun>(); }, "lblKen1", pGothic, 12, false,
         "Noto Sans CJK JP"},
        {[] { return std::make_unique<kx::Frm_excelRun>(); }, "Command1", pMincho, 11.25, false,
         "Noto Serif CJK JP"},
        {[] { return std::make_unique<kx::OMATIINI>(); }, "Label1", mincho, 12, true, "Noto Serif CJK JP"},
        {[] { return std::make_unique<kx::FRM_HDCOPY>(); }, "", mincho, 12, false, "Noto Serif CJK JP"},
        {[] { return std::make_unique<kx::FRM_HDCOPY>(); }, "lblDate", mincho, 12, false,
         "Noto Serif CJK JP"},
        {[] { return std::make_unique<kx::FRM_HDCOPY>(); }, "cmdPrint", mincho, 11.25, false,
         "Noto Serif CJK JP"},
        {[] { return std::make_unique<kx::FRM_HDCOPY>(); }, "Command2", mincho, 11.25, false,
         "Noto Serif CJK JP"},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<QWidget> window = c.make();
        SCOPED_TRACE(window->objectName().toStdString() + " " + c.control);
        // An empty control name means the window itself; *c.control checks only its first
        // character.
        const QWidget* w = *c.control ? window->findChild<QWidget*>(QLatin1String(c.control)) : window.get();
        ASSERT_TRUE(w);
        // Families are compared as std::string so that a failure prints readable text.
        EXPECT_EQ(w->font().family().toStdString(), c.family.toStdString());
        EXPECT_DOUBLE_EQ(w->font().pointSizeF(), c.points);
        EXPECT_EQ(w->font().bold(), c.bold);
        // QFontInfo reports the face the font system resolved, which depends on the installed font
        // mapping rather than on the widget.
        EXPECT_EQ(QFontInfo(w->font()).family().toStdString(), c.face) << "is scripts/install-deps.sh run?";
    }
}

}  // namespace
