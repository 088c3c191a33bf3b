#pragma once
// The wheel view in the lower panel: the 3D wheel turned to the scene's pitch with the
// label sprites and the degree text over it. It repaints only when the scene it is given
// differs from the one on screen, so a still wheel costs no drawing. Where OpenGL cannot
// be had (no display, a broken driver) the view draws a flat picture of the same scene.

#include "wheel/WheelHud.h"
#include "wheel/WheelModes.h"

#include <functional>

class QMouseEvent;
class QWidget;
class TNamedPictures;

class TWheelViewBase {
public:
    virtual ~TWheelViewBase() = default;
    virtual QWidget *Widget() = 0;
    // True when the view draws the 3D wheel.
    virtual bool IsOpenGL() const = 0;

    // Takes the scene and asks for one repaint when it changed.
    void ShowScene(const TWheelScene &Scene);
    const TWheelScene &Scene() const { return FScene; }
    const TWheelHud &Hud() const { return FHud; }
    // Frames drawn so far.
    int Frames() const { return FFrames; }

    // A left press on a mode label.
    std::function<void(TActiveMode Mode)> OnModeClick;

protected:
    explicit TWheelViewBase(const TNamedPictures &Pictures);
    void Press(QMouseEvent *Event);

    TWheelHud FHud;
    TWheelScene FScene;
    int FFrames = 0;

private:
    bool FShown = false;
};

// The 3D view when an OpenGL context can be made here, else the flat one. The widget
// belongs to Parent.
TWheelViewBase *CreateWheelView(QWidget *Parent, const TNamedPictures &Pictures);
