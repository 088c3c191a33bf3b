/*
 * The update dialog: a fixed-size window whose scroll area holds an inner widget, FRows, with the
 * heading and the row widgets that other code places there, below it the two start-up options,
 * "Download All", "Hide in background", and a context menu for the rows. ItemOptionsClick
 * remembers a row's record index, and the menu actions look that index up again in the current
 * checker, so after SetUpdater they find nothing. RowsChanged must run after rows are added,
 * hidden or removed so the scroll range follows the lowest visible row, and showEvent widens the
 * window by a scroll bar's width when the rows overflow.
 */
#include "update/WebUpdaterUnit.h"

#include "platform/TaskbarProgress.h"
#include "update/UpdateItem.h"
#include "update/UpdaterClass.h"
#include "widgets/IPrompts.h"
#include "widgets/TvxFont.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

TWebUpdaterDialog *WebUpdaterDialog = nullptr;

TWebUpdaterDialog::TWebUpdaterDialog(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WebUpdaterDialog"));
    setWindowTitle(QStringLiteral("Tolvex Web Updates"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // showEvent later changes only the width, and always starting from DesignWidth.
    setFixedSize(DesignWidth, DesignHeight);
    setFont(TahomaPixelFont(11));
    ShowInFolder = [](const QString &FileName) { Platform::ShowItemInFolder(FileName); };

    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setGeometry(4, 4, 652, 306);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area keeps FRows at whatever size RowsChanged gives it, so the scroll range
    // follows the rows and not the viewport.
    ScrollBox->setWidgetResizable(false);
    FRows = new QWidget;
    FRows->setObjectName(QStringLiteral("Rows"));
    FRows->setAutoFillBackground(true);
    QPalette white = FRows->palette();
    white.setColor(QPalette::Window, Qt::white);
    FRows->setPalette(white);
    ScrollBox->setWidget(FRows);
    ScrollBox->setAccessibleName(QStringLiteral("Available Updates"));

    // The heading is a child of FRows, so it scrolls with the rows; it covers y 3 to 38, and
    // RowTop(0) = 3 + 38 = 41 places the first row just below it.
    HeadingPanel = new QLabel(QStringLiteral("Available Updates"), FRows);
    HeadingPanel->setObjectName(QStringLiteral("HeadingPanel"));
    HeadingPanel->setGeometry(3, HeadingTop, TUpdateItemClass::RowWidth, HeadingHeight);
    HeadingPanel->setFont(TahomaPixelFont(13, true));
    HeadingPanel->setIndent(8);
    HeadingPanel->setFrameShape(QFrame::Box);
    HeadingPanel->setAutoFillBackground(true);
    QPalette heading = HeadingPanel->palette();
    heading.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    HeadingPanel->setPalette(heading);
    // At this point FRows holds only the heading, so it is sized to the heading's bottom or to the
    // viewport, whichever is larger.
    RowsChanged();

    DontShowCheck = new QCheckBox(QStringLiteral("Don't show updates on startup"), this);
    DontShowCheck->setObjectName(QStringLiteral("DontShowCheck"));
    DontShowCheck->setGeometry(8, 318, 330, 20);
    OnlyMainCheck = new QCheckBox(this);
    OnlyMainCheck->setObjectName(QStringLiteral("OnlyMainCheck"));
    OnlyMainCheck->setText(QStringLiteral("Only show if an update is available for the KVR731."));
    OnlyMainCheck->setGeometry(8, 342, 360, 20);
    OnlyMainCheck->setChecked(true);
    // The two options exclude each other.
    connect(DontShowCheck, &QCheckBox::toggled, this, [this](bool on) {
        // Only switching an option on clears the other one; unchecking leaves both off, which is a
        // third allowed state.
        if (on)
            OnlyMainCheck->setChecked(false);
    });
    connect(OnlyMainCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            DontShowCheck->setChecked(false);
    });

    DownloadAllButton = new QPushButton(QStringLiteral("Download All"), this);
    DownloadAllButton->setObjectName(QStringLiteral("DownloadAllButton"));
    DownloadAllButton->setGeometry(420, 330, 110, 25);
    DownloadAllButton->setEnabled(false);
    connect(DownloadAllButton, &QPushButton::clicked, this, [this] {
        // FUpdater is null before SetUpdater and after FormClose; the click then does nothing.
        if (FUpdater)
            FUpdater->StartAllDownloads();
    });
    HideButton = new QPushButton(QStringLiteral("Hide in background"), this);
    HideButton->setObjectName(QStringLiteral("HideButton"));
    HideButton->setGeometry(540, 330, 112, 25);
    // Minimising does not close the window, so closeEvent and OnClosed do not run.
    connect(HideButton, &QPushButton::clicked, this, &QWidget::showMinimized);

    RowMenu = new QMenu(this);
    RowMenu->setObjectName(QStringLiteral("RowMenu"));
    Description1 = RowMenu->addAction(QStringLiteral("Description"));
    Description1->setObjectName(QStringLiteral("Description1"));
    connect(Description1, &QAction::triggered, this, &TWebUpdaterDialog::DescriptionClick);
    OpenFileLocation1 = RowMenu->addAction(QStringLiteral("Open File Location"));
    OpenFileLocation1->setObjectName(QStringLiteral("OpenFileLocation1"));
    connect(OpenFileLocation1, &QAction::triggered, this, &TWebUpdaterDialog::OpenFileLocationClick);

    // Centres the window in the primary screen's free area; with no screen it stays where it was
    // created.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TWebUpdaterDialog::SetUpdater(TUpdaterClass *Updater)
{
    FUpdater = Updater;
    // Forgets the remembered row so a menu opened for the old checker cannot index the new one's
    // rows.
    FMenuIndex = -1;
}

void TWebUpdaterDialog::RowsChanged()
{
    // Starts at the heading's bottom, so an empty list still covers the heading.
    int bottom = HeadingTop + HeadingHeight;
    // Only visible row widgets count; the heading and other children are skipped.
    for (QObject *child : FRows->children())
        if (auto *row = qobject_cast<TUpdateItemClass *>(child); row && !row->isHidden())
            bottom = std::max(bottom, row->geometry().bottom() + 1);
    const int inner = ScrollBox->viewport()->width();
    // E.g. a 35-high row at RowTop(2) = 117 ends at bottom 151, so bottom becomes 152 and FRows is
    // 155 high, or the viewport's height if that is larger, so the white background always fills
    // the viewport.
    FRows->resize(std::max(inner, TUpdateItemClass::RowWidth + 6), std::max(bottom + 3, ScrollBox->viewport()->height()));
}

TUpdateItemClass *TWebUpdaterDialog::MenuItem() const
{
    // Out-of-range indices give null, and so does a slot that holds no row; the callers check for
    // null.
    if (!FUpdater || FMenuIndex < 0 || FMenuIndex >= int(FUpdater->UpdateItems.size()))
        return nullptr;
    return FUpdater->UpdateItems[FMenuIndex].data();
}

void TWebUpdaterDialog::ItemOptionsClick(TUpdateItemClass &Item)
{
    // Stores the row's record index, which is not its position on screen.
    FMenuIndex = Item.FItemIndex;
    // "Open File Location" is enabled only for install-only rows.
    OpenFileLocation1->setEnabled(Item.FInstallOnly);
    RowMenu->popup(QCursor::pos());
}

void TWebUpdaterDialog::DescriptionClick()
{
    TUpdateItemClass *item = MenuItem();
    if (!item)
        return;
    QString text = item->Record().Exstra1;
    // Each "#10" in the description text becomes a line break.
    text.replace(QLatin1String("#10"), QLatin1String("\n"));
    Prompts().Information(text.isEmpty() ? QStringLiteral("No description available") : text);
}

void TWebUpdaterDialog::OpenFileLocationClick()
{
    TUpdateItemClass *item = MenuItem();
    // ShowInFolder may have been cleared, so it is checked before the call.
    if (item && ShowInFolder)
        ShowInFolder(item->Record().LocalLink);
}

void TWebUpdaterDialog::ShowUpdates()
{
    // Clears only the minimised bit, so a maximised state is kept.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TWebUpdaterDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Resizes FRows first so the overflow test below sees its current height.
    RowsChanged();
    // Room for the vertical scroll bar, so the rows are not cut.
    const int extra = ScrollBox->verticalScrollBar()->isVisible() || FRows->height() > ScrollBox->viewport()->height()
                          ? style()->pixelMetric(QStyle::PM_ScrollBarExtent)
                          : 0;
    // Recomputed from DesignWidth on every show, so repeated shows do not keep widening the
    // window.
    setFixedWidth(DesignWidth + extra);
    ScrollBox->resize(652 + extra, ScrollBox->height());
}

void TWebUpdaterDialog::closeEvent(QCloseEvent *event)
{
    // OnClosed cannot stop the close; the base handler accepts the event afterwards.
    if (OnClosed)
        OnClosed();
    QWidget::closeEvent(event);
}
