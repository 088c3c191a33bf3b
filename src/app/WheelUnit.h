#pragma once
// The wheel demo window: created last at start and never opened by a command; its lock
// option and calibration status come with the wheel and calibration work.

#include <QWidget>

class TWheelForm : public QWidget {
    Q_OBJECT
public:
    explicit TWheelForm(QWidget *parent = nullptr);
};

extern TWheelForm *WheelForm;
