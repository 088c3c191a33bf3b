#pragma once
// The wheel view's pictures, drawn once at start-up: the gesture symbols "FlickLeft",
// "FlickRight" and "Tap"; the wheel textures "WheelNone", "WheelUp" (turning with the
// direction flag set) and "WheelDown"; and the textures "ProxSprite" and "TouchSprite"
// of the channel label sprites. Textures are plain pixels (no device pixel ratio): the
// 3D view scales them itself. Sprite textures are light, so the sprites' colour tints
// them.

#include <QPixmap>

class TWheelPictures {
public:
    static constexpr int GestureSize = 64;
    static constexpr int TextureSize = 256;
    static constexpr int SpriteWidth = 200;
    static constexpr int SpriteHeight = 60;

    // Draws all eight; needs a QGuiApplication.
    TWheelPictures();

    const QPixmap &FlickLeft() const { return FFlickLeft; }
    const QPixmap &FlickRight() const { return FFlickRight; }
    const QPixmap &Tap() const { return FTap; }
    const QPixmap &WheelUp() const { return FWheelUp; }
    const QPixmap &WheelDown() const { return FWheelDown; }
    const QPixmap &WheelNone() const { return FWheelNone; }
    const QPixmap &ProxSprite() const { return FProxSprite; }
    const QPixmap &TouchSprite() const { return FTouchSprite; }

private:
    QPixmap FFlickLeft;
    QPixmap FFlickRight;
    QPixmap FTap;
    QPixmap FWheelUp;
    QPixmap FWheelDown;
    QPixmap FWheelNone;
    QPixmap FProxSprite;
    QPixmap FTouchSprite;
};
