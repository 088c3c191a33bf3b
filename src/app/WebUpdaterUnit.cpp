/*
 * Defines the global pointer for the updates window and builds that window at a fixed size. It
 * holds a bold heading, empty space, and two option check boxes at the bottom, the second checked
 * from the start.
 */
#include "app/WebUpdaterUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TWebUpdaterDialog *WebUpdaterDialog = nullptr;

TWebUpdaterDialog::TWebUpdaterDialog(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WebUpdaterDialog"));
    setWindowTitle(QStringLiteral("Tolvex Web Updates"));
    setFixedSize(660, 377);

    auto *heading = new QLabel(QStringLiteral("Available Updates"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    DontShowCheck = new QCheckBox(QStringLiteral("Don't show updates on startup"), this);
    DontShowCheck->setObjectName(QStringLiteral("DontShowCheck"));
    OnlyMainCheck = new QCheckBox(QStringLiteral("Only show if an update is available for the KVR731."), this);
    OnlyMainCheck->setObjectName(QStringLiteral("OnlyMainCheck"));
    OnlyMainCheck->setChecked(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    // The stretch keeps both check boxes at the bottom and leaves the area under the heading
    // empty.
    layout->addStretch();
    layout->addWidget(DontShowCheck);
    layout->addWidget(OnlyMainCheck);
}
