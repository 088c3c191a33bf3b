/*
 * Builds one row of the update dialog for one record and moves it between states that are kept
 * mostly in the action button's caption. A click reads that caption. "Cancel" stops the row's
 * worker; otherwise the row either runs the installer it holds or starts a TWebThread download.
 * The worker's progress and its end come back through the OnProgress and OnTerminate callbacks set
 * in StartDownload. DownloadFinished then turns the outcome into an installable, re-downloadable
 * or error row. Every change is reported through the updater's hooks, so the window around the
 * rows can refresh its buttons and taskbar progress.
 */
#include "update/UpdateItem.h"

#include "update/DownloadAddress.h"
#include "update/LocalUpdates.h"
#include "update/UpdaterClass.h"
#include "widgets/IPrompts.h"
#include "widgets/TvxFont.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The captions double as state: Completed() and ItemButtonClick() compare the button's text with
// them, so editing one string changes both what is shown and how the row behaves.
const QString DownloadCaption = QStringLiteral("Download");
const QString InstallCaption = QStringLiteral("Install");
const QString CancelCaption = QStringLiteral("Cancel");
const QString CompletedText = QStringLiteral("Completed");

// Runs a hook only when one is assigned; calling an empty std::function would throw
// std::bad_function_call.
template <typename F>
void Call(const F &f)
{
    if (f)
        f();
}

} // namespace

TUpdateItemClass::TUpdateItemClass(TUpdaterClass &Updater, QWidget *Parent, int ItemIndex, bool InstallOnly,
                                   int Position)
    : QFrame(Parent), FPosition(Position), FItemIndex(ItemIndex), FInstallOnly(InstallOnly), FUpdater(Updater)
{
    // ItemIndex must be a valid index into the updater's UpdateRecord. An install-only row takes
    // the version and path of the installer downloaded earlier; a download row takes the version
    // and address offered by the list.
    const TUpdateRecord &r = Record();
    FRegName = r.RegName;
    FDisplayName = r.AppName;
    FVersion = InstallOnly ? r.LocalVersion : r.WebVersion;
    FLink = InstallOnly ? r.LocalLink : r.WebLink;
    if (InstallOnly)
        InstallFile = FLink;
    // Marks the row for this program itself. Install() then refuses while other rows download and
    // closes the program after starting the installer, instead of asking the user to close another
    // program.
    FMainGui = FRegName == MainRegName;

    setObjectName(QStringLiteral("ItemPanel%1").arg(ItemIndex));
    setGeometry(3, Position, RowWidth, RowHeight);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
    setFont(TahomaPixelFont(11));

    ItemLabel = new QLabel(FDisplayName + QLatin1Char(' ') + FVersion, this);
    ItemLabel->setObjectName(QStringLiteral("ItemLabel"));
    ItemLabel->setGeometry(8, 8, 273, 13);
    ItemLabel->setFont(TahomaPixelFont(11, true));

    // The three separator bars are created in one loop and written back through pointers to their
    // member fields, so the fields are set before the palette loop below reads them.
    QFrame **shapes[] = {&ItemShape1, &ItemShape2, &ItemShape3};
    const int xs[] = {292, 456, 588};
    for (int i = 0; i < 3; ++i) {
        auto *bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("ItemShape%1").arg(i + 1));
        bar->setGeometry(xs[i], 4, 2, 27);
        bar->setAutoFillBackground(true);
        *shapes[i] = bar;
    }

    ItemProgressBar = new QProgressBar(this);
    ItemProgressBar->setObjectName(QStringLiteral("ItemProgress"));
    ItemProgressBar->setGeometry(302, 7, 146, 17);
    ItemProgressBar->setRange(0, 100);
    ItemProgressBar->setTextVisible(false);
    ItemProgressBar->setAccessibleName(FDisplayName + QStringLiteral(" progress"));

    ItemButton = new QPushButton(InstallOnly ? InstallCaption : DownloadCaption, this);
    ItemButton->setObjectName(QStringLiteral("ItemButton"));
    ItemButton->setGeometry(470, 5, 108, 21);
    ItemButton->setAccessibleDescription(FDisplayName);
    connect(ItemButton, &QPushButton::clicked, this, &TUpdateItemClass::ItemButtonClick);

    ItemOptionsButton = new QPushButton(QStringLiteral("..."), this);
    ItemOptionsButton->setObjectName(QStringLiteral("ItemOptionsButton"));
    ItemOptionsButton->setGeometry(600, 5, 24, 21);
    ItemOptionsButton->setAccessibleName(FDisplayName + QStringLiteral(" options"));
    // The handler receives the row itself, so one OnOptions handler can serve every row.
    connect(ItemOptionsButton, &QPushButton::clicked, this, [this] {
        if (OnOptions)
            OnOptions(*this);
    });

    for (QFrame *bar : {ItemShape1, ItemShape2, ItemShape3}) {
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, Qt::black);
        bar->setPalette(p);
    }
    // An install-only row starts with a full bar because its installer is already on disk; a
    // download row starts empty.
    SetBackground(InstallOnly ? InstallColor : DownloadColor);
    SetProgress(InstallOnly ? 100 : 0);
    show();
}

TUpdateItemClass::~TUpdateItemClass() = default; // a running download is stopped by its worker's end

TUpdateRecord &TUpdateItemClass::Record() const
{
    // Looks the record up by index on every call instead of keeping a reference. A later check
    // that replaces UpdateRecord therefore leaves no stale element behind, provided FItemIndex is
    // still in range.
    return FUpdater.UpdateRecord[FItemIndex];
}

bool TUpdateItemClass::Completed() const
{
    // Only DisableItem sets this caption, so a row counts as completed only after a successful
    // install start.
    return ItemButton->text() == CompletedText;
}

QColor TUpdateItemClass::Background() const
{
    return palette().color(QPalette::Window);
}

void TUpdateItemClass::SetBackground(QRgb Color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(Color));
    setPalette(p);
}

void TUpdateItemClass::SetProgress(int Value, TBarState State)
{
    // ItemProgress remembers the value so that a failed download can later repaint the bar, in the
    // error colour, at the point where it stopped.
    ItemProgress = Value;
    ItemProgressBar->setValue(Value);
    // A default-constructed palette drops any earlier error highlight; only the Error state sets
    // the highlight again.
    QPalette p; // the usual colours, inherited
    if (State == TBarState::Error)
        p.setColor(QPalette::Highlight, QColor(0xD0, 0x20, 0x20));
    ItemProgressBar->setPalette(p);
}

void TUpdateItemClass::Announce()
{
    Call(FUpdater.Hooks.OnItemsChanged);
}

void TUpdateItemClass::ItemButtonClick()
{
    // Each click clears the error flag left by an earlier failed attempt.
    ItemError = false;
    if (ItemButton->text() == CancelCaption) {
        // The worker stops at once and reports the download as cancelled.
        if (WebThread) {
            WebThread->CancelDownload = true;
            WebThread->CancelWebCheck();
        }
        // Cleared at once, so progress notifications that are already queued are dropped by the
        // OnProgress lambda and do not refill the bar just reset.
        FDownloading = false;
        SetProgress(0);
        Call(FUpdater.Hooks.OnProgress);
        return;
    }
    if (FInstallOnly)
        Install();
    else
        StartDownload();
}

void TUpdateItemClass::Install()
{
    // For another program the user must confirm that it is closed. For this program, installing is
    // refused while any row downloads, because OnCloseMain follows the installer's start.
    bool go = false;
    if (!FMainGui) {
        go = Prompts().ConfirmOkCancel(QStringLiteral("Please make sure the ") + FDisplayName
                                       + QStringLiteral(" is not running before you continue.\n\nClick 'Ok' to continue."));
    } else if (FUpdater.CheckIsItemsBusy()) {
        Prompts().Warning(QStringLiteral("Some items are still busy downloading, please wait before updating this applcation."));
        return;
    } else {
        go = Prompts().Confirm(QStringLiteral(
            "Update\n\nThis process will close to install the update.\n\nDo you want to install the update now?"));
    }
    if (!go)
        return;
    // A missing RunInstaller hook counts as a failure to start. The row then stays installable and
    // an error prompt is shown.
    const bool started = FUpdater.Hooks.RunInstaller && FUpdater.Hooks.RunInstaller(FLink);
    if (!started) {
        Prompts().Error(QStringLiteral("Error opening the update file!"));
        return;
    }
    if (FUpdater.Hooks.OnInfo)
        FUpdater.Hooks.OnInfo(QStringLiteral("Running update..."));
    // After a successful start the row is greyed and marked completed before the program is asked
    // to close.
    DisableItem();
    Call(FUpdater.Hooks.OnProgress);
    if (FMainGui)
        Call(FUpdater.Hooks.OnCloseMain);
}

void TUpdateItemClass::StartDownload()
{
    // The row is reset before the address is checked, so a refused retry shows only the new
    // reason.
    SetBackground(DownloadColor);
    SetProgress(0);
    SetRowNote(QString());
    // Checked here, before any request: the installer is run once it is on disk.
    const QString refusal = DownloadAddress::Refusal(FLink);
    if (!refusal.isEmpty())
        return Refuse(refusal);
    // The worker receives the record's Exstra2 as the expected MD5 and the registry name, from
    // which it derives its download folder.
    WebThread = std::make_unique<TWebThread>(QUrl(FLink), TThreadCommand::tcDownload, FItemIndex, Record().Exstra2,
                                             FRegName, FUpdater.Settings());
    // Progress arrives queued on this thread; once FDownloading is false it is ignored, so a
    // cancel already shown is not overwritten.
    WebThread->OnProgress = [this](int Percent) {
        if (!FDownloading)
            return;
        SetProgress(Percent);
        Call(FUpdater.Hooks.OnProgress);
    };
    // OnTerminate is hooked to QThread::finished in the worker's constructor, so DownloadFinished
    // runs on this thread after run() has returned.
    WebThread->OnTerminate = [this] { DownloadFinished(); };
    // Both the flag and the caption are set before start(), so the first progress report is
    // accepted and any click during the transfer is read as a cancel.
    FDownloading = true;
    Announce();
    ItemButton->setText(CancelCaption);
    WebThread->start();
}

void TUpdateItemClass::Refuse(const QString &Why)
{
    // The button keeps its "Download" caption, so the user can retry after the cause is dealt
    // with.
    SetProgress(0, TBarState::Error);
    SetBackground(ErrorColor);
    SetRowNote(Why);
    ItemError = true;
    if (FUpdater.Hooks.OnError)
        FUpdater.Hooks.OnError(Why);
    Announce();
    Call(FUpdater.Hooks.OnProgress);
}

void TUpdateItemClass::SetRowNote(const QString &Text)
{
    // The progress bar says it in short, the row's hint in full.
    ItemProgressBar->setFormat(Text.isEmpty() ? QStringLiteral("%p%") : QStringLiteral("Download refused"));
    // The text is drawn only while there is a note. With no note the format goes back to a plain
    // percentage, hidden as in the constructor.
    ItemProgressBar->setTextVisible(!Text.isEmpty());
    ItemProgressBar->setAlignment(Qt::AlignCenter);
    // The reason is set on the frame, the label and the bar so hovering anywhere on the row shows
    // it; an empty text clears every one of them.
    for (QWidget *w : std::initializer_list<QWidget *>{this, ItemLabel, ItemProgressBar}) {
        w->setToolTip(Text);
        w->setAccessibleDescription(Text);
    }
    ItemButton->setAccessibleDescription(Text.isEmpty() ? FDisplayName : FDisplayName + QStringLiteral(": ") + Text);
}

void TUpdateItemClass::DownloadFinished()
{
    MD5Error = false;
    // Moving the worker out leaves WebThread null, so a click from here on finds no worker to
    // cancel.
    std::unique_ptr<TWebThread> worker = std::move(WebThread);
    const TWebThread &w = *worker;
    FDownloading = false;
    if (w.Success) {
        // The download is recorded in the local store, so a later check can offer it as
        // install-only. The row switches to install mode with FLink pointing at the unpacked
        // installer, and the shared record's LocalLink follows.
        TLocalUpdates(FUpdater.Settings().LocalDataPath).RecordDownload(FRegName, FVersion, w.InstallFile);
        ItemButton->setText(InstallCaption);
        ItemButton->setEnabled(true);
        FInstallOnly = true;
        FLink = w.InstallFile;
        InstallFile = w.InstallFile;
        SetBackground(InstallColor);
        SetProgress(100);
        Record().LocalLink = w.InstallFile;
    } else if (w.Outcome == TDownloadOutcome::Cancelled) {
        ItemButton->setText(DownloadCaption);
        ItemButton->setEnabled(true);
        SetProgress(0);
    } else {
        // The bar keeps the last percentage reached, drawn with the error highlight.
        SetProgress(ItemProgress, TBarState::Error);
        ItemButton->setText(DownloadCaption);
        ItemButton->setEnabled(true);
        SetBackground(ErrorColor);
        ItemError = true;
        // A missing installer and a checksum mismatch raise the dialog and show a modal error. Any
        // other failure goes to the message list with the worker's ErrorText.
        if (w.Outcome == TDownloadOutcome::NoInstaller) {
            Call(FUpdater.Hooks.OnShowDialog);
            Prompts().Error(QStringLiteral("Error locating update, please try again later."));
        } else if (w.Outcome == TDownloadOutcome::ChecksumFailed) {
            // MD5Error is true only while the modal checksum error is on screen, and it is cleared
            // as soon as the prompt returns.
            MD5Error = true;
            Call(FUpdater.Hooks.OnShowDialog);
            Prompts().Error(QLatin1Char('"') + QFileInfo(w.InstallFile).fileName() + QStringLiteral("\" MD5 Checksum failed!"));
            MD5Error = false;
        } else if (FUpdater.Hooks.OnError) {
            FUpdater.Hooks.OnError(QStringLiteral("Error downloading ") + FDisplayName + QStringLiteral(": ") + w.ErrorText);
        }
    }
    FDownloading = false;
    Announce();
    Call(FUpdater.Hooks.OnProgress);
    // The worker has ended; it goes once its own notification is over.
    worker.release()->deleteLater();
}

void TUpdateItemClass::DisableItem()
{
    // Greys the row and disables every control. The "Completed" caption set below is what
    // Completed() and CheckAvailableDownload() read afterwards, and the disabled button makes
    // later clicks from StartAllDownloads do nothing.
    SetBackground(CompletedColor);
    QPalette silver = ItemLabel->palette();
    silver.setColor(QPalette::WindowText, QColor(0xC0, 0xC0, 0xC0));
    ItemLabel->setPalette(silver);
    for (QFrame *bar : {ItemShape1, ItemShape2, ItemShape3}) {
        QPalette p = bar->palette();
        p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        bar->setPalette(p);
    }
    SetProgress(0);
    ItemProgressBar->setEnabled(false);
    ItemButton->setEnabled(false);
    ItemOptionsButton->setEnabled(false);
    FDownloading = false;
    FInstallOnly = false;
    ItemButton->setText(CompletedText);
    Announce();
}
