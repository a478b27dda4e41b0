/*
 * Types into the panel's root name, start number and destination fields and checks what is stored,
 * shown, selected and warned about. Checks happen at two moments, on each edit and on Enter, so
 * the helper that types can leave Enter out and let a test look at the state in between. Results
 * are read from the shared batch settings, from the fields themselves and from the recorded
 * message boxes. Tests that loop over cases clear those boxes first, or an earlier warning would
 * count against the next case.
 */
#include "ui/main/fieldchecks.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "paneltest.h"
#include "settings/batchsettings.h"

namespace orvell::ui::test {
namespace {

using platform::MessageIcon;
using platform::MessageRecord;

// Shows the panel before each test, since the tests depend on real keyboard focus and on clicks
// reaching the fields.
class FieldChecksTest : public PanelTest {
protected:
    // Refers to the one settings object that the panel writes to, so each read sees the current
    // value, not a copy from set-up.
    settings::BatchSettings &s = settings::batchSettings();

    void SetUp() override
    {
        PanelTest::SetUp();
        showPanel();
    }

    QLineEdit *field(const char *name) const { return control<QLineEdit>(name); }

    // Clicks into the field, types over its whole text and, when asked, presses Enter.
    void type(const char *name, const QString &text, bool enter = true)
    {
        QLineEdit *box = field(name);
        QTest::mouseClick(box, Qt::LeftButton);
        // Comes after the click, because a click places the caret and would drop an earlier
        // selection.
        box->selectAll();
        // Empties the field even when the new text is empty: keyClicks then sends nothing, and
        // without this key the old text would stay.
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
    }
};

// Typing ABCDE without Enter stores ABC, although the box holds all five characters; Enter then
// stores ABCDE. The edit alone is enough to switch to serial naming.
TEST_F(FieldChecksTest, RootNameKeepsThreeCharactersUntilEnterKeepsThemAll)
{
    type("NameRoot", "ABCDE", false);
    EXPECT_EQ(s.RootName, "ABC");
    EXPECT_TRUE(control<QRadioButton>("NameOpt2")->isChecked());
    EXPECT_EQ(s.NamingMode, 1);
    QTest::keyClick(field("NameRoot"), Qt::Key_Return);
    EXPECT_EQ(s.RootName, "ABCDE");
    EXPECT_EQ(field("NameRoot")->selectedText(), "ABCDE");
    EXPECT_TRUE(field("NameRoot")->hasFocus());
    EXPECT_TRUE(m_boxes.empty());
}

// While AB+CD is typed, the edits store its first three characters, AB+. Enter then rejects the
// full text, names it in the warning and puts the stored AB+ back, selected for retyping.
TEST_F(FieldChecksTest, RootNameWithABadCharacterFallsBackToWhatTheEditKept)
{
    type("NameRoot", "AB+CD");
    EXPECT_EQ(m_boxes, (std::vector<MessageRecord>{{"AB+CD contains invalid characters.",
                                                    MessageIcon::Exclamation, "Bad Characters:"}}));
    EXPECT_EQ(field("NameRoot")->text(), "AB+");
    EXPECT_EQ(s.RootName, "AB+");
    EXPECT_EQ(field("NameRoot")->selectedText(), "AB+");
}

// Each input holds a slash or two dots in a row, which could make an output name point to another
// folder. The warning quotes the text as typed.
TEST_F(FieldChecksTest, RootNameThatCouldLeaveTheDestinationIsNeverStored)
{
    for (const QString typed : {"../", "a/b", "x..", "..", "/"}) {
        SCOPED_TRACE(typed.toStdString());
        m_boxes.clear();
        type("NameRoot", typed);
        EXPECT_EQ(m_boxes, (std::vector<MessageRecord>{{typed + " contains invalid characters.",
                                                        MessageIcon::Exclamation, "Bad Characters:"}}));
        // The exact fallback is left open: it must hold neither sequence, and the box must agree
        // with the setting.
        EXPECT_FALSE(s.RootName.contains(u'/') || s.RootName.contains("..")) << s.RootName.toStdString();
        EXPECT_EQ(field("NameRoot")->text(), s.RootName);
    }
}

TEST_F(FieldChecksTest, StartNumberTakesDigitsOnly)
{
    // An empty field counts as 0, and 40000 shows that the number is not limited to 16 bits.
    // 99999999999 is stored as 2147483647, the largest 32-bit signed value, while the box keeps
    // the digits as typed.
    const struct {
        const char *typed;
        bool refused;
        const char *shown;
        std::int32_t startNumber;
    } cases[] = {
        {"12", false, "12", 12},
        {"12a", true, "12", 12},
        {"", false, "", 0},
        {"40000", false, "40000", 40000},
        {"99999999999", false, "99999999999", 2147483647},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        m_boxes.clear();
        type("StartFrame", c.typed);
        EXPECT_EQ(field("StartFrame")->text(), c.shown);
        EXPECT_EQ(s.StartNumber, c.startNumber);
        if (c.refused) {
            // The list must hold exactly one message, although Enter follows the refused letter.
            EXPECT_EQ(m_boxes, (std::vector<MessageRecord>{
                                   {"Enter Numbers ONLY", MessageIcon::Exclamation, "Entry Error:"}}));
        } else {
            EXPECT_TRUE(m_boxes.empty());
            EXPECT_TRUE(field("NameRoot")->hasFocus()) << "Enter moves on to the root name";
            EXPECT_EQ(field("NameRoot")->selectedText(), field("NameRoot")->text());
        }
    }
}

TEST_F(FieldChecksTest, AnEditOfTheNamingFieldsSwitchesToSerialNaming)
{
    for (const char *name : {"NameRoot", "StartFrame"}) {
        SCOPED_TRACE(name);
        // Goes back to the first naming option in each round, since the round before ends in
        // serial naming and would hide a field that fails to switch.
        QTest::mouseClick(control<QRadioButton>("NameOpt1"), Qt::LeftButton);
        ASSERT_EQ(s.NamingMode, 0);
        // Moves the caret to the end without selecting, so the 7 is a plain one-character edit.
        field(name)->end(false);
        QTest::keyClick(field(name), Qt::Key_7);
        EXPECT_TRUE(control<QRadioButton>("NameOpt2")->isChecked());
        EXPECT_EQ(s.NamingMode, 1);
    }
}

TEST_F(FieldChecksTest, DestinationIsTakenAsTypedAndABadOneOnlyWarned)
{
    // Without Enter, so this shows that the edits alone store the path.
    type("DestPathBox", path("pictures"), false);
    EXPECT_EQ(s.DestPath, path("pictures")) << "no separator added";
    QTest::keyClick(field("DestPathBox"), Qt::Key_Return);
    EXPECT_TRUE(m_boxes.empty());

    type("DestPathBox", "my pictures");
    EXPECT_EQ(m_boxes, (std::vector<MessageRecord>{{"my pictures is an invalid path name.",
                                                    MessageIcon::Exclamation, "Bad Path Name"}}));
    // A refused path is warned about but not rolled back, unlike a bad root name: setting and box
    // both keep it.
    EXPECT_EQ(s.DestPath, "my pictures");
    EXPECT_EQ(field("DestPathBox")->text(), "my pictures");
    EXPECT_EQ(field("DestPathBox")->selectedText(), "my pictures");
}

TEST_F(FieldChecksTest, FieldsSelectTheirWholeTextWhenClickedInto)
{
    for (const char *name : {"NameRoot", "StartFrame", "DestPathBox"}) {
        SCOPED_TRACE(name);
        field(name)->setText("some text");
        // Moves the focus elsewhere first, so that the click really enters the field.
        control<QWidget>("List1")->setFocus();
        QTest::mouseClick(field(name), Qt::LeftButton);
        // Waits because the selection may be made only after the click has been handled.
        EXPECT_TRUE(QTest::qWaitFor([&] { return field(name)->selectedText() == "some text"; }));
    }
}

} // namespace
} // namespace orvell::ui::test
