// The error report as Qt shows it: a message box, its text plain, captioned with the title.
#include "UiSupport.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

TEST(ErrorReport, ShowsTheMessageAsPlainTextCaptionedWithTheTitle)
{
    TUiTest ui;
    Application->SetTitle(u"Kestrune XE");
    QString caption;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    // Answers the report once it is on screen.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible())
                continue;
            poll.stop();
            caption = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            box->accept();
        }
    });
    poll.start(10);
    Application->ShowException(Exception(u"Cannot open file \"/tmp/<b>x&lt;</b>\". Gone"));
    EXPECT_EQ(caption, QLatin1String("Kestrune XE"));
    EXPECT_EQ(text, QStringLiteral("Cannot open file \"/tmp/<b>x&lt;</b>\". Gone."));
    EXPECT_EQ(format, Qt::PlainText);
}
