/*
 * Shows a form view once with a font from the language table, then checks the scaled control font,
 * the design size and the rectangle it reports.
 */
#include "baslet/widgets/fontformview.h"

#include "baslet/core/csvdatamanager.h"
#include "widgettest.h"

#include <gtest/gtest.h>

#include <QLineEdit>

TEST(CFontFormViewTest, InitialUpdateFontsAndShowRect) {
    widgettest::EnsureApp();
    g_language.SetString("Font", "Sans Serif");
    g_language.SetString("FontSize", "10");
    struct CForm : CFontFormView {
        CForm() : CFontFormView(3001) {
            GetClient()->resize(400, 300);
            auto* edit = new QLineEdit(GetClient());
            // GetDlgItem finds a control by its number, kept in the object name.
            edit->setObjectName("1200");
        }
        void OnUpdate() override { ++updates; }
        int updates = 0;
    } form;
    form.m_nFontInc = 1;
    form.resize(200, 500);
    form.show();
    EXPECT_EQ(form.updates, 1);
    // Size 10 from the table plus the increment of 1 gives 11.
    EXPECT_EQ(form.GetDlgItem(1200)->font().pointSize(), 11);
    EXPECT_TRUE(form.GetBoldFont().bold());
    EXPECT_EQ(form.GetDesignSize(), QSize(400, 300));

    QRect rect;
    form.GetShowRect(rect);
    // The view is only 200 wide, yet the width stays at the design's 400; the height follows the
    // taller viewport.
    EXPECT_EQ(rect.width(), 400);
    EXPECT_GE(rect.height(), 300);
    EXPECT_EQ(rect.height(), form.viewport()->height());
    // The table is global, so the entries are emptied for later tests.
    g_language.SetString("Font", "");
    g_language.SetString("FontSize", "");
}
