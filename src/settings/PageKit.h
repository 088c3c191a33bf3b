#pragma once
// Small builders the Settings pages share, so every page makes its controls the same
// way: object names, accessible names, fonts and initial values.

#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;
class TNumberEdit;
class TTvxRadioGroup;

namespace PageKit {

// The font of the Settings window and its plain controls.
QFont BaseFont();

// A radio group with item 0 chosen. A two-font group draws its caption bold and larger;
// a plain one draws caption and choices in the window's font.
TTvxRadioGroup *Radio(QWidget *parent, const QString &objectName, const QString &caption,
                      const QStringList &items, int columns = 1, bool twoFont = false);
// "Disabled", "Enabled".
QStringList DisabledEnabled();
// "1" .. "n".
QStringList Numbers(int n);

QComboBox *Combo(QWidget *parent, const QString &objectName, const QString &accessibleName,
                 const QStringList &items);
TNumberEdit *Number(QWidget *parent, const QString &objectName, const QString &accessibleName, int min,
                    int max, int initial);
QCheckBox *Check(QWidget *parent, const QString &objectName, const QString &caption);
QGroupBox *Group(QWidget *parent, const QString &objectName, const QString &caption);
QPushButton *Button(QWidget *parent, const QString &objectName, const QString &caption);
// A button whose caption wraps onto two lines in a narrow column.
QPushButton *WrappedButton(QWidget *parent, const QString &objectName, const QString &caption);

// Runs the handler on every change of a radio group, combo box or check box.
void OnChange(TTvxRadioGroup *radio, const std::function<void()> &handler);
void OnChange(QComboBox *combo, const std::function<void()> &handler);
void OnChange(QCheckBox *check, const std::function<void()> &handler);

} // namespace PageKit
