#pragma once
// A label that shows a value (a count, a flag, an address, a derived setting). A screen
// reader hears the value as the label's name and what it is ("Count CH0") as its
// description. No accessible name is set, so Qt takes the name from the text and
// announces every change of it.

#include <QLabel>

class TValueLabel : public QLabel {
    Q_OBJECT
public:
    TValueLabel(const QString &ObjectName, const QString &Caption, const QString &Text, QWidget *Parent);
};
