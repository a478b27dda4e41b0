/*
 * Swaps in a handler that appends every record to a local vector, shows two boxes, and compares
 * the records in call order.
 */
#include "platform/messagebox.h"

#include <vector>

#include <gtest/gtest.h>

namespace orvell::platform {
namespace {

TEST(MessageBox, RecorderSeesTextIconAndTitle)
{
    std::vector<MessageRecord> shown;
    const MessageBoxHandler before =
        setMessageBoxHandler([&](const MessageRecord &r) { shown.push_back(r); });
    showMessageBox("No Files Selected!", MessageIcon::Exclamation, "Render Halted:");
    showMessageBox("Two\rlines", MessageIcon::Information);
    // The handler holds the local vector by reference, so the previous one goes back before the
    // vector dies, and before ASSERT_EQ, which leaves the test on failure.
    setMessageBoxHandler(before);

    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (MessageRecord{"No Files Selected!", MessageIcon::Exclamation, "Render Halted:"}));
    EXPECT_EQ(shown[1], (MessageRecord{"Two\rlines", MessageIcon::Information, "ORVELL"}))
        << "a box without a title of its own carries the program's name; the text is recorded as is";
}

} // namespace
} // namespace orvell::platform
