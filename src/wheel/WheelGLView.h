#pragma once
// The wheel view drawn with OpenGL: a sphere of 24 x 24 flattened to a wheel, textured
// with its tread picture and lit from above, seen from a fixed camera; the screen layer
// is painted over it with QPainter.

#include "wheel/WheelView.h"

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>

#include <array>
#include <memory>

class QOpenGLTexture;

class TWheelGLView final : public QOpenGLWidget, protected QOpenGLFunctions, public TWheelViewBase {
    Q_OBJECT
public:
    static constexpr int Slices = 24;
    static constexpr int Stacks = 24;

    TWheelGLView(QWidget *Parent, const TNamedPictures &Pictures);
    ~TWheelGLView() override;

    QWidget *Widget() override { return this; }
    bool IsOpenGL() const override { return true; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;

private:
    void ContextDestroyed();
    void BuildWheel();
    void FreeGL();

    std::array<QImage, 3> FTextureImages;  // by TRecourceStatus: none, up, down
    std::array<std::unique_ptr<QOpenGLTexture>, 3> FTextures;
    QOpenGLShaderProgram FProgram;
    QOpenGLBuffer FVertices{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer FIndices{QOpenGLBuffer::IndexBuffer};
    int FIndexCount = 0;
    bool FReady = false;
};
