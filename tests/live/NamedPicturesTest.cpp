/*
 * Checks the lookup of pictures by name, built on a TChannelPictures. Each of the sixteen names
 * must give a non-null pixmap of its layout size with at least one pixel that is not fully
 * transparent. The channel names must give the very pixmaps of that TChannelPictures rather than
 * copies. Pictures for opposite directions or states must differ, and a name that is not in the
 * list must give a null pixmap.
 */
#include "live/ChannelPictures.h"
#include "live/NamedPictures.h"

#include <gtest/gtest.h>

namespace {

// Expected size of one named picture; Width and Height are in device-independent pixels.
struct TNamedSize {
    const char *Name;
    int Width;
    int Height;
};

// Sizes in layout pixels: where a picture is placed or used as a texture, its size
// matters to the window that shows it.
const TNamedSize Sizes[] = {
    {"BackText", TGraphPictures::Width, TGraphPictures::Height},
    {"WaitText", TGraphPictures::Width, TGraphPictures::Height},
    {"FlickLeft", TWheelPictures::GestureSize, TWheelPictures::GestureSize},
    {"FlickRight", TWheelPictures::GestureSize, TWheelPictures::GestureSize},
    {"Tap", TWheelPictures::GestureSize, TWheelPictures::GestureSize},
    {"CHNone", TChannelPictures::Width, TChannelPictures::Height},
    {"CHProx", TChannelPictures::Width, TChannelPictures::Height},
    {"CHTouch", TChannelPictures::Width, TChannelPictures::Height},
    {"CHNoneScope", TChannelPictures::ScopeWidth, TChannelPictures::ScopeHeight},
    {"CHProxScope", TChannelPictures::ScopeWidth, TChannelPictures::ScopeHeight},
    {"CHTouchScope", TChannelPictures::ScopeWidth, TChannelPictures::ScopeHeight},
    {"WheelUp", TWheelPictures::TextureSize, TWheelPictures::TextureSize},
    {"WheelDown", TWheelPictures::TextureSize, TWheelPictures::TextureSize},
    {"WheelNone", TWheelPictures::TextureSize, TWheelPictures::TextureSize},
    {"ProxSprite", 200, 60},
    {"TouchSprite", 200, 60},
};

class NamedPicturesTest : public ::testing::Test {
protected:
    TChannelPictures Channels;
    // Members are built in declaration order, so Channels is fully constructed before Pictures is
    // given it.
    TNamedPictures Pictures{Channels};
};

TEST_F(NamedPicturesTest, EverySixteenNamesGivesADrawnPictureOfItsSize)
{
    // With sixteen distinct names in Sizes, each checked by contains() below, this count makes the
    // table and Names() hold exactly the same names.
    ASSERT_EQ(TNamedPictures::Names().size(), 16);
    for (const TNamedSize &want : Sizes) {
        SCOPED_TRACE(want.Name);
        const QString name = QString::fromLatin1(want.Name);
        EXPECT_TRUE(TNamedPictures::Names().contains(name));
        const QPixmap &picture = Pictures.Picture(name);
        ASSERT_FALSE(picture.isNull());
        // deviceIndependentSize() divides out the device pixel ratio, so a picture drawn at a
        // higher ratio still compares equal to its layout size.
        EXPECT_EQ(picture.deviceIndependentSize().toSize(), QSize(want.Width, want.Height));
        // Not an empty canvas: something was drawn on it.
        const QImage image = picture.toImage();
        bool drawn = false;
        // Both loops stop at the first pixel whose alpha is not zero.
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) != 0;
        EXPECT_TRUE(drawn);
    }
}

TEST_F(NamedPicturesTest, PicturesAreSharedNotDrawnAgain)
{
    // The channel pictures are the live display's own.
    EXPECT_EQ(Pictures.Picture(QStringLiteral("CHTouch")).cacheKey(), Channels.TouchPNG().cacheKey());
    EXPECT_EQ(Pictures.Picture(QStringLiteral("CHNoneScope")).cacheKey(), Channels.SNonePNG().cacheKey());
}

TEST_F(NamedPicturesTest, DirectionAndStatePicturesDiffer)
{
    const auto same = [this](const char *a, const char *b) {
        // Comparing the converted QImages compares pixel contents; QPixmap has no such comparison.
        return Pictures.Picture(QString::fromLatin1(a)).toImage() == Pictures.Picture(QString::fromLatin1(b)).toImage();
    };
    EXPECT_FALSE(same("FlickLeft", "FlickRight"));
    EXPECT_FALSE(same("WheelUp", "WheelDown"));
    EXPECT_FALSE(same("WheelUp", "WheelNone"));
    EXPECT_FALSE(same("ProxSprite", "TouchSprite"));
}

TEST_F(NamedPicturesTest, UnknownNameGivesNullPicture)
{
    // "Wheelnone" differs from the listed "WheelNone" only in case, so the lookup must be
    // case-sensitive.
    EXPECT_TRUE(Pictures.Picture(QStringLiteral("Wheelnone")).isNull());
    EXPECT_TRUE(Pictures.Picture(QString()).isNull());
}

} // namespace
