// The comparison of two executors' paused runs (tests/executor_run.h), for the unit tests.
#pragma once

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "tests/executor_run.h"

inline std::string describePause(const PollSeen& poll) {
    static const char* const reasons[] = {"interval", "asked", "breakpoint", "loop end", "watch"};
    return std::string(reasons[poll.reason]) + " after " + std::to_string(poll.commands) +
           " before " + std::to_string(poll.next);
}

// The same pauses (reason, count, next position), the same state and output at each, and the
// same end of the run.
inline void expectSamePausedRuns(const PausedRun& plain, const PausedRun& fast,
                                 const std::string& what) {
    ASSERT_EQ(plain.pauses.size(), fast.pauses.size()) << what;
    for (size_t i = 0; i < plain.pauses.size(); i++) {
        const Pause &a = plain.pauses[i], &b = fast.pauses[i];
        std::string at = what + ", pause " + std::to_string(i) + ": " + describePause(a.poll) +
                         " / " + describePause(b.poll);
        ASSERT_EQ(a.poll, b.poll) << at;
        ASSERT_EQ(0, memcmp(&a.state, &b.state, sizeof a.state)) << at;
        ASSERT_EQ(a.output, b.output) << at;
    }
    ASSERT_EQ(plain.outcome.output, fast.outcome.output) << what;
    ASSERT_EQ(plain.outcome.end, fast.outcome.end) << what;
    ASSERT_EQ(plain.outcome.steps, fast.outcome.steps) << what;
    ASSERT_EQ(0, memcmp(&plain.outcome.state, &fast.outcome.state, sizeof fast.outcome.state))
        << what;
}
