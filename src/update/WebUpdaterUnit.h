#pragma once
// The "Tolvex Web Updates" dialog: one row per program with an update, the row menu
// ("Description", "Open File Location"), "Download All", "Hide in background" and the
// two start-up options, which the app-state file keeps as Updates and Updates1.

#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class TUpdateItemClass;
class TUpdaterClass;

class TWebUpdaterDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 660;
    static constexpr int DesignHeight = 377;
    static constexpr int HeadingTop = 3;
    static constexpr int HeadingHeight = 35;

    explicit TWebUpdaterDialog(QWidget *parent = nullptr);

    // The checker whose rows are shown; none before the first activation.
    void SetUpdater(TUpdaterClass *Updater);
    // Where the row of record number Index goes in the scroll box.
    static int RowTop(int Row) { return HeadingTop + (HeadingHeight + 3) * (Row + 1); }
    QWidget *RowParent() const { return FRows; }
    // Lets the scroll box follow the rows placed in it.
    void RowsChanged();

    // The row menu for Item, opened at the mouse.
    void ItemOptionsClick(TUpdateItemClass &Item);
    void DescriptionClick();
    void OpenFileLocationClick();
    // Brings the dialog up: shown, restored when minimized, in front.
    void ShowUpdates();

    // Run when the dialog closes (not while a row downloads); set by the main window.
    std::function<void()> OnClosed;
    // Shows a file in the file manager; tests replace it.
    std::function<void(const QString &FileName)> ShowInFolder;

    QScrollArea *ScrollBox = nullptr;
    QLabel *HeadingPanel = nullptr;
    QCheckBox *DontShowCheck = nullptr;
    QCheckBox *OnlyMainCheck = nullptr;
    QPushButton *DownloadAllButton = nullptr;
    QPushButton *HideButton = nullptr;
    QMenu *RowMenu = nullptr;
    QAction *Description1 = nullptr;
    QAction *OpenFileLocation1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    TUpdateItemClass *MenuItem() const;

    TUpdaterClass *FUpdater = nullptr;
    QWidget *FRows = nullptr;
    int FMenuIndex = -1;
};

extern TWebUpdaterDialog *WebUpdaterDialog;
