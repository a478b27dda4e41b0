/*
 * Works out whether captions fit their controls and how far a window must grow if they do not. The
 * room is the content width the style reports, less what later siblings cover; the need is the
 * widest text in the control's font. Setting one against the other gives a factor for a control,
 * and the fitting loop enlarges and places the window until its caller reports no factor above 1.
 * The measurements read the present geometry, so they count only after the controls have been
 * placed.
 */
#include "captionfit.h"

#include <algorithm>
#include <cmath>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>

namespace orvell::ui {

namespace {

// QLineEdit keeps two pixels free on either side of its text.
constexpr int kLineEditMargins = 2 * 2;
// Scale factors are rounded up to this step; further rounds make up for edges rounded to pixels.
constexpr double kScaleStep = 0.01;
// The limit ends the fitting even when a caption never fits; the scale of the last round is then
// kept without another check.
constexpr int kFitRounds = 4;

// A widget's own initStyleOption is protected, so the style options are filled by hand here and in
// the functions below.
int buttonRoom(const QAbstractButton *button, QStyle::SubElement contents, int inset)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect().adjusted(inset, inset, -inset, -inset);
    option.text = button->text();
    return button->style()->subElementRect(contents, &option, button).width();
}

int lineEditRoom(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - kLineEditMargins;
}

int comboRoom(const QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return field.width() - kLineEditMargins;
}

// The inset counts for the three button kinds only. A control of a kind not listed is taken to
// have its full width free.
int styledRoom(const QWidget *control, int inset)
{
    if (const auto *radio = qobject_cast<const QRadioButton *>(control))
        return buttonRoom(radio, QStyle::SE_RadioButtonContents, inset);
    if (const auto *check = qobject_cast<const QCheckBox *>(control))
        return buttonRoom(check, QStyle::SE_CheckBoxContents, inset);
    if (const auto *push = qobject_cast<const QPushButton *>(control))
        return buttonRoom(push, QStyle::SE_PushButtonContents, inset);
    // The space left of the caption is kept free on the right too: a frame 200 wide with its
    // caption at 9 has 200 - 18 = 182 pixels.
    if (const auto *frame = qobject_cast<const QGroupBox *>(control))
        return frame->width() - 2 * frameCaptionRect(frame).left();
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return lineEditRoom(edit);
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return comboRoom(combo);
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->contentsRect().width() - 2 * label->margin();
    return control->width();
}

// The part of the control, from its left edge, that no later sibling covers along its middle
// line, where the caption runs; a sibling that only grazes an edge hides none of it.
int uncoveredWidth(const QWidget *control)
{
    const QWidget *container = control->parentWidget();
    if (!container)
        return control->width();
    const QRect captionLine(control->x(), control->geometry().center().y(), control->width(), 1);
    const QObjectList &siblings = container->children();
    int uncovered = control->width();
    // Qt draws later children above earlier ones, so only those after the control can hide it.
    // Children that are not widgets are passed over.
    for (qsizetype i = siblings.indexOf(control) + 1; i < siblings.size(); ++i) {
        const auto *sibling = qobject_cast<const QWidget *>(siblings.at(i));
        if (!sibling || sibling->isHidden() || !sibling->geometry().intersects(captionLine))
            continue;
        // A sibling that starts 60 pixels into the control leaves 60; one that starts at or before
        // its left edge leaves 0.
        uncovered = std::min(uncovered, std::max(0, sibling->x() - control->x()));
    }
    return uncovered;
}

} // namespace

int captionRoom(const QWidget *control, int inset)
{
    // With a width of 100, a styled room of 90 and 60 pixels uncovered, this gives 90 - 40 = 50.
    // The result can fall below zero.
    return styledRoom(control, inset) - (control->width() - uncoveredWidth(control));
}

int captionNeed(const QWidget *control, const QStringList &texts)
{
    // A group box is measured by its title alone, and the texts passed in play no part.
    if (const auto *frame = qobject_cast<const QGroupBox *>(control))
        return frameCaptionRect(frame).width();
    int need = 0;
    for (const QString &text : texts)
        need = std::max(need, control->fontMetrics().horizontalAdvance(text));
    return need;
}

double captionEnlargement(const QWidget *control, const QStringList &texts, int inset)
{
    // A control without a size would divide by zero below; 1 asks for no growth.
    if (control->width() <= 0 || control->height() <= 0)
        return 1.0;
    // The part of the width the text cannot use is taken as fixed: 100 wide with room for 80 and a
    // need of 110 gives (110 + 20) / 100 = 1.3.
    const int chrome = control->width() - captionRoom(control, inset);
    const double across = double(captionNeed(control, texts) + chrome) / control->width();
    const double down = double(control->fontMetrics().height()) / control->height();
    return std::max({1.0, across, down});
}

QString captionOf(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *frame = qobject_cast<const QGroupBox *>(control))
        return frame->title();
    return {};
}

double fitToCaptions(const std::function<void(double scale)> &place,
                     const std::function<double()> &enlargement)
{
    double scale = 1.0;
    place(scale);
    for (int round = 0; round < kFitRounds; ++round) {
        const double more = enlargement();
        if (more <= 1.0)
            break;
        // The factor is relative to the present size, so it multiplies the scale reached so far:
        // 1.0 with a factor of 1.234 becomes 1.24.
        scale = std::ceil(scale * more / kScaleStep) * kScaleStep;
        place(scale);
    }
    return scale;
}

QRect frameCaptionRect(const QGroupBox *frame)
{
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
}

} // namespace orvell::ui
