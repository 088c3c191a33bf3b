/*
 * Builds the Configuration Tool Setup window and connects it to a TCtSetupLogic that holds all of
 * its state. The constructor builds the widgets, assigns the logic's callbacks and then paints
 * once. Widget signals go to the logic's handlers. When the logic fires OnViewChanged, Refresh
 * repaints every widget from View(), blocking signals so that repainting does not feed back into
 * the handlers. Questions and the file dialog go through the program's shared prompts, and
 * activating or closing the window is passed to the logic as well.
 */
#include "link/ui/CtSetupUnit.h"

#include "widgets/IPrompts.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

// The single window pointer, null until something assigns it.
TCtSetupForm *CtSetupForm = nullptr;

namespace {

QLineEdit *ReadOnlyField(QWidget *parent, const char *objectName, const QString &accessibleName)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setReadOnly(true);
    // Tab focus lets keyboard and screen-reader users reach the read-only values, while clicks do
    // not take focus.
    edit->setFocusPolicy(Qt::TabFocus);
    edit->setAccessibleName(accessibleName);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }")); // shown, not edited
    return edit;
}

// Gives the colour as "#rrggbb" text for use in style sheets.
QString Css(const QColor &c) { return c.name(QColor::HexRgb); }

} // namespace

TCtSetupForm::TCtSetupForm(TTolvexHidTool &tool, TRememberedSerials &serials, QWidget *parent)
    : QWidget(parent, Qt::Window), FLogic(tool, serials)
{
    setObjectName(QStringLiteral("CtSetupForm"));
    setWindowTitle(QStringLiteral("Configuration Tool Setup"));
    // Widgets must exist before Refresh, and the callbacks are set before the first repaint.
    BuildControls();
    BindLogic();
    Refresh();
}

void TCtSetupForm::BuildControls()
{
    auto *toolsBox = new QGroupBox(QStringLiteral("Configuration Tools"), this);
    FDevList = new QListWidget(toolsBox);
    FDevList->setObjectName(QStringLiteral("DevList"));
    FDevList->setAccessibleName(QStringLiteral("Configuration Tools"));
    FDevList->setMinimumWidth(190);
    auto *toolsLayout = new QVBoxLayout(toolsBox);
    toolsLayout->addWidget(FDevList);

    auto *detailsBox = new QGroupBox(QStringLiteral("Details"), this);
    FNameLabel = new QLabel(QStringLiteral("N/A"), detailsBox);
    FNameLabel->setObjectName(QStringLiteral("NameLabel"));
    FNameLabel->setAccessibleName(QStringLiteral("Configuration tool"));
    QFont nameFont = FNameLabel->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    FNameLabel->setFont(nameFont);

    FVersionEdit = ReadOnlyField(detailsBox, "VersionEdit", QStringLiteral("Firmware Version"));
    FBuildEdit = ReadOnlyField(detailsBox, "BuildEdit", QStringLiteral("Build"));
    FReleaseEdit = ReadOnlyField(detailsBox, "ReleaseEdit", QStringLiteral("Release"));
    FSerialEdit = ReadOnlyField(detailsBox, "SerialEdit", QStringLiteral("Serial"));
    FIDSpin = new QSpinBox(detailsBox);
    FIDSpin->setObjectName(QStringLiteral("IDSpin"));
    FIDSpin->setAccessibleName(QStringLiteral("ID"));
    // The same 0 to 15 range limits the value that IdSpinChange passes to SetCTID.
    FIDSpin->setRange(0, 15);
    FIDSpin->setKeyboardTracking(false); // one SetCTID per entered value, not per digit
    FIDSpin->setMaximumWidth(70);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(QStringLiteral("Firmware Version :"), FVersionEdit);
    form->addRow(QStringLiteral("Build :"), FBuildEdit);
    form->addRow(QStringLiteral("Release :"), FReleaseEdit);
    form->addRow(QStringLiteral("Serial :"), FSerialEdit);
    form->addRow(QStringLiteral("ID :"), FIDSpin);
    auto *detailsLayout = new QVBoxLayout(detailsBox);
    detailsLayout->addWidget(FNameLabel);
    detailsLayout->addLayout(form);
    detailsLayout->addStretch();

    FUpdatePanel = new QGroupBox(QStringLiteral("Firmware"), this);
    FUpdatePanel->setObjectName(QStringLiteral("UpdatePanel"));
    // Outside the update panel: without an updater the status still shows "ERROR".
    FStatusPanel = new QFrame(this);
    FStatusPanel->setObjectName(QStringLiteral("StatusPanel"));
    FStatusPanel->setMinimumHeight(40);
    FStatusLabel = new QLabel(TCtSetupLogic::UpToDateText, FStatusPanel);
    FStatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    FStatusLabel->setAccessibleName(QStringLiteral("Firmware status"));
    FStatusLabel->setAlignment(Qt::AlignCenter);
    QFont statusFont = FStatusLabel->font();
    statusFont.setBold(true);
    statusFont.setPointSizeF(statusFont.pointSizeF() * 1.15);
    FStatusLabel->setFont(statusFont);
    auto *statusLayout = new QHBoxLayout(FStatusPanel);
    statusLayout->addWidget(FStatusLabel);

    FPrefCaption = new QLabel(QStringLiteral("Available firmware :"), FUpdatePanel);
    FPrefLabel = new QLabel(FUpdatePanel);
    FPrefLabel->setObjectName(QStringLiteral("PrefLabel"));
    FPrefLabel->setAccessibleName(QStringLiteral("Available firmware"));
    FPrefCaption->setBuddy(FPrefLabel);
    FStableLabel = new QLabel(FUpdatePanel);
    FStableLabel->setObjectName(QStringLiteral("StableLabel"));
    FStableLabel->setAccessibleName(QStringLiteral("Stable firmware"));
    // The stable label, the stable button and the custom-file button start hidden; only
    // ToggleLoadCustomButton shows one of them in this code.
    FStableLabel->setVisible(false);
    auto *versions = new QHBoxLayout;
    versions->addWidget(FPrefCaption);
    versions->addWidget(FPrefLabel, 1);
    versions->addWidget(FStableLabel);

    FUpdateButton = new QPushButton(QStringLiteral("Update"), FUpdatePanel);
    FUpdateButton->setObjectName(QStringLiteral("UpdateButton"));
    QFont updateFont = FUpdateButton->font();
    updateFont.setBold(true);
    updateFont.setPointSizeF(updateFont.pointSizeF() * 1.2);
    FUpdateButton->setFont(updateFont);
    FUpdateButton->setMinimumSize(150, 38);
    FUpdateStableButton = new QPushButton(QStringLiteral("Update to Stable release"), FUpdatePanel);
    FUpdateStableButton->setObjectName(QStringLiteral("UpdateStableButton"));
    FUpdateStableButton->setVisible(false);
    auto *updateRow = new QHBoxLayout;
    updateRow->addStretch();
    updateRow->addWidget(FUpdateButton);
    updateRow->addWidget(FUpdateStableButton);
    updateRow->addStretch();

    auto *updateLayout = new QVBoxLayout(FUpdatePanel);
    updateLayout->addLayout(versions);
    updateLayout->addLayout(updateRow);

    FLoadCustomButton = new QPushButton(QStringLiteral("Load custom firmware file..."), this);
    FLoadCustomButton->setObjectName(QStringLiteral("LoadCustomButton"));
    FLoadCustomButton->setVisible(false);
    FCloseButton = new QPushButton(QStringLiteral("Close"), this);
    FCloseButton->setObjectName(QStringLiteral("CloseButton"));
    FCloseButton->setMinimumWidth(90);

    auto *top = new QHBoxLayout;
    top->addWidget(toolsBox, 1);
    top->addWidget(detailsBox, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FLoadCustomButton);
    buttons->addStretch();
    buttons->addWidget(FCloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(FStatusPanel);
    layout->addWidget(FUpdatePanel);
    layout->addLayout(buttons);
    resize(560, 420);

    // Clearing the list gives row -1, which ListClick ignores as out of range.
    connect(FDevList, &QListWidget::currentRowChanged, this, [this](int row) { FLogic.ListClick(row); });
    connect(FDevList, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int row = FDevList->row(item);
        const TCtSetupView &v = FLogic.View();
        const bool checked = item->checkState() == Qt::Checked;
        // itemChanged also fires for other item changes, so only a real change of the tick reaches
        // ListCheck.
        if (row >= 0 && row < v.Checked.size() && checked != v.Checked.at(row))
            FLogic.ListCheck(row, checked);
    });
    // Refresh blocks this signal, so only the user's changes send a new ID to the tool.
    connect(FIDSpin, &QSpinBox::valueChanged, this, [this](int value) { FLogic.IdSpinChange(value); });
    connect(FUpdateButton, &QPushButton::clicked, this, [this] { FLogic.UpdateClick(); });
    connect(FUpdateStableButton, &QPushButton::clicked, this, [this] { FLogic.UpdateStableClick(); });
    connect(FLoadCustomButton, &QPushButton::clicked, this, [this] { FLogic.LoadCustomClick(); });
    connect(FCloseButton, &QPushButton::clicked, this, &QWidget::close);
}

void TCtSetupForm::BindLogic()
{
    FLogic.OnViewChanged = [this] { Refresh(); };
    FLogic.OnShowWindow = [this] { ShowToFront(); };
    // If OnPrompt were left unset, Ask would treat every question as No or Cancel.
    FLogic.OnPrompt = [this](TCtPrompt kind, const QString &text) { return Prompt(kind, text); };
    FLogic.OnOpenFirmwareFile = [this] {
        TFileDialogOptions options;
        options.Title = QStringLiteral("Load custom firmware file");
        options.Filter = QStringLiteral("DFU Files (*.dfu)|*.dfu");
        // The dialog opens in the same folder that is searched for the shipped firmware.
        options.InitialDir = FLogic.ProgramFolder;
        return Prompts().OpenFile(options);
    };
}

bool TCtSetupForm::Prompt(TCtPrompt kind, const QString &text)
{
    // Through the program's prompts, so that a script answers them in tests.
    switch (kind) {
    case TCtPrompt::Error:
        Prompts().Error(text);
        // A message box has no choice to report, so Error and Warning count as answered.
        return true;
    case TCtPrompt::Warning:
        Prompts().Warning(text);
        return true;
    case TCtPrompt::YesNo:
        return Prompts().Confirm(text);
    case TCtPrompt::OkCancel:
        return Prompts().ConfirmOkCancel(text);
    }
    // Reached only for a value outside the enum; it counts as No.
    return false;
}

void TCtSetupForm::Refresh()
{
    const TCtSetupView &v = FLogic.View();
    {
        // Blocked signals keep setCheckState and setCurrentRow from calling ListCheck and
        // ListClick again.
        const QSignalBlocker block(FDevList);
        bool same = FDevList->count() == v.Items.size();
        for (int i = 0; same && i < v.Items.size(); ++i)
            same = FDevList->item(i)->text() == v.Items.at(i);
        // The list is rebuilt only when its names differ, so an unchanged list keeps its items.
        if (!same) {
            FDevList->clear();
            for (const QString &name : v.Items) {
                auto *item = new QListWidgetItem(name, FDevList);
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            }
        }
        for (int i = 0; i < v.Items.size(); ++i)
            FDevList->item(i)->setCheckState(i < v.Checked.size() && v.Checked.at(i) ? Qt::Checked : Qt::Unchecked);
        FDevList->setCurrentRow(v.Selected);
    }
    FNameLabel->setText(v.Name.isEmpty() ? QStringLiteral("N/A") : v.Name);
    FVersionEdit->setText(v.Version);
    FBuildEdit->setText(v.Build);
    FReleaseEdit->setText(v.Release);
    FSerialEdit->setText(v.Serial);
    {
        const QSignalBlocker block(FIDSpin);
        // The spin box shows the logic's ID, which after a refused SetCTID is the tool's unchanged
        // ID.
        FIDSpin->setValue(v.ID);
    }
    FStatusLabel->setText(v.Status.Text);
    FStatusPanel->setStyleSheet(QStringLiteral("QFrame#StatusPanel { background-color: %1; border: 1px solid %2; "
                                               "border-radius: 3px; }")
                                    .arg(Css(v.Status.PanelColor), Css(v.Status.TextColor.lighter(160))));
    FStatusLabel->setStyleSheet(QStringLiteral("color: %1;").arg(Css(v.Status.TextColor)));
    FPrefLabel->setText(v.PreferredLabel);
    // The caption hides with an empty label, for example for an unsupported tool.
    FPrefCaption->setVisible(!v.PreferredLabel.isEmpty());
    FStableLabel->setText(v.StableLabel);
    FUpdateButton->setEnabled(v.UpdateEnabled);
    FUpdateStableButton->setEnabled(v.UpdateEnabled);
    FUpdatePanel->setVisible(v.UpdatePanelVisible);
    FStatusPanel->setVisible(v.StatusVisible);
}

// Each call flips the custom-file button between shown and hidden.
void TCtSetupForm::ToggleLoadCustomButton() { FLoadCustomButton->setVisible(FLoadCustomButton->isHidden()); }

void TCtSetupForm::ShowToFront()
{
    show();
    raise();
    activateWindow();
}

bool TCtSetupForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        FLogic.Activated();
    return QWidget::event(e);
}

void TCtSetupForm::closeEvent(QCloseEvent *e)
{
    // Ignoring the event keeps the window open while the update runs.
    if (!FLogic.CloseQuery()) {
        e->ignore();
        return;
    }
    FLogic.Close();
    e->accept();
}
