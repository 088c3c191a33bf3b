#pragma once
// The About box: the maker's logo and web address, the program's name, version and legal
// line, and a button that starts a manual update check.

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;
class QPushButton;

class TAboutDialog : public QDialog {
    Q_OBJECT
public:
    static const QString WebAddress;  // shown in SiteLabel and as the logo's hint
    static const QString LegalNotice; // last line of InfoLabel

    explicit TAboutDialog(QWidget *parent = nullptr);

    // "KVR731 GUI ", "Version <Version>", legal line: the text the main window puts into
    // InfoLabel on every activation.
    static QString InfoText(const QString &Version);
    // Sets InfoLabel to InfoText(Version) and SiteLabel to the web address.
    void ShowVersion(const QString &Version);

    // Runs the main window's manual update check.
    std::function<void()> OnCheckForUpdates;
    // Opens a web address in the user's browser; tests replace it.
    std::function<void(const QUrl &)> OpenUrl;

    QLabel *Logo() const { return FLogo; }
    QLabel *InfoLabel() const { return FInfoLabel; }
    QLabel *SiteLabel() const { return FSiteLabel; }
    QPushButton *UpdateButton() const { return FUpdateButton; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenSite();
    void SiteLabelHover(bool Inside);

    QLabel *FLogo;
    QLabel *FInfoLabel;
    QLabel *FSiteLabel;
    QPushButton *FUpdateButton;
};

extern TAboutDialog *AboutDialog;
