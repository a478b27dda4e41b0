/*
 * Puts steps that succeed or throw through underRunPolicy and checks the outcome, the status line
 * and the message boxes. The first test runs its cases with the halt box off, the second turns it
 * on. A kit error comes back as KitFailure, while the other exceptions tried come back as
 * SkipPicture.
 */
#include "engine/errorpolicy.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/runfailure.h"
#include "enginefixture.h"
#include "kit/kiterror.h"

namespace orvell::engine {
namespace {

class ErrorPolicyTest : public test::EngineTest {};

TEST_F(ErrorPolicyTest, EveryFailureIsReportedAndOnlyKitErrorsLeaveTheRunToDecide)
{
    const struct {
        const char *name;
        std::function<void()> step;
        StepOutcome outcome;
        const char *status;
    } cases[] = {
        {"done", [] {}, StepOutcome::Continue, "Ready..."},
        {"kit error", [] { throw kit::KitError(kit::KitErrorCode::FileNotFound); }, StepOutcome::KitFailure,
         nullptr},
        {"run failure", [] { throw RunFailure("Name too short"); }, StepOutcome::SkipPicture,
         "ERROR: Name too short"},
        {"out of memory", [] { throw std::bad_alloc(); }, StepOutcome::SkipPicture, "ERROR: Out of memory"},
        {"any other failure", [] { throw std::runtime_error("disk gone"); }, StepOutcome::SkipPicture,
         "ERROR: disk gone"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so "done" proves that a successful step leaves the status line
        // alone, and no case passes on the error text of the one before.
        m_frontEnd.status = "Ready...";
        EXPECT_EQ(underRunPolicy(m_run, c.step, false, "ERROR LOADING: X"), c.outcome);
        // A null status stands for no fixed wording: for the kit error only the prefix is checked.
        if (c.status)
            EXPECT_EQ(m_frontEnd.status, c.status);
        else
            EXPECT_TRUE(m_frontEnd.status.startsWith("ERROR: "));
    }
    EXPECT_TRUE(m_boxes.empty()) << "the halt box is unchecked";
}

TEST_F(ErrorPolicyTest, OnlyAKitErrorShowsTheHaltBox)
{
    EXPECT_EQ(underRunPolicy(
                  m_run, [] { throw RunFailure("Name too short"); }, true, "ERROR SAVING: X"),
              StepOutcome::SkipPicture);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(
        underRunPolicy(
            m_run, [] { throw kit::KitError(kit::KitErrorCode::FileNotFound); }, true, "ERROR SAVING: X"),
        StepOutcome::KitFailure);
    // The box carries the text passed to underRunPolicy, not a text taken from the exception.
    EXPECT_EQ(m_boxes, (std::vector<platform::MessageRecord>{
                           {"ERROR SAVING: X", platform::MessageIcon::Exclamation, "FILE I/O ERROR:"}}));
}

} // namespace
} // namespace orvell::engine
