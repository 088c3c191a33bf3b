// The main window's software-update hooks: the checker starts with the first activation,
// the Help menu, the About box and "Updates Available" reach it, its messages go to the
// message list, and installing this program's own update closes the window.

#include "app/MainUnit.h"

#include "dialogs/AboutDialogUnit.h"
#include "update/WebUpdaterUnit.h"
#include "update/WebUpdates.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>

void TMainForm::StartWebUpdates()
{
    if (WebUpdates || !WebUpdaterDialog)
        return;
    WebUpdates = new TWebUpdates(*WebUpdaterDialog, {}, this);
    WebUpdates->OnUpdatesAvailable = [this](bool Visible) { UpdatesAvailable1->setVisible(Visible); };
    WebUpdates->OnInfo = [this](const QString &Text) { MessageBox->TvxAddItem(Text, aInfo); };
    WebUpdates->OnError = [this](const QString &Text) { MessageBox->TvxAddItem(Text, aError); };
    // After the row's own handling is over: closing removes the rows.
    WebUpdates->OnCloseMain = [this] { QTimer::singleShot(0, this, &QWidget::close); };
    if (AboutDialog) {
        AboutDialog->UpdateButton()->setVisible(true);
        AboutDialog->OnCheckForUpdates = [this] {
            // The About box is modal: it steps aside so the update window can be used.
            AboutDialog->accept();
            CheckForUpdates();
        };
    }
    CheckForUpdates1->setEnabled(true);
    WebUpdates->Start(AppVersion, LocalDataPath);
}

void TMainForm::CheckForUpdates()
{
    if (WebUpdates)
        WebUpdates->CheckForUpdates();
}

void TMainForm::UpdatesAvailable1Click()
{
    if (WebUpdates)
        WebUpdates->UpdatesAvailable1Click();
}
