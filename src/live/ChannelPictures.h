#pragma once
// The proximity/touch pictures of the channels, drawn once at start-up: "CHNone",
// "CHProx" and "CHTouch" for the main window's 52 x 39 picture boxes and the smaller
// "...Scope" variants for the two pictures of the scope window.

#include "live/LiveDisplayModel.h"

#include <QPixmap>

class TChannelPictures {
public:
    static constexpr int Width = 52;
    static constexpr int Height = 39;
    static constexpr int ScopeWidth = 26;
    static constexpr int ScopeHeight = 20;

    // Draws all six; needs a QGuiApplication.
    TChannelPictures();

    const QPixmap &Picture(TRecourceStatus State) const { return FMain[static_cast<int>(State)]; }
    const QPixmap &ScopePicture(TRecourceStatus State) const { return FScope[static_cast<int>(State)]; }

    // The same pictures under their resource names, e.g. for the scope window.
    const QPixmap &NonePNG() const { return Picture(TRecourceStatus::rsNone); }
    const QPixmap &ProxPNG() const { return Picture(TRecourceStatus::rsProx); }
    const QPixmap &TouchPNG() const { return Picture(TRecourceStatus::rsTouch); }
    const QPixmap &SNonePNG() const { return ScopePicture(TRecourceStatus::rsNone); }
    const QPixmap &SProxPNG() const { return ScopePicture(TRecourceStatus::rsProx); }
    const QPixmap &STouchPNG() const { return ScopePicture(TRecourceStatus::rsTouch); }

private:
    QPixmap FMain[3];
    QPixmap FScope[3];
};
