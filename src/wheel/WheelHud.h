#pragma once
// The wheel view's screen layer, drawn over the 3D wheel with QPainter: the six label
// groups (a grey back sprite, an active sprite over it whose opacity follows the scene,
// and the label text) and the centred degree or step text. It also knows where the
// groups lie for a view size, which the mode clicks use.

#include "wheel/WheelModes.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>

#include <array>
#include <optional>

class QPainter;
class QPixmap;

class TWheelHud {
public:
    static constexpr int SpriteWidth = 200;
    static constexpr int SpriteHeight = 60;

    // Needs a QGuiApplication (fonts); the sprite textures are tinted once here.
    TWheelHud(const QPixmap &ProxSprite, const QPixmap &TouchSprite);

    // The layout for a view of Width x Height pixels: the left groups around a quarter,
    // the right ones around three quarters of the width, the text centred at the bottom.
    void Resize(int Width, int Height);
    QPoint Centre(TWheelScene::TGroup Group) const { return FCentres[Group]; }
    QPoint TextPosition() const { return FText; }

    // The mode of the label strictly inside whose sprite Pos lies ("Absolute" first).
    std::optional<TActiveMode> ModeAt(QPoint Pos) const;

    void Paint(QPainter &Painter, const TWheelScene &Scene) const;

    static QString GroupText(TWheelScene::TGroup Group);
    // "Absolute", "Hold To Scroll", "Relative"; "no mode" for amOff.
    static QString ModeText(TActiveMode Mode);
    // What a screen reader says about the view.
    static QString AccessibleText(const TWheelScene &Scene);

private:
    std::array<QPoint, TWheelScene::GroupCount> FCentres;
    QPoint FText;
    QFont FLabelFont;
    QFont FDegFont;
    // The channel sprites' textures in the left column's colour.
    QImage FProxTinted;
    QImage FTouchTinted;
};
