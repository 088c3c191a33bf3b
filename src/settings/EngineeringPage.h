#pragma once
// "Engineering": power, the command window, single register access by hand, the
// stream-gap indication and the first I2C address the address search tries.

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TEngineeringPage : public QWidget {
    Q_OBJECT
public:
    // Digits of the hexadecimal register fields.
    static constexpr int HexDigits = 2;

    explicit TEngineeringPage(QWidget *parent = nullptr);

    QPushButton *PowerButton;
    QPushButton *ShowSendButton;
    QLineEdit *MMAddressEdit;
    QLineEdit *MMDataEdit;
    QPushButton *ReadMMButton;
    QPushButton *WriteMMButton;
    QLineEdit *InDirAddressEdit;
    QLineEdit *InDirDataEdit;
    QPushButton *InDirReadButton;
    QPushButton *InDirWriteButton;
    QLabel *DataMissedLabel;
    QLineEdit *I2CAddressEdit;
    QGroupBox *BaseValuesGroup;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *BuildAccessGroup(const QString &name, const QString &caption, QLineEdit *&address, QLineEdit *&data,
                                QPushButton *&read, QPushButton *&write);
};
