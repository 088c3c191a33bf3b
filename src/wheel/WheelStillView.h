#pragma once
// The wheel view without OpenGL: the wheel's tread seen from above as a flat picture
// that still moves with the scene's pitch, under the same screen layer.

#include "wheel/WheelView.h"

#include <QImage>
#include <QWidget>

#include <array>

class TWheelStillView final : public QWidget, public TWheelViewBase {
    Q_OBJECT
public:
    TWheelStillView(QWidget *Parent, const TNamedPictures &Pictures);

    QWidget *Widget() override { return this; }
    bool IsOpenGL() const override { return false; }

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    std::array<QImage, 3> FTextures;  // by TRecourceStatus
};
