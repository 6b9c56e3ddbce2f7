// The bitmap button on a Qt push button.
#include "QtControls.h"
#include "platform/Backend.h"
#include "platform/Buttons.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// The kinds' glyphs: a green check mark and a red cross.
QImage OkGlyph()
{
    QImage glyph(18, 18, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath check;
    check.moveTo(3, 9.5);
    check.lineTo(7, 13.5);
    check.lineTo(15, 4.5);
    p.drawPath(check);
    return glyph;
}

QImage CancelGlyph()
{
    QImage glyph(18, 18, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.5, 4.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(13.5, 4.5), QPointF(4.5, 13.5));
    return glyph;
}

}   // namespace

QWidget* CreateButtonWindow(TWinControl& Control)
{
    auto* button = new QPushButton;
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, [&Control] {
        auto& bitBtn = static_cast<TBitBtn&>(Control);
        DispatchEvent(bitBtn.OnClick, &bitBtn);
    });
    return button;
}

void Backend::SetButtonGlyph(TWinControl& Button, TBitBtnKind Kind)
{
    auto& button = *static_cast<QPushButton*>(QtWidget(&Button));
    // The disabled state shows a greyed copy, which QIcon derives.
    if (Kind == bkOK)
        button.setIcon(QIcon(QPixmap::fromImage(OkGlyph())));
    else if (Kind == bkCancel)
        button.setIcon(QIcon(QPixmap::fromImage(CancelGlyph())));
    else
        button.setIcon(QIcon());
    button.setIconSize(QSize(18, 18));
}

void Backend::ClickButton(TWinControl& Button)
{
    static_cast<QPushButton*>(QtWidget(&Button))->click();
}
