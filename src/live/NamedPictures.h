#pragma once
// The sixteen pictures of the main window under their resource names, in one place:
// the graph cards, the channel pictures (drawn by the live display, not again here) and
// the wheel view's pictures.

#include "live/GraphPictures.h"
#include "live/WheelPictures.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

class TChannelPictures;

class TNamedPictures {
public:
    // Draws the graph and wheel pictures; needs a QGuiApplication.
    explicit TNamedPictures(const TChannelPictures &Channels);

    // The picture of that name; a null picture for a name not among Names().
    const QPixmap &Picture(const QString &Name) const;
    static const QStringList &Names();

private:
    TGraphPictures FGraph;
    TWheelPictures FWheel;
    QHash<QString, QPixmap> FByName;  // copies share the drawn pixels
};
