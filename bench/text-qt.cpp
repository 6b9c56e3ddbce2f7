// The ticker's line on a screen-sized picture under Qt: QPainter drawing it
// itself, against the layer's canvas putting it together from glyphs drawn
// once (TextRounds.h).
//
//   QT_QPA_PLATFORM=offscreen kestrune_text_bench_qt [WIDTH HEIGHT [ROUNDS]]
#include "platform/Forms.h"
#include "platform/Graphics.h"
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
    TTickerPicture ticker(width, height);

    // Qt's own drawing, on a picture of the same size.
    QImage image(width, height, QImage::Format_RGB32);
    // The very font the canvas draws with.
    const QFont qfont = QtFont(*ticker.Canvas->Font());
    const QString qtext = QString::fromUtf16(ticker.Text.c_str(), ticker.Text.Length());

    const auto [qtUs, cacheUs] = TextRoundsMedians(
        rounds, width,
        [&](TColor Background) {
            ticker.Clear(Background);
            image.fill(QColor(ColorToPixel(Background)));
        },
        [&](int X) {
            QPainter painter(&image);
            painter.setFont(qfont);
            painter.setPen(Qt::white);
            const QFontMetrics metrics(qfont);
            painter.drawText(X - metrics.horizontalAdvance(qtext), height / 3 + metrics.ascent(), qtext);
        },
        [&](int X) { ticker.Draw(X, height / 3); });
    std::printf("%dx%d, %d rounds, medians: Qt %.1f us, put together from glyphs drawn once %.1f us, ratio %.2f\n",
                width, height, rounds, qtUs, cacheUs, cacheUs / qtUs);
    return 0;
}
