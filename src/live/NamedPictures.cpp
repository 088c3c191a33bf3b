/*
 * Gathers the graph, wheel and channel pictures into one hash keyed by resource name, so callers
 * can look up a picture by name. The constructor pairs each name with the picture at the same
 * position, and Picture() reads the hash. Names() returns the same list, so the name list and the
 * picture array must stay in the same order.
 */
#include "live/NamedPictures.h"

#include "live/ChannelPictures.h"

#include <array>

namespace {

// Sets the size of the picture array and the bound of the pairing loop; the assert checks only the
// name list against it.
constexpr int PictureCount = 16;

// The resource names, in the order the constructor lists the pictures.
const QStringList &NameList()
{
    static const QStringList names = {
        QStringLiteral("BackText"),    QStringLiteral("WaitText"),     QStringLiteral("FlickLeft"),
        QStringLiteral("FlickRight"),  QStringLiteral("Tap"),          QStringLiteral("CHNone"),
        QStringLiteral("CHProx"),      QStringLiteral("CHTouch"),      QStringLiteral("CHNoneScope"),
        QStringLiteral("CHProxScope"), QStringLiteral("CHTouchScope"), QStringLiteral("WheelUp"),
        QStringLiteral("WheelDown"),   QStringLiteral("WheelNone"),    QStringLiteral("ProxSprite"),
        QStringLiteral("TouchSprite"),
    };
    return names;
}

} // namespace

TNamedPictures::TNamedPictures(const TChannelPictures &Channels)
{
    const std::array<QPixmap, PictureCount> pictures = {
        FGraph.BackText(),    FGraph.WaitText(),     FWheel.FlickLeft(),
        FWheel.FlickRight(),  FWheel.Tap(),          Channels.NonePNG(),
        Channels.ProxPNG(),   Channels.TouchPNG(),   Channels.SNonePNG(),
        Channels.SProxPNG(),  Channels.STouchPNG(),  FWheel.WheelUp(),
        FWheel.WheelDown(),   FWheel.WheelNone(),    FWheel.ProxSprite(),
        FWheel.TouchSprite(),
    };
    const QStringList &names = NameList();
    Q_ASSERT(names.size() == PictureCount);
    // QHash::insert replaces an existing key, so a duplicated name would keep only the later
    // picture.
    for (int i = 0; i < PictureCount; ++i)
        FByName.insert(names[i], pictures[i]);
}

const QPixmap &TNamedPictures::Picture(const QString &Name) const
{
    // A static null pixmap lets an unknown name return a reference that outlives the call.
    static const QPixmap None;
    const auto it = FByName.constFind(Name);
    return it == FByName.constEnd() ? None : it.value();
}

const QStringList &TNamedPictures::Names()
{
    return NameList();
}
