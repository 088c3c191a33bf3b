/*
 * Widget tests check the About dialog's fixed title, size, text lines, logo and link behaviour,
 * and that the start-up form's note begins hidden. OpenUrl and OnCheckForUpdates are replaced by
 * lambdas that record each call, so clicks can be counted without opening a browser.
 */
#include "dialogs/AboutDialogUnit.h"
#include "dialogs/StartupUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(AboutDialog, ShowsNameVersionAndLegalLine)
{
    TAboutDialog about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.size(), QSize(335, 230));
    about.ShowVersion(QStringLiteral("1.0.0.1"));
    // The info label holds exactly three lines. The first line keeps a trailing space after the
    // product name.
    const QStringList lines = about.InfoLabel()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("KVR731 GUI "));
    EXPECT_EQ(lines[1], QStringLiteral("Version 1.0.0.1"));
    EXPECT_EQ(lines[2], TAboutDialog::LegalNotice);
    EXPECT_TRUE(lines[2].contains(QStringLiteral("Tolvex")));
    EXPECT_EQ(about.SiteLabel()->text(), TAboutDialog::WebAddress);
    EXPECT_EQ(about.Logo()->toolTip(), TAboutDialog::WebAddress);
    // The logo comes from the program's own picture resource.
    ASSERT_FALSE(about.Logo()->pixmap().isNull());
    EXPECT_LE(about.Logo()->pixmap().width(), 299);
    // The update button is hidden by default, so a caller has to show it before it can be used.
    EXPECT_FALSE(about.UpdateButton()->isVisible());
    EXPECT_EQ(about.UpdateButton()->text(), QStringLiteral("Check For Updates"));
}

TEST(AboutDialog, LinkLabelAndLogoOpenTheWebSite)
{
    TAboutDialog about;
    QList<QUrl> opened;
    about.OpenUrl = [&](const QUrl &url) { opened << url; };
    int checks = 0;
    about.OnCheckForUpdates = [&] { ++checks; };
    about.UpdateButton()->setVisible(true);
    about.show();

    // Entering the site label turns it blue and underlined. Leaving restores the dialog's own text
    // colour and drops the underline, while the label stays bold throughout.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(about.SiteLabel(), &enter);
    EXPECT_EQ(about.SiteLabel()->palette().color(QPalette::WindowText), QColor(Qt::blue));
    EXPECT_TRUE(about.SiteLabel()->font().underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(about.SiteLabel(), &leave);
    EXPECT_EQ(about.SiteLabel()->palette().color(QPalette::WindowText), about.palette().color(QPalette::WindowText));
    EXPECT_FALSE(about.SiteLabel()->font().underline());
    EXPECT_TRUE(about.SiteLabel()->font().bold());

    QTest::mouseClick(about.SiteLabel(), Qt::LeftButton);
    QTest::mouseClick(about.Logo(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://") + TAboutDialog::WebAddress));
    EXPECT_EQ(opened[1], opened[0]);

    QTest::mouseClick(about.UpdateButton(), Qt::LeftButton);
    EXPECT_EQ(checks, 1);
}

TEST(StartupForm, NoteStartsHidden)
{
    TStartupForm form;
    ASSERT_NE(form.NoteLabel(), nullptr);
    EXPECT_EQ(form.NoteLabel()->objectName(), QStringLiteral("NoteLabel"));
    EXPECT_TRUE(form.NoteLabel()->isHidden());
    // The note names "Default Device Setup" in double quotes.
    EXPECT_TRUE(form.NoteLabel()->text().contains(QStringLiteral("\"Default Device Setup\"")));
}

} // namespace
