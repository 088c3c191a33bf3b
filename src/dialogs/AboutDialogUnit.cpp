/*
 * Builds the About dialog at fixed pixel positions on one light panel: a clickable logo, a
 * separator line, the version and legal text, the site label and a hidden update button. An event
 * filter passes clicks on the logo and the site label to OpenSite, which goes through the
 * replaceable OpenUrl. The site label also reacts to hovering and, when it has focus, to Return,
 * Enter or Space. ShowVersion refreshes both texts; the constructor calls it once with an empty
 * version.
 */
#include "dialogs/AboutDialogUnit.h"

#include "widgets/TvxFont.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

// Starts null; nothing in this file sets it.
TAboutDialog *AboutDialog = nullptr;

const QString TAboutDialog::WebAddress = QStringLiteral("www.tolvex.com");
const QString TAboutDialog::LegalNotice = QStringLiteral("Copyright \u00A9 2026 Tolvex Ltd. All rights reserved.");

TAboutDialog::TAboutDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(335, 230);
    setFont(TahomaPixelFont(11));
    // The default opener. Replacing it lets OpenSite run without starting a browser.
    OpenUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 335, 230);
    panel->setAutoFillBackground(true);
    QPalette light = panel->palette();
    light.setColor(QPalette::Window, QColor(0xFA, 0xFB, 0xFD));
    panel->setPalette(light);

    FLogo = new QLabel(panel);
    FLogo->setObjectName(QStringLiteral("Logo"));
    FLogo->setGeometry(12, 7, 299, 103);
    FLogo->setAlignment(Qt::AlignCenter);
    FLogo->setCursor(Qt::PointingHandCursor);
    FLogo->setToolTip(WebAddress);
    FLogo->setAccessibleName(QStringLiteral("Tolvex logo"));
    // A missing resource leaves the logo label empty rather than failing. The picture is scaled
    // into 299 by 103 pixels, keeping its proportions.
    const QPixmap logo(QStringLiteral(":/MainTLV"));
    if (!logo.isNull())
        FLogo->setPixmap(logo.scaled(FLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));

    auto *rule = new QFrame(panel);
    rule->setGeometry(9, 116, 317, 1);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #d5dbe3; background: #d5dbe3;"));

    FInfoLabel = new QLabel(panel);
    FInfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    FInfoLabel->setGeometry(9, 124, 317, 52);
    FInfoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FInfoLabel->setFont(TahomaPixelFont(11, true));
    FInfoLabel->setAccessibleName(QStringLiteral("Program information"));
    FInfoLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    FSiteLabel = new QLabel(WebAddress, panel);
    FSiteLabel->setObjectName(QStringLiteral("SiteLabel"));
    FSiteLabel->setGeometry(9, 189, 180, 16);
    FSiteLabel->setFont(TahomaPixelFont(13, true));
    FSiteLabel->setCursor(Qt::PointingHandCursor);
    FSiteLabel->setAccessibleName(QStringLiteral("Web site"));
    // Tab focus is what lets the key handling in eventFilter reach this label.
    FSiteLabel->setFocusPolicy(Qt::TabFocus);

    FUpdateButton = new QPushButton(QStringLiteral("Check For Updates"), panel);
    FUpdateButton->setObjectName(QStringLiteral("UpdateButton"));
    FUpdateButton->setGeometry(199, 188, 113, 21);
    FUpdateButton->setVisible(false); // shown once the update checker exists
    // OnCheckForUpdates is read when the button is clicked, so it can be set after construction.
    connect(FUpdateButton, &QPushButton::clicked, this, [this] {
        if (OnCheckForUpdates)
            OnCheckForUpdates();
    });

    FLogo->installEventFilter(this);
    FSiteLabel->installEventFilter(this);
    // Applies the non-hover look, bold in the normal text colour, before the dialog is first
    // shown.
    SiteLabelHover(false);
    ShowVersion(QString());

    // Centres the dialog on the primary screen's free area. Without a screen it keeps its default
    // position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TAboutDialog::InfoText(const QString &Version)
{
    return QStringLiteral("KVR731 GUI \nVersion ") + Version + QLatin1Char('\n') + LegalNotice;
}

void TAboutDialog::ShowVersion(const QString &Version)
{
    FInfoLabel->setText(InfoText(Version));
    FSiteLabel->setText(WebAddress);
}

void TAboutDialog::OpenSite()
{
    if (OpenUrl)
        OpenUrl(QUrl(QStringLiteral("https://") + WebAddress));
}

void TAboutDialog::SiteLabelHover(bool Inside)
{
    QFont f = FSiteLabel->font();
    f.setBold(true);
    f.setUnderline(Inside);
    FSiteLabel->setFont(f);
    QPalette pal = FSiteLabel->palette();
    // Outside the label the colour comes back from the dialog's own palette instead of staying
    // blue.
    pal.setColor(QPalette::WindowText, Inside ? QColor(Qt::blue) : palette().color(QPalette::WindowText));
    FSiteLabel->setPalette(pal);
}

bool TAboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter and Leave are not consumed; they go on to the base filter.
    if (watched == FSiteLabel && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        SiteLabelHover(event->type() == QEvent::Enter);
    // Only a left-button release opens the site and is consumed. Other buttons pass through.
    if ((watched == FSiteLabel || watched == FLogo) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        OpenSite();
        return true;
    }
    if (watched == FSiteLabel && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            OpenSite(); // the link is reachable without a mouse
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
