#pragma once
// The OTP page's connection diagram: how the configuration tool's chip connector reaches
// the KVR731 while its address is programmed. Drawn, so it scales with the font.

#include <QWidget>

class TConnectionDiagram : public QWidget {
    Q_OBJECT
public:
    explicit TConnectionDiagram(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
