// The least a Qt Widgets program does to show a full-screen window and paint
// on it: one silver pixel in the middle. The saver's start-up and memory are
// measured against it (bench/live.sh).
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class TWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QColor(192, 192, 192));
        painter.drawPoint(width() / 2, height() / 2);
    }
};

}   // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setGeometry(window.screen()->geometry());
    window.show();
    return app.exec();
}
