/*
 * Checks the main window against a table that gives each control's name, Qt class, start-up text
 * and direct container. Several tests walk that whole table, while the others look up single
 * controls by object name and check geometry, colours, font, stacking, option groups and the
 * status lines. shownText and captionWidth reduce a control to its text and the room for it, so
 * the caption test can treat different kinds alike. The window is shown only in tests where
 * visibility, focus or painting matters, since the rest can be read from a hidden window.
 */
#include "ui/main/panelform.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include "kit/picbuf.h"
#include "paneltest.h"
#include "ui/dialogs/captionfit.h"
#include "ui/main/bevelradiobutton.h"

namespace orvell::ui::test {
namespace {

struct ExpectedControl {
    const char *name;
    const char *kind; ///< the Qt class the control is or inherits
    const char *text; ///< caption or text after start-up
    // Object name of the direct parent, not of a more distant ancestor; the window itself is
    // called Panel.
    const char *container;
};

// clang-format off
const ExpectedControl kControls[] = {
    {"Panel3D3", "QFrame", "", "Panel"},
    {"List1", "QListWidget", "", "Panel"},
    {"PickSourceButton", "QPushButton", "Select Files...", "Panel"},
    {"ProcFrame", "QGroupBox", "Process: ", "Panel"},
    {"SaveFrame", "QGroupBox", "Save Images As: ", "Panel"},
    {"DestPathBox", "QLineEdit", "", "Panel"},
    {"PickDestButton", "QPushButton", "Select Destination...", "Panel"},
    {"OutNameFrame", "QGroupBox", "Naming Controls: ", "Panel"},
    {"Panel3D1", "QFrame", "", "Panel"},
    {"GoButtton", "QPushButton", "Begin Rendering", "Panel"},
    {"StopButton", "QPushButton", "Quit", "Panel"},
    {"ScratchFrame", "orvell::kit::PicBuf", "", "Panel"},
    {"Label1", "QLabel", "Source Images:", "Panel3D3"},
    {"PicNumber", "QLabel", "", "Panel3D3"},
    {"Label2", "QLabel", "Destination:", "Panel3D3"},
    {"LoadErrorTrap", "QCheckBox", "Load Error Halt?", "Panel3D3"},
    {"PreviewToggle", "QCheckBox", "Show Images?", "Panel3D3"},
    {"SaveErrorTrap", "QCheckBox", "Save Error Halt?", "Panel3D3"},
    {"LogToggle", "QCheckBox", "Keep Log?", "Panel3D3"},
    {"Panel3D4", "QFrame", "", "Panel3D3"},
    {"PictureFrame", "orvell::kit::PicBuf", "", "Panel3D4"},
    {"RendOpt1", "QRadioButton", "To Grey", "ProcFrame"},
    {"RendOpt0", "QRadioButton", "NOP", "ProcFrame"},
    {"RendOpt2", "QRadioButton", "To Palette", "ProcFrame"},
    {"LoadPaletteButton", "QPushButton", "Load", "ProcFrame"},
    {"RendOpt3", "QRadioButton", "To # Colors:", "ProcFrame"},
    {"DitherToggle", "QCheckBox", "Dither", "ProcFrame"},
    {"RenderColors", "QComboBox", "236", "ProcFrame"},
    {"RendOpt4", "QRadioButton", "Create Palette", "ProcFrame"},
    {"Label9", "QLabel", "Format:", "SaveFrame"},
    {"SavFormat", "QComboBox", "BMP", "SaveFrame"},
    {"CompressToggle", "QCheckBox", "Compression", "SaveFrame"},
    {"Label8", "QLabel", "JPEG Quality:", "SaveFrame"},
    {"QReadout", "QLabel", "80%", "SaveFrame"},
    {"JScroll", "QScrollBar", "", "SaveFrame"},
    {"NameOpt1", "QRadioButton", "Keep Same Name", "OutNameFrame"},
    {"NameOpt2", "QRadioButton", "Number Serially:", "OutNameFrame"},
    {"Label4", "QLabel", "Root Name:", "OutNameFrame"},
    {"Line1", "QFrame", "", "OutNameFrame"},
    {"Label7", "QLabel", "3 Chars only:", "OutNameFrame"},
    {"NameRoot", "QLineEdit", "VRN", "OutNameFrame"},
    {"Label5", "QLabel", "Start Num:", "OutNameFrame"},
    {"StartFrame", "QLineEdit", "0", "OutNameFrame"},
    {"Label6", "QLabel", "Status:", "Panel3D1"},
    {"Panel3D2", "QFrame", "", "Panel3D1"},
    {"StatusBox", "QLineEdit", "Ready...", "Panel3D2"},
    {"PicInfo", "QLineEdit", "", "Panel3D2"},
};
// clang-format on

QString shownText(const QWidget *control)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->currentText();
    // Frames and the scroll bar end up here too, and their rows in the table expect an empty
    // string.
    return captionOf(control);
}

// The control is passed along so that the style can answer for this widget and not just with its
// general value.
int metric(const QWidget *control, QStyle::PixelMetric which)
{
    return control->style()->pixelMetric(which, nullptr, control);
}

// The width a control's caption may take: its width less what its style draws beside the text.
int captionWidth(const QWidget *control)
{
    // Indicator and gap come off once, as they stand on one side of the text. With a 13 pixel
    // indicator and a 6 pixel gap, a box 120 wide would leave 101 for its caption.
    if (qobject_cast<const QCheckBox *>(control))
        return control->width() - metric(control, QStyle::PM_IndicatorWidth) -
               metric(control, QStyle::PM_CheckBoxLabelSpacing);
    // The bevel runs along both sides, hence twice its width. A radio button of another class
    // would fall through to the full width at the end.
    if (qobject_cast<const BevelRadioButton *>(control))
        return control->width() - metric(control, QStyle::PM_ExclusiveIndicatorWidth) -
               metric(control, QStyle::PM_RadioButtonLabelSpacing) - 2 * BevelRadioButton::kBevelWidth;
    // The button margin counts once, as the total for both sides, while the frame width is given
    // per side and so is doubled.
    if (qobject_cast<const QPushButton *>(control))
        return control->width() - metric(control, QStyle::PM_ButtonMargin) -
               2 * metric(control, QStyle::PM_DefaultFrameWidth);
    // Four pixels are held back with or without a frame. PicInfo, 249 wide and frameless, has 245
    // left for its text.
    if (const auto *edit = qobject_cast<const QLineEdit *>(control))
        return control->width() - 4 -
               (edit->hasFrame() ? 2 * metric(control, QStyle::PM_DefaultFrameWidth) : 0);
    return control->width();
}

// Measures in the control's own font, so a font set on a single control counts as well.
int advance(const QWidget *control, const QString &text)
{
    return control->fontMetrics().horizontalAdvance(text);
}

// Looks the controls up with findChild because PanelForm::control ends the program on a wrong name
// or kind, as the death test below shows. Here a mismatch should be an ordinary failure that names
// its row.
TEST_F(PanelTest, EveryControlHasItsNameKindTextAndContainer)
{
    for (const ExpectedControl &expected : kControls) {
        SCOPED_TRACE(expected.name);
        const auto *widget = panel().findChild<QWidget *>(expected.name);
        // The following lines dereference the widget, so a missing control has to end the test
        // here.
        ASSERT_NE(widget, nullptr);
        // inherits compares names along the chain of base classes, so a subclass passes and a
        // namespaced class needs its full name.
        EXPECT_TRUE(widget->inherits(expected.kind)) << widget->metaObject()->className();
        EXPECT_EQ(shownText(widget), QString::fromUtf8(expected.text));
        ASSERT_NE(widget->parentWidget(), nullptr);
        // findChild searches all levels, so finding the control says nothing about its container;
        // that takes this separate check.
        EXPECT_EQ(widget->parentWidget()->objectName(), expected.container);
    }
}

TEST_F(PanelTest, PanelsAreBevelledFramesAndTheLineIsALine)
{
    const struct {
        const char *name;
        QFrame::Shape shape;
    } frames[] = {{"Panel3D1", QFrame::Panel},
                  {"Panel3D2", QFrame::Panel},
                  {"Panel3D3", QFrame::Panel},
                  {"Panel3D4", QFrame::Panel},
                  {"Line1", QFrame::HLine}};
    for (const auto &expected : frames) {
        SCOPED_TRACE(expected.name);
        const auto *frame = control<QFrame>(expected.name);
        // The exact class name is wanted here. QLabel, for one, derives from QFrame and would pass
        // the inherits check of the table.
        EXPECT_STREQ(frame->metaObject()->className(), "QFrame");
        EXPECT_EQ(frame->frameShape(), expected.shape);
    }
    EXPECT_EQ(control<QFrame>("Panel3D2")->palette().color(QPalette::Window), QColor(Qt::white));
}

TEST_F(PanelTest, EveryCaptionFitsItsControlInTheWindowFont)
{
    for (const ExpectedControl &expected : kControls) {
        SCOPED_TRACE(expected.name);
        const auto *widget = control<QWidget>(expected.name);
        const QString text = shownText(widget);
        // A control without text has nothing to fit and skips the height check as well.
        if (text.isEmpty())
            continue;
        EXPECT_LE(widget->fontMetrics().height(), widget->height());
        if (const auto *frame = qobject_cast<const QGroupBox *>(widget)) {
            const QRect caption = ui::frameCaptionRect(frame);
            EXPECT_TRUE(frame->rect().contains(caption));
            // The caption must leave as much room on the right as it has on the left. If it starts
            // at 8 in a frame 145 wide, it may reach 137 at most.
            EXPECT_LE(caption.left() + advance(widget, text), frame->width() - caption.left());
            continue;
        }
        if (qobject_cast<const QComboBox *>(widget))
            continue; // every entry is checked below
        EXPECT_LE(advance(widget, text), captionWidth(widget)) << text.toStdString();
    }
}

TEST_F(PanelTest, EveryListEntryFitsItsBox)
{
    for (const char *name : {"SavFormat", "RenderColors"}) {
        SCOPED_TRACE(name);
        const auto *box = control<QComboBox>(name);
        QStyleOptionComboBox option;
        option.initFrom(box);
        // initFrom fills in only the state common to all widgets. Whether the box is editable must
        // be set by hand, since a style may place the edit field differently for it.
        option.editable = box->isEditable();
        // Asks the style for the part of the box left for text, without the arrow and the frame.
        const int field =
            box->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
                .width();
        // An empty list would let the loop below pass without checking anything.
        ASSERT_GT(box->count(), 0);
        // Each entry needs four pixels to spare, so one 40 wide takes a field of at least 44.
        for (int i = 0; i < box->count(); ++i)
            EXPECT_LE(advance(box, box->itemText(i)) + 4, field) << box->itemText(i).toStdString();
    }
}

// A label's caption ends before the control that the window draws over the label's right part.
TEST_F(PanelTest, NoCaptionRunsUnderTheControlDrawnOverIt)
{
    const struct {
        const char *label;
        const char *over;
    } pairs[] = {{"Label1", "PicNumber"}, {"Label8", "QReadout"}};
    for (const auto &pair : pairs) {
        SCOPED_TRACE(pair.label);
        const auto *label = control<QLabel>(pair.label);
        const auto *over = control<QWidget>(pair.over);
        // The pair is worth checking only while the two really overlap; if the layout moves them
        // apart, this test should say so.
        ASSERT_TRUE(label->geometry().intersects(over->geometry()));
        // Both controls of a pair share a parent, so their x values can be compared directly. The
        // sum takes the caption to start at the label's left edge.
        EXPECT_LE(label->x() + advance(label, label->text()), over->x());
    }
}

TEST_F(PanelTest, EveryControlLiesInsideItsContainerAndTheWindow)
{
    for (const ExpectedControl &expected : kControls) {
        SCOPED_TRACE(expected.name);
        const auto *widget = control<QWidget>(expected.name);
        const QWidget *container = widget->parentWidget();
        // geometry is given in the parent's coordinates, which are also those of the container's
        // own rect.
        EXPECT_TRUE(container->rect().contains(widget->geometry()))
            << "container " << container->width() << " x " << container->height();
        // mapTo adds up the offsets of the nested containers. SaveErrorTrap at 318, 216 inside
        // Panel3D3 at 8, 8 lands at 326, 224 in the window.
        const QRect inWindow(widget->mapTo(&panel(), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(panel().rect().contains(inWindow));
    }
}

TEST_F(PanelTest, WindowIsLaidOutUnscaledInPixelsOfFifteenTwips)
{
    // The pixel figures below hold only at scale 1, so any other scale stops the test before it
    // reports a row of misleading differences.
    ASSERT_EQ(panel().layoutScale(), 1.0) << "a caption no longer fits the window at 15 twips a pixel";
    // At 15 twips a pixel, the width of 472 pixels stands for 7080 twips.
    EXPECT_EQ(panel().size(), QSize(472, 401));
    EXPECT_EQ(panel().pos(), QPoint(91, 93));
    const struct {
        const char *name;
        QRect pixels;
    } samples[] = {
        {"Panel3D3", {8, 8, 457, 385}},
        {"List1", {16, 32, 129, 158}},
        {"SaveErrorTrap", {318, 216, 120, 18}},
        {"RendOpt3", {12, 72, 89, 17}},
        {"Line1", {8, 80, 128, 1}},
        {"PicInfo", {8, 24, 249, 17}},
        {"GoButtton", {184, 352, 129, 33}},
        {"ScratchFrame", {0, 0, 65, 57}},
    };
    for (const auto &sample : samples) {
        SCOPED_TRACE(sample.name);
        // Positions are relative to the direct container, so the samples inside frames do not
        // count from the window's corner. Each sample reads x, y, width, height.
        EXPECT_EQ(control<QWidget>(sample.name)->geometry(), sample.pixels);
    }
}

TEST_F(PanelTest, WindowFaceIsLightGreyWithWhiteTextBoxesAndLists)
{
    EXPECT_TRUE(panel().autoFillBackground());
    EXPECT_EQ(panel().palette().color(QPalette::Window), QColor(192, 192, 192));
    for (const char *name : {"Label1", "LoadErrorTrap", "Label9"}) {
        SCOPED_TRACE(name);
        // The palette colour alone paints nothing behind a child widget; it shows only when the
        // widget fills its own background.
        EXPECT_TRUE(control<QWidget>(name)->autoFillBackground());
        EXPECT_EQ(control<QWidget>(name)->palette().color(QPalette::Window), QColor(192, 192, 192));
    }
    for (const char *name :
         {"List1", "DestPathBox", "NameRoot", "StatusBox", "PicInfo", "SavFormat", "RenderColors"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(control<QWidget>(name)->palette().color(QPalette::Base), QColor(Qt::white));
    }
    // A style may paint the face of a box that is not editable with the Button colour, so a white
    // Base alone would not make it look white.
    EXPECT_EQ(control<QWidget>("SavFormat")->palette().color(QPalette::Button), QColor(Qt::white));
}

TEST_F(PanelTest, WindowUsesTheFixedFontHasItsIconAndASizableFrame)
{
    // QFontInfo tells which font is really in use, not which was asked for, so a substituted
    // family fails here.
    const QFontInfo font(panel().font());
    EXPECT_EQ(font.family(), "DejaVu Sans");
    EXPECT_EQ(font.pixelSize(), 11);
    EXPECT_EQ(panel().windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
    const QImage icon(QStringLiteral(":/orvell/org.orvell.Orvell.png"));
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_LE(icon.colorCount(), 16);
    // An image without a colour table reports 0 colours and would slip through the upper limit of
    // 16, so the count must also be above zero.
    EXPECT_GT(icon.colorCount(), 0);
    // Equal minimum and maximum sizes would pin the window just as a fixed-size frame does.
    EXPECT_NE(panel().minimumSize(), panel().maximumSize());
    EXPECT_FALSE(panel().windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
}

TEST_F(PanelTest, Panel3D3LiesBeneathTheOtherTopLevelControls)
{
    QWidgetList topLevel;
    // Qt keeps child widgets in stacking order with the lowest first, so the first widget lies
    // beneath its siblings. Children that are not widgets have no place in that order and are
    // skipped.
    for (QObject *child : panel().children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            topLevel.append(widget);
    }
    ASSERT_FALSE(topLevel.isEmpty());
    EXPECT_EQ(topLevel.first()->objectName(), "Panel3D3");
}

TEST(PanelFormDeathTest, AControlOfAnotherKindOrNameEndsTheProgram)
{
    // The threadsafe style starts the test program afresh for the dying statement instead of only
    // forking a process that may already run several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The control's real name is GoButtton with three t's. The first call therefore fails by its
    // kind alone, and the second, spelled GoButton, by its name. Correcting the spelling in either
    // line would change what it tests.
    EXPECT_DEATH(PanelForm().control<QCheckBox>("GoButtton"), "No control GoButtton of the kind QCheckBox");
    EXPECT_DEATH(PanelForm().control<QPushButton>("GoButton"), "No control GoButton of the kind QPushButton");
}

TEST_F(PanelTest, ScratchFrameIsNeverShown)
{
    auto *scratch = control<kit::PicBuf>("ScratchFrame");
    showPanel();
    EXPECT_FALSE(scratch->isVisible());
    const kit::PictureBuffer buffer;
    // A redraw must not bring the control up, even once the window around it is on screen.
    scratch->redraw(buffer);
    EXPECT_FALSE(scratch->isVisible());
    // The counterpart of the same class is visible, which proves that the window is showing and
    // that the checks above mean something.
    EXPECT_TRUE(control<kit::PicBuf>("PictureFrame")->isVisible());
}

TEST_F(PanelTest, OptionGroupsAreExclusiveAndNumberedByTheirNames)
{
    const struct {
        QButtonGroup *group;
        QList<int> ids;
        const char *prefix;
    } groups[] = {{panel().renderOptions(), {0, 1, 2, 3, 4}, "RendOpt"},
                  {panel().nameOptions(), {1, 2}, "NameOpt"}};
    for (const auto &expected : groups) {
        SCOPED_TRACE(expected.prefix);
        ASSERT_NE(expected.group, nullptr);
        EXPECT_TRUE(expected.group->exclusive());
        // The loop below looks only for the expected ids; the equal count rules out further
        // buttons in the group.
        EXPECT_EQ(expected.group->buttons().size(), expected.ids.size());
        for (int id : expected.ids)
            EXPECT_EQ(expected.group->button(id)->objectName(), expected.prefix + QString::number(id));
    }
    control<QRadioButton>("RendOpt1")->setChecked(true);
    EXPECT_FALSE(control<QRadioButton>("RendOpt3")->isChecked());
    EXPECT_EQ(panel().renderOptions()->checkedId(), 1);
    control<QRadioButton>("NameOpt2")->setChecked(true);
    EXPECT_FALSE(control<QRadioButton>("NameOpt1")->isChecked());
    // The two groups are independent, so choosing a name option must leave the render option as it
    // was.
    EXPECT_TRUE(control<QRadioButton>("RendOpt1")->isChecked());
}

TEST_F(PanelTest, StatusAndPictureLinesCanBeNeitherFocusedNorEdited)
{
    showPanel();
    for (const char *name : {"StatusBox", "PicInfo"}) {
        SCOPED_TRACE(name);
        auto *line = control<QLineEdit>(name);
        const QString before = line->text();
        EXPECT_EQ(line->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(line->isEnabled());
        EXPECT_FALSE(line->hasFrame());
        // Focus, click and keys are sent straight to the line, past the normal ways of reaching
        // it, so the unchanged text shows that it ignores input even when handed some.
        line->setFocus();
        EXPECT_FALSE(line->hasFocus());
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClicks(line, "typed");
        EXPECT_EQ(line->text(), before);
    }
}

TEST_F(PanelTest, StatusAndPictureLinesShowTheStartOfALongText)
{
    showPanel();
    const QString text =
        "ERROR: Corrupt picture data: Improper image header in a picture named at length.BMP";
    for (const char *name : {"StatusBox", "PicInfo"}) {
        SCOPED_TRACE(name);
        auto *line = control<QLineEdit>(name);
        ASSERT_GT(line->fontMetrics().horizontalAdvance(text), line->width()) << "the text must not fit";
        // setText on a plain QLineEdit leaves the caret at the end, which would show the tail of a
        // long text. These lines have to bring it back to the start.
        line->setText(text);
        (void)line->grab(); // the line scrolls to its caret as it paints
        EXPECT_EQ(line->cursorPosition(), 0);
        EXPECT_LT(line->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), line->width() / 4)
            << "scrolled to its start";
    }
}

TEST_F(PanelTest, NoButtonIsADefaultButton)
{
    for (const char *name :
         {"PickSourceButton", "PickDestButton", "GoButtton", "StopButton", "LoadPaletteButton"}) {
        SCOPED_TRACE(name);
        // A default button can be pressed by Enter while the focus is on another control.
        EXPECT_FALSE(control<QPushButton>(name)->isDefault());
    }
}

} // namespace
} // namespace orvell::ui::test
