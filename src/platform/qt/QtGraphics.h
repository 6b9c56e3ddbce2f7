// The layer's pictures and fonts as Qt draws them.
#pragma once

#include "platform/Graphics.h"

#include <QFont>
#include <QImage>
#include <QRect>

// A Qt rectangle as the layer's, right and bottom exclusive.
inline TRect FromQRect(const QRect& R)
{
    return Rect(R.left(), R.top(), R.left() + R.width(), R.top() + R.height());
}

inline QRect ToQRect(const TRect& R)
{
    return QRect(R.Left, R.Top, R.Width(), R.Height());
}

class TQtFont final : public TFontHandle {
public:
    explicit TQtFont(const QFont& AFont) : Font(AFont) {}
    QFont Font;
};

// A bitmap's pixels held by a Qt image in the RGB32 layout, which is the layer's own.
class TQtBitmap : public TBitmapHandle {
public:
    explicit TQtBitmap(QImage Picture) : Image(std::move(Picture)) {}
    std::uint32_t* Bits() override { return reinterpret_cast<std::uint32_t*>(Image.bits()); }
    std::ptrdiff_t PixelsPerLine() const override { return Image.bytesPerLine() / 4; }

    QImage Image;
};

inline const QFont& QtFont(const TFont& Font)
{
    return static_cast<const TQtFont&>(Font.Handle()).Font;
}

// The bitmap's picture with every drawing call applied; a null image while it is empty.
const QImage& QtImage(const TBitmap& Bitmap);
// The bitmap's picture with the colour of its bottom-left pixel transparent,
// as glyphs are drawn; a null image while it is empty.
QImage TransparentImage(const TBitmap& Bitmap);
