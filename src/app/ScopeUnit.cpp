/*
 * Builds the Scope window as a separate top-level 980 by 600 widget.
 */
#include "app/ScopeUnit.h"

TScopeForm *ScopeForm = nullptr;

TScopeForm::TScopeForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ScopeForm"));
    setWindowTitle(QStringLiteral("Scope"));
    resize(980, 600);
}
