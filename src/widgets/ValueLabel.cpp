/*
 * Names the label and stores its caption as the accessible description.
 */
#include "widgets/ValueLabel.h"

TValueLabel::TValueLabel(const QString &ObjectName, const QString &Caption, const QString &Text, QWidget *Parent)
    : QLabel(Text, Parent)
{
    setObjectName(ObjectName);
    setAccessibleDescription(Caption);
}
