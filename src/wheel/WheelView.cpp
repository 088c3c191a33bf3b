/*
 * Implements the part shared by both wheel views. ShowScene stores each new scene, refreshes the
 * widget's accessible name when its spoken parts change, and asks for one repaint. Press turns a
 * left click on a mode label into OnModeClick. CreateWheelView tests once for a usable OpenGL
 * context and builds the 3D view or the flat one.
 */
#include "wheel/WheelView.h"

#include "live/NamedPictures.h"
#include "wheel/WheelGLView.h"
#include "wheel/WheelStillView.h"

#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QWidget>

TWheelViewBase::TWheelViewBase(const TNamedPictures &Pictures)
    : FHud(Pictures.Picture(QStringLiteral("ProxSprite")), Pictures.Picture(QStringLiteral("TouchSprite")))
{
}

void TWheelViewBase::ShowScene(const TWheelScene &Scene)
{
    // The first scene always passes, even when its Version equals the default one. After that, an
    // unchanged Version skips both the name update and the repaint.
    if (FShown && Scene.Version == FScene.Version)
        return;
    FShown = true;
    const bool spoken = Scene.DegText != FScene.DegText || Scene.Mode != FScene.Mode;
    FScene = Scene;
    QWidget *w = Widget();
    // An empty accessible name means none was set yet, so the first scene sets it even when its
    // degree text and mode match the defaults.
    if (spoken || w->accessibleName().isEmpty())
        w->setAccessibleName(TWheelHud::AccessibleText(FScene));
    w->update();
}

void TWheelViewBase::Press(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    if (const auto mode = FHud.ModeAt(Event->position().toPoint()); mode && OnModeClick)
        OnModeClick(*mode);
}

namespace {

bool OpenGLAvailable()
{
    QOpenGLContext context;
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    // A context that can be created but not made current on a surface still counts as unavailable,
    // so the flat view is chosen.
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return false;
    context.doneCurrent();
    return true;
}

} // namespace

TWheelViewBase *CreateWheelView(QWidget *Parent, const TNamedPictures &Pictures)
{
    if (OpenGLAvailable())
        return new TWheelGLView(Parent, Pictures);
    return new TWheelStillView(Parent, Pictures);
}
