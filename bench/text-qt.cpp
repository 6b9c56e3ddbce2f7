// The ticker's line on a screen-sized picture under Qt: QPainter drawing it
// itself, against the layer's canvas putting it together from glyphs drawn
// once. Before each drawing the whole picture is written again, as a frame
// writes it, and 64 MB of other memory after it, as on the way to the screen.
//
//   QT_QPA_PLATFORM=offscreen kestrune_text_bench_qt [WIDTH HEIGHT [ROUNDS]]
#include "platform/Forms.h"
#include "platform/Graphics.h"
#include "platform/WinApi.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

}   // namespace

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

    // Qt's own drawing of the same font, on a picture of the same size.
    QImage image(width, height, QImage::Format_RGB32);
    QFont qfont(QStringLiteral("Times new roman"));
    qfont.setBold(true);
    qfont.setItalic(true);
    qfont.setPixelSize(height / 10 * 1000
                       / std::max(1,
                                  QFontMetrics([] {
                                      QFont f(QStringLiteral("Times new roman"));
                                      f.setBold(true);
                                      f.setItalic(true);
                                      f.setPixelSize(1000);
                                      return f;
                                  }())
                                      .height()));
    const QString qtext = QString::fromUtf16(text.c_str(), text.Length());

    std::vector<char> other(64 << 20);
    std::vector<double> byQt, byCache;
    for (int round = 0; round < rounds; ++round) {
        const int x = width / 3 + round % 200 * (width / 250);
        const TColor background = static_cast<TColor>(0x102030 * (round % 7 + 1));
        for (int pass = 0; pass < 2; ++pass) {
            canvas->Brush()->SetColor(background);
            canvas->FillRect(Rect(0, 0, width, height));
            picture.Handle()->Bits();
            image.fill(QColor(ColorToPixel(background)));
            std::fill(other.begin(), other.end(), static_cast<char>(round + pass));
            const double start = Seconds();
            if (pass == 0) {
                QPainter painter(&image);
                painter.setFont(qfont);
                painter.setPen(Qt::white);
                const QFontMetrics metrics(qfont);
                painter.drawText(x - metrics.horizontalAdvance(qtext), height / 3 + metrics.ascent(), qtext);
            } else {
                canvas->TextOut(x, height / 3, text);
                picture.Handle()->Bits();
            }
            (pass == 0 ? byQt : byCache).push_back(Seconds() - start);
        }
    }
    const double qtUs = Median(byQt) * 1e6, cacheUs = Median(byCache) * 1e6;
    std::printf("%dx%d, %d rounds, medians: Qt %.1f us, put together from glyphs drawn once %.1f us, ratio %.2f\n",
                width, height, rounds, qtUs, cacheUs, cacheUs / qtUs);
    return 0;
}
