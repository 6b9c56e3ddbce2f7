// The ticker's line on a screen-sized picture under Qt: QPainter drawing it
// itself, against the layer's canvas putting it together from glyphs drawn
// once (TextRounds.h).
//
//   QT_QPA_PLATFORM=offscreen kestrune_text_bench_qt [WIDTH HEIGHT [ROUNDS]]
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/WinApi.h"
#include "platform/qt/QtGraphics.h"

#include "TextRounds.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 200;
    TApplication application(argc, argv);
    const UnicodeString text(u"Wednesday, 16 December 2026, 14:05:09");

    TBitmap picture;
    picture.SetHeight(height);
    picture.SetWidth(width);
    TCanvas* canvas = picture.Canvas();
    TFont* font = canvas->Font();
    font->SetName(u"Times new roman");
    font->SetHeight(height / 10);
    font->SetStyle(fsBold | fsItalic);
    font->SetColor(clWhite);
    SetBkMode(canvas->Handle(), TRANSPARENT);
    SetTextAlign(canvas->Handle(), TA_RIGHT);

    // Qt's own drawing, on a picture of the same size.
    QImage image(width, height, QImage::Format_RGB32);
    // The very font the canvas draws with.
    const QFont qfont = QtFont(*font);
    const QString qtext = QString::fromUtf16(text.c_str(), text.Length());

    const auto [qtUs, cacheUs] = TextRoundsMedians(
        rounds, width,
        [&](TColor Background) {
            canvas->Brush()->SetColor(Background);
            canvas->FillRect(Rect(0, 0, width, height));
            picture.Handle()->Bits();
            image.fill(QColor(ColorToPixel(Background)));
        },
        [&](int X) {
            QPainter painter(&image);
            painter.setFont(qfont);
            painter.setPen(Qt::white);
            const QFontMetrics metrics(qfont);
            painter.drawText(X - metrics.horizontalAdvance(qtext), height / 3 + metrics.ascent(), qtext);
        },
        [&](int X) {
            canvas->TextOut(X, height / 3, text);
            picture.Handle()->Bits();
        });
    std::printf("%dx%d, %d rounds, medians: Qt %.1f us, put together from glyphs drawn once %.1f us, ratio %.2f\n",
                width, height, rounds, qtUs, cacheUs, cacheUs / qtUs);
    return 0;
}
