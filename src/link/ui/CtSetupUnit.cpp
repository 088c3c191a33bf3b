#include "link/ui/CtSetupUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCtSetupForm *CtSetupForm = nullptr;

TCtSetupForm::TCtSetupForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CtSetupForm"));
    setWindowTitle(QStringLiteral("Configuration Tool Setup"));
    setFixedSize(470, 330);

    auto *nameLabel = new QLabel(QStringLiteral("N/A"), this);
    nameLabel->setObjectName(QStringLiteral("NameLabel"));
    nameLabel->setAccessibleName(QStringLiteral("Configuration tool"));
    QFont bold = nameLabel->font();
    bold.setBold(true);
    if (bold.pointSizeF() > 0)
        bold.setPointSizeF(bold.pointSizeF() + 2);
    else
        bold.setPixelSize(bold.pixelSize() + 3);
    nameLabel->setFont(bold);

    FLoadCustomButton = new QPushButton(QStringLiteral("Load custom firmware file..."), this);
    FLoadCustomButton->setObjectName(QStringLiteral("LoadCustomButton"));
    FLoadCustomButton->setVisible(false);
    FLoadCustomButton->setEnabled(false); // the update paths arrive with the tool setup work
    auto *closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FLoadCustomButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(nameLabel);
    layout->addStretch();
    layout->addLayout(buttons);
}
