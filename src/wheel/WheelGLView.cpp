/*
 * Draws the wheel as a lit, textured sphere in an OpenGL widget, then paints the screen layer over
 * it with a QPainter in the same frame. initializeGL compiles the two shaders, uploads one texture
 * per wheel picture and builds the sphere's vertex and index buffers. FReady is set only when all
 * of that succeeded, and paintGL draws the wheel only then, clearing to the background colour
 * either way. The GL objects are freed when the context goes away or the view is destroyed, and
 * the next initializeGL builds them again. FScene supplies the wheel angle and the texture choice.
 */
#include "wheel/WheelGLView.h"

#include "live/NamedPictures.h"

#include <QMatrix4x4>
#include <QOpenGLTexture>
#include <QPainter>
#include <QResizeEvent>
#include <QSurfaceFormat>

#include <cmath>
#include <vector>

namespace {

// The scene's arrangement, in scene units and degrees.
const QVector3D CameraTarget(13, 1, 8);
const QVector3D CameraOffset(0, 25, 0.1f);
// The light sits 20 units above the camera target and 60 toward +z.
const QVector3D LightOffset(0, 20, 60);
const QVector3D WheelPosition(13, 1, 9);
constexpr float WheelTiltPitch = 45;
constexpr float WheelTiltRoll = -11;
constexpr float FieldOfView = 30;  // vertical, so the wheel fills about half the view's height
constexpr float DepthOfView = 1000;
// Also used as the clear colour in paintGL.
const QColor Background(3, 0, 55);

// Passes the texture coordinates on, turns the normal by uNormal and gives the world position so
// the fragment shader can aim at the light.
const char *VertexShader = R"(
attribute vec3 aPosition;
attribute vec3 aNormal;
attribute vec2 aTexture;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
varying vec2 vTexture;
varying vec3 vNormal;
varying vec3 vWorld;
void main()
{
    vTexture = aTexture;
    vNormal = uNormal * aNormal;
    vWorld = (uModel * vec4(aPosition, 1.0)).xyz;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// Mostly the texture's own colour, shaded by one light, with a faint glow of its own.
const char *FragmentShader = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform sampler2D uTexture;
uniform vec3 uLight;
varying vec2 vTexture;
varying vec3 vNormal;
varying vec3 vWorld;
void main()
{
    float diffuse = max(dot(normalize(vNormal), normalize(uLight - vWorld)), 0.0);
    vec3 colour = texture2D(uTexture, vTexture).rgb * (0.6 + 0.6 * diffuse) + vec3(0.05);
    gl_FragColor = vec4(min(colour, vec3(1.0)), 1.0);
}
)";

// Interleaved layout of 8 floats, a 32-byte stride; paintGL reads the fields through offsetof, so
// their order and types must match the attribute setup.
struct TVertex {
    float Position[3];
    float Normal[3];
    float Texture[2];
};

} // namespace

TWheelGLView::TWheelGLView(QWidget *Parent, const TNamedPictures &Pictures)
    : QOpenGLWidget(Parent), TWheelViewBase(Pictures)
{
    setObjectName(QStringLiteral("GLSceneViewer1"));
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    // Two samples for smoother edges, and a depth buffer for the depth test around the wheel.
    format.setSamples(2);
    format.setDepthBufferSize(24);
    setFormat(format);
    // FScene.WheelTexture indexes these images in this order: None, Up, Down.
    FTextureImages = {Pictures.Picture(QStringLiteral("WheelNone")).toImage(),
                      Pictures.Picture(QStringLiteral("WheelUp")).toImage(),
                      Pictures.Picture(QStringLiteral("WheelDown")).toImage()};
    // The minimum is two sprites wide and three sprites high.
    setMinimumSize(TWheelHud::SpriteWidth * 2, TWheelHud::SpriteHeight * 3);
}

TWheelGLView::~TWheelGLView()
{
    // The base class frees the context after this object is gone.
    if (context())
        disconnect(context(), nullptr, this, nullptr);
    // The GL objects must be deleted with their context current.
    makeCurrent();
    FreeGL();
    doneCurrent();
}

void TWheelGLView::FreeGL()
{
    // FreeGL can run more than once: at the start of each initializeGL and again from
    // ContextDestroyed or the destructor.
    for (auto &t : FTextures)
        t.reset();
    FVertices.destroy();
    FIndices.destroy();
    FProgram.removeAllShaders();
    // Keeps paintGL from using freed objects.
    FReady = false;
}

void TWheelGLView::ContextDestroyed()
{
    makeCurrent();
    FreeGL();
    doneCurrent();
}

void TWheelGLView::initializeGL()
{
    // The context is made again when the view moves to another window.
    FreeGL();
    // UniqueConnection keeps a repeated initializeGL on the same context from connecting twice.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TWheelGLView::ContextDestroyed, Qt::UniqueConnection);
    initializeOpenGLFunctions();
    if (!FProgram.addShaderFromSourceCode(QOpenGLShader::Vertex, VertexShader)
        || !FProgram.addShaderFromSourceCode(QOpenGLShader::Fragment, FragmentShader) || !FProgram.link()) {
        // FReady stays false, as FreeGL left it, so only the background and the screen layer are
        // drawn.
        qWarning("Wheel view: %s", qPrintable(FProgram.log()));
        return;
    }
    for (size_t i = 0; i < FTextures.size(); ++i) {
        // Mirrored because QImage rows run top-down and GL texture rows bottom-up.
        auto texture = std::make_unique<QOpenGLTexture>(FTextureImages[i].mirrored());
        texture->setMinificationFilter(QOpenGLTexture::Linear);
        texture->setMagnificationFilter(QOpenGLTexture::Nearest);
        texture->setWrapMode(QOpenGLTexture::Repeat);
        FTextures[i] = std::move(texture);
    }
    BuildWheel();
    FReady = true;
}

void TWheelGLView::BuildWheel()
{
    // A sphere of radius 0.5 with its poles on the wheel's axle: the texture's width runs
    // across the tread from pole to pole, its height once round the wheel.
    std::vector<TVertex> vertices;
    // Stacks + 1 rings of Slices + 1 vertices each; the seam is duplicated so the texture
    // coordinates reach 1 without wrapping, and vertex (i, j) sits at index i * (Slices + 1) + j.
    for (int i = 0; i <= Stacks; ++i) {
        const double theta = M_PI * i / Stacks;
        for (int j = 0; j <= Slices; ++j) {
            const double phi = 2 * M_PI * j / Slices;
            // A unit normal with y = cos(theta), so the poles lie on y; the position is half the
            // normal, giving radius 0.5.
            const float n[3] = {float(std::sin(theta) * std::cos(phi)), float(std::cos(theta)),
                                float(std::sin(theta) * std::sin(phi))};
            vertices.push_back({{n[0] * 0.5f, n[1] * 0.5f, n[2] * 0.5f},
                                {n[0], n[1], n[2]},
                                {float(i) / Stacks, float(j) / Slices}});
        }
    }
    std::vector<uint16_t> indices;
    for (int i = 0; i < Stacks; ++i)
        for (int j = 0; j < Slices; ++j) {
            // b is the same column one ring further on; each quad becomes two triangles, (a, b,
            // a+1) and (a+1, b, b+1).
            const auto a = uint16_t(i * (Slices + 1) + j);
            const auto b = uint16_t(a + Slices + 1);
            // The indices are 16-bit, so (Stacks + 1) * (Slices + 1) must not exceed 65536.
            indices.insert(indices.end(), {a, b, uint16_t(a + 1), uint16_t(a + 1), b, uint16_t(b + 1)});
        }
    FIndexCount = int(indices.size());
    FVertices.create();
    FVertices.bind();
    // The vertex data is copied into the GL buffer here, and the local vectors are freed on
    // return.
    FVertices.allocate(vertices.data(), int(vertices.size() * sizeof(TVertex)));
    FVertices.release();
    FIndices.create();
    FIndices.bind();
    FIndices.allocate(indices.data(), int(indices.size() * sizeof(uint16_t)));
    FIndices.release();
}

void TWheelGLView::paintGL()
{
    // The 3D wheel is drawn natively inside the painter that then draws the screen layer.
    QPainter painter(this);
    // Native painting lets raw GL calls run inside the painter that draws on this widget.
    painter.beginNativePainting();
    glClearColor(Background.redF(), Background.greenF(), Background.blueF(), 1.0f);
    // The clear runs even when the wheel cannot be drawn.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (FReady) {
        // The depth test is on only while the wheel draws, so the painter's screen layer is not
        // depth-tested.
        glEnable(GL_DEPTH_TEST);
        QMatrix4x4 projection;
        // A zero-height widget would divide by zero, so the height is taken as at least 1; the
        // near plane is at 1.
        projection.perspective(FieldOfView, float(width()) / float(std::max(height(), 1)), 1.0f, DepthOfView);
        QMatrix4x4 view;
        // Looking straight down on the wheel; the screen's up is the scene's +z.
        view.lookAt(CameraTarget + CameraOffset, CameraTarget, QVector3D(0, 0, 1));
        QMatrix4x4 model;
        // The transforms act on the vertices in reverse order: scale, turn the pattern's start,
        // put the sphere's y axis (the axle) along x, spin by the wheel angle about that axle,
        // tilt, then move into place.
        model.translate(WheelPosition);
        model.rotate(WheelTiltRoll, 0, 0, 1);
        model.rotate(WheelTiltPitch, 1, 0, 0);
        // fmod keeps the angle below 360 in size, with the same sign as Pitch.
        model.rotate(float(std::fmod(FScene.Pitch, 360.0)), 1, 0, 0);  // the wheel angle
        model.rotate(-90, 0, 0, 1);   // axle along x
        model.rotate(-135, 0, 1, 0);  // where the tread pattern starts
        // In the sphere's own axes, before any rotation: radius 0.5 becomes 7 across the tread and
        // 5 along the axle.
        model.scale(7, 5, 7);

        FProgram.bind();
        FProgram.setUniformValue("uMvp", projection * view * model);
        FProgram.setUniformValue("uModel", model);
        // The normal matrix keeps normals perpendicular to the surface under the unequal scale.
        FProgram.setUniformValue("uNormal", model.normalMatrix());
        FProgram.setUniformValue("uLight", CameraTarget + LightOffset);
        // Sampler unit 0, matching the texture bound after glActiveTexture(GL_TEXTURE0).
        FProgram.setUniformValue("uTexture", 0);
        glActiveTexture(GL_TEXTURE0);
        // FScene.WheelTexture must be a valid index into FTextures.
        FTextures[size_t(FScene.WheelTexture)]->bind();
        FVertices.bind();
        FIndices.bind();
        const int position = FProgram.attributeLocation("aPosition");
        const int normal = FProgram.attributeLocation("aNormal");
        const int texture = FProgram.attributeLocation("aTexture");
        FProgram.enableAttributeArray(position);
        FProgram.enableAttributeArray(normal);
        FProgram.enableAttributeArray(texture);
        FProgram.setAttributeBuffer(position, GL_FLOAT, offsetof(TVertex, Position), 3, sizeof(TVertex));
        FProgram.setAttributeBuffer(normal, GL_FLOAT, offsetof(TVertex, Normal), 3, sizeof(TVertex));
        FProgram.setAttributeBuffer(texture, GL_FLOAT, offsetof(TVertex, Texture), 2, sizeof(TVertex));
        // The null offset reads the indices from the bound index buffer.
        glDrawElements(GL_TRIANGLES, FIndexCount, GL_UNSIGNED_SHORT, nullptr);
        FProgram.disableAttributeArray(position);
        FProgram.disableAttributeArray(normal);
        FProgram.disableAttributeArray(texture);
        // Everything is released in reverse order, so the painter finds no program, buffer or
        // texture bound.
        FIndices.release();
        FVertices.release();
        FTextures[size_t(FScene.WheelTexture)]->release();
        FProgram.release();
        glDisable(GL_DEPTH_TEST);
    }
    painter.endNativePainting();
    // The screen layer is painted after native painting ends, on top of the wheel.
    FHud.Paint(painter, FScene);
    ++FFrames;
}

void TWheelGLView::resizeEvent(QResizeEvent *Event)
{
    // The screen layer takes the new size before the base class handles the resize.
    FHud.Resize(Event->size().width(), Event->size().height());
    QOpenGLWidget::resizeEvent(Event);
}

// Presses are passed to Press unchanged.
void TWheelGLView::mousePressEvent(QMouseEvent *Event) { Press(Event); }
