#pragma once
// A bar series whose bars each have their own colour: the live bar graph colours every
// channel by its touch, proximity and power-mode state.

#include <qcustomplot.h>

#include <array>

class TColouredBars : public QCPBars {
public:
    static constexpr int MaxBars = 8;

    TColouredBars(QCPAxis *KeyAxis, QCPAxis *ValueAxis);

    // Colour of the bar at data position Index (0..7), from 0xAARRGGBB.
    void SetBarColour(int Index, QRgb Colour) { FColours[Index] = Colour; }
    QRgb BarColour(int Index) const { return FColours[Index]; }

    // Draw the bars alone onto their layer's paint buffer, clipped as the plot clips them
    // and within the painter's own clip.
    void DrawAlone(QCPPainter *painter);
    // The strip of the axis rect that the bar at data position Index may cover, outline
    // included, in widget pixels.
    QRect BarColumn(int Index) const;

protected:
    void draw(QCPPainter *painter) override;

private:
    std::array<QRgb, MaxBars> FColours{};
};
