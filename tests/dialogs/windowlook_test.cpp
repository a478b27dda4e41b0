/*
 * Opens a real message box under applyApplicationLook and compares its font, face colour, text
 * colour and OK button with the look of the other windows. An empty message box handler is
 * installed, so the text reaches a QMessageBox, where the ModalDriver callback samples it and
 * clicks OK.
 */
#include "ui/dialogs/windowlook.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/messagebox.h"
#include "support/modaldriver.h"

namespace orvell::ui {
namespace {

TEST(WindowLook, MessageBoxesShowTheLookOfTheOtherWindows)
{
    const QFont font = QApplication::font();
    const QPalette palette = QApplication::palette();
    const platform::MessageBoxHandler recorder = platform::setMessageBoxHandler({});
    applyApplicationLook();
    QFont boxFont;
    QColor boxFace;
    QColor textColour;
    // Starts as true so that the last check fails if the callback never reaches the button.
    bool okHasIcon = true;
    {
        test::ModalDriver driver({[&](QWidget *box) {
            ASSERT_NE(qobject_cast<QMessageBox *>(box), nullptr);
            boxFont = box->font();
            boxFace = box->palette().color(QPalette::Window);
            const auto *text = box->findChild<QLabel *>("qt_msgbox_label");
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text(), "File Load Canceled.");
            textColour = text->palette().color(QPalette::WindowText);
            auto *ok = qobject_cast<QMessageBox *>(box)->button(QMessageBox::Ok);
            ASSERT_NE(ok, nullptr);
            okHasIcon = !ok->icon().isNull();
            ok->click();
        }});
        platform::showMessageBox("File Load Canceled.");
    }
    // The application's font, palette and handler are put back before the comparisons, which need
    // only the values sampled from the box.
    platform::setMessageBoxHandler(recorder);
    QApplication::setFont(font);
    QApplication::setPalette(palette);

    EXPECT_EQ(boxFont.family(), windowFont().family());
    EXPECT_EQ(boxFont.pixelSize(), windowFont().pixelSize());
    EXPECT_EQ(boxFace, kLightGrey);
    EXPECT_EQ(textColour, QColor(Qt::black));
    EXPECT_FALSE(okHasIcon);
}

} // namespace
} // namespace orvell::ui
